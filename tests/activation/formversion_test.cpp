/*
 * Checks that a user's layout survives a new version of the form it was made for.
 * saveUsersLayout() builds version 1, records its defaults, changes five properties and writes the
 * layout; a test then edits the widget list, builds version 2 from it and lets KivRead() carry the
 * layout over. Order matters: the defaults must be recorded before the user's changes, because the
 * layout is worked out from the two together. Forms come from .ui text generated out of that list,
 * so a new version is a small edit of a vector. Files land in a temporary current directory.
 */
#include "activation/kivrun.h"
#include "designer/designer.h"
#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/formversion.h"
#include "layout/merge.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "store/filesstore.h"
#include "store/layoutstore.h"
#include "support/recordingindicator.h"
#include "support/tempcwd.h"

#include <QBuffer>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace morvane {
namespace {

using P = PropertyValue;

// An order form as a vendor ships it: two labels with their fields, a check
// box, an empty group box and a button, each placed by hand.
struct Widget
{
    std::string cls, name, text;
    // In pixels from the corner of the parent, so a widget that moves into a box needs new numbers
    // to stay in place on the form.
    int x, y, w = 80, h = 22;
    std::string parent; // empty: the form
    std::string properties = {}; // more of the .ui's properties, as written there
};

// A .ui palette that paints `role` in one colour in every state.
std::string paletteOf(const char *role, int red, int green, int blue)
{
    const std::string color = "<colorrole role=\"" + std::string(role)
        + "\"><brush brushstyle=\"SolidPattern\"><color alpha=\"255\"><red>" + std::to_string(red)
        + "</red><green>" + std::to_string(green) + "</green><blue>" + std::to_string(blue)
        + "</blue></color></brush></colorrole>";
    return "<property name=\"palette\"><palette><active>" + color + "</active><inactive>" + color
        + "</inactive><disabled>" + color + "</disabled></palette></property>";
}

// The version cases edit this list by index (0 lblQty, 1 lblPrice, 2 txtQty, 3 txtPrice, 4
// chkRush, 6 cmdOK), so a change of order here changes what they test.
std::vector<Widget> version1()
{
    return {{"QLabel", "lblQty", "Qty:", 10, 10}, {"QLabel", "lblPrice", "Price:", 10, 40},
        {"QLineEdit", "txtQty", "", 100, 10}, {"QLineEdit", "txtPrice", "", 100, 40},
        {"QCheckBox", "chkRush", "Rush", 240, 10},
        {"QGroupBox", "grpShip", "Shipping", 10, 100, 300, 120},
        {"QPushButton", "cmdOK", "OK", 10, 250}};
}

std::string uiOf(const std::vector<Widget> &widgets)
{
    // Writes the widgets whose parent has the given name, in list order, and calls itself for what
    // is inside each; the form's own children have the parent "". A std::function is used because
    // the lambda has to name itself. A widget needs a name, or the call for its children would
    // start again at the top without end, and one whose parent is not in the list is left out.
    std::function<std::string(const std::string &)> children = [&](const std::string &parent) {
        std::string out;
        for (const Widget &w : widgets) {
            if (w.parent != parent)
                continue;
            out += "<widget class=\"" + w.cls + "\" name=\"" + w.name + "\">"
                + "<property name=\"geometry\"><rect><x>" + std::to_string(w.x) + "</x><y>"
                + std::to_string(w.y) + "</y><width>" + std::to_string(w.w) + "</width><height>"
                + std::to_string(w.h) + "</height></rect></property>";
            // A group box keeps its caption in "title", the other classes used here in "text". The
            // text goes in unescaped, so it must not hold '<' or '&'.
            if (!w.text.empty())
                out += std::string("<property name=\"") + (w.cls == "QGroupBox" ? "title" : "text")
                    + "\"><string>" + w.text + "</string></property>";
            out += w.properties + children(w.name) + "</widget>";
        }
        return out;
    };
    return "<?xml version=\"1.0\"?><ui version=\"4.0\"><class>frmOrders</class>"
           "<widget class=\"QWidget\" name=\"frmOrders\"><property name=\"geometry\"><rect>"
           "<x>0</x><y>0</y><width>400</width><height>300</height></rect></property>"
        + children("") + "</widget></ui>";
}

std::unique_ptr<QWidget> build(const std::vector<Widget> &widgets)
{
    QByteArray bytes = QByteArray::fromStdString(uiOf(widgets));
    // QBuffer works on the array it points to, so bytes has to live until the form is loaded.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    std::unique_ptr<QWidget> form(loadUiForm(&buffer, nullptr, &error));
    EXPECT_TRUE(form) << error.toStdString();
    return form;
}

void write(const std::string &name, const std::string &bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string read(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The defaults of the form as the store keeps them.
std::string defaultsOf(QtHostForm &form)
{
    Result<StoredDocument> doc = layoutStore().read(*SaveEngine::defaultsKeyOf(form, "Orders"));
    return doc ? doc->bytes : std::string();
}

double twips(QtHostForm &form, const char *control, const char *property)
{
    HostControl *c = form.find(control);
    return c ? c->getProperty(property)->asFloating() : -1;
}

std::string text(QtHostForm &form, const char *control, const char *property)
{
    HostControl *c = form.find(control);
    return c ? c->getProperty(property)->toText() : "(missing)";
}

// The user's five changes to version 1, saved as a save saves them.
void saveUsersLayout()
{
    auto form = build(version1());
    QtHostForm &host = QtHostForm::forWidget(form.get());
    // Taken from the form as built, before the changes below; a later call would take the user's
    // values for the vendor's.
    ASSERT_TRUE(recordDefaults(host, *SaveEngine::defaultsKeyOf(host, "Orders"), layoutStore()));
    // chkRush stands at pixel 240, so its Left in twips divided by 240 gives the scale. The values
    // expected later, such as 3000 for pixel 200, are for 15 twips a pixel, which is 96 dots an
    // inch.
    const double twipsPerPixel = twips(host, "chkRush", "Left") / 240;
    ASSERT_TRUE(host.find("lblQty")->setProperty("BackColor", P::integer(255)));
    ASSERT_TRUE(host.find("lblPrice")->setProperty("Caption", P::text("Unit price:")));
    ASSERT_TRUE(host.find("txtPrice")->setProperty("BackColor", P::integer(65535)));
    ASSERT_TRUE(host.find("chkRush")->setProperty("Left", P::floating(200 * twipsPerPixel)));
    ASSERT_TRUE(host.find("cmdOK")->setProperty("Top", P::floating(260 * twipsPerPixel)));
    std::string layout;
    mergeLayouts(fullDumpOf(host), defaultsOf(host), layout);
    write("Orders.ini", layout);
}

struct VersionCase
{
    const char *name;
    std::function<void(std::vector<Widget> &)> change;
    // What the user sees after KivRead: control.property => value text.
    std::map<std::string, std::string> shows;
    // Counted as line breaks in the message. npos means that no message is expected; 0 means one
    // message without a line break.
    size_t notes; // lines of the one message the user is told
    // Sorted by text, since the test sorts what it finds before comparing.
    std::vector<std::string> saves; // control.property of what the next save keeps
    // Lets GoogleTest print the case by name instead of as raw bytes.
    friend void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }
};

class NewVersion : public ::testing::TestWithParam<VersionCase>
{
protected:
    void SetUp() override { setDesignerPrompts(&prompts); }
    // The prompts are a member of this fixture, so the pointer is taken back before they are
    // destroyed.
    void TearDown() override { setDesignerPrompts(nullptr); }
    testing::TempCurrentDir dir;
    ScriptedPrompts prompts;
};

TEST_P(NewVersion, KeepsTheUsersChangesAndTellsWhatItCouldNot)
{
    const VersionCase &c = GetParam();
    saveUsersLayout();
    const std::string before = read("Orders.ini");
    std::vector<Widget> v2 = version1();
    c.change(v2);
    auto form = build(v2);
    QtHostForm &host = QtHostForm::forWidget(form.get());
    KivRun run;
    ASSERT_TRUE(run.KivRead(&host, "Orders"));

    for (const auto &[key, value] : c.shows) {
        SCOPED_TRACE(key);
        const std::string control = key.substr(0, key.find('.'));
        const std::string property = key.substr(key.find('.') + 1);
        EXPECT_EQ(text(host, control.c_str(), property.c_str()), value);
    }
    // Only a change of the controls themselves, such as one added, renamed or moved, is told and
    // rewrites the files; new captions, colours and fonts leave Orders.ini byte for byte as it
    // was.
    const bool changedStructure = c.notes != std::string::npos;
    const std::vector<std::string> messages = prompts.messages();
    ASSERT_EQ(messages.size(), changedStructure ? 1u : 0u);
    if (changedStructure) {
        EXPECT_EQ(std::count(messages[0].begin(), messages[0].end(), '\n'), long(c.notes))
            << messages[0];
        // The old files are kept, the new defaults describe the new form.
        EXPECT_EQ(read("Orders.ini.bak"), before);
        // Compared with asBuilt() rather than with the form itself, which by now carries the
        // user's changes.
        EXPECT_EQ(defaultsOf(host), fullDumpOf(host.asBuilt()));
    } else {
        EXPECT_EQ(read("Orders.ini"), before);
    }

    // The next save keeps the user's changes only: no line of it is a value
    // of the new version that the user did not make.
    DesignState state;
    state.targetForm = &host;
    state.baseName = "Orders";
    state.lastControlIndex = host.controlCount() - 1;
    ScriptedPrompts savePrompts;
    // Given in the order the save asks: first a confirmation, then the file name.
    savePrompts.answer(Prompts::Answer::Ok).answer(std::optional<std::string>("Orders.ini"));
    testing::RecordingIndicator indicator;
    FileLayer files;
    const SaveReport report
        = SaveEngine(state, savePrompts, indicator, layoutStore(), files).save();
    ASSERT_EQ(report.outcome, SaveReport::Outcome::Saved)
        << (report.error ? report.error->description() : "");
    const std::string saved = read("Orders.ini");
    EXPECT_EQ(defaultsOf(host), fullDumpOf(host.asBuilt()));
    std::istringstream lines(saved);
    std::string record;
    int inRecord = 0;
    std::vector<std::string> kept;
    for (std::string l; std::getline(lines, l);) {
        if (l.starts_with("BEGIN ")) {
            // getline() leaves the CR on: "BEGIN cmdOK\r" has 12 characters, so from index 6 on 12
            // - 7 = 5 are taken, "cmdOK".
            record = l.substr(6, l.size() - 7);
            // The count skips the first two lines after BEGIN, which are not among the properties
            // compared; from the third on a line is one, up to END_CONTROL.
            inRecord = 0;
        } else if (++inRecord > 2 && l != "END_CONTROL\r") {
            // The property's name stands after the last comma; the 2 takes off the comma itself
            // and the CR. With the comma at index 10 in a line of 16 characters, 16 - 10 - 2 = 4
            // are left, enough for "Left".
            kept.push_back(record + "." + l.substr(l.rfind(',') + 1, l.size() - l.rfind(',') - 2));
        }
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.saves) << saved;
}

// Positions are in twips at 15 a pixel: 200 * 15 = 3000 and 260 * 15 = 3900.
const std::map<std::string, std::string> Everything
    = {{"lblQty.BackColor", "255"}, {"lblPrice.Caption", "Unit price:"},
        {"txtPrice.BackColor", "65535"}, {"chkRush.Left", "3000"}, {"cmdOK.Top", "3900"}};

// Rows with npos leave the set of controls, their names and their parents alone; rows with a
// number change one of these and so expect a message.
INSTANTIATE_TEST_SUITE_P(Versions, NewVersion,
    ::testing::Values(VersionCase {"unchanged", [](auto &) {}, Everything, std::string::npos,
                          {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                              "txtPrice.BackColor"}},
        VersionCase {"untouchedCaption", [](auto &f) { f[0].text = "Qty (pcs):"; },
            {{"lblQty.Caption", "Qty (pcs):"}, {"lblQty.BackColor", "255"}}, std::string::npos,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtPrice.BackColor"}},
        VersionCase {"customisedCaption", [](auto &f) { f[1].text = "Price each:"; },
            {{"lblPrice.Caption", "Unit price:"}}, std::string::npos,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtPrice.BackColor"}},
        VersionCase {"vendorColoursAndFont",
            [](auto &f) {
                // The user has coloured this label, so the user's 255 wins over the vendor's
                // green; the font and the button's colour were not touched and come through.
                f[0].properties = paletteOf("Window", 0, 128, 0);
                f[2].properties = "<property name=\"font\"><font><pointsize>12</pointsize></font>"
                                  "</property>";
                // Blue is the highest of the three bytes of a BackColor: 255 * 65536 = 16711680.
                f[6].properties = paletteOf("Button", 0, 0, 255);
            },
            {{"lblQty.BackColor", "255"}, {"txtQty.FontSize", "12"},
                {"cmdOK.BackColor", "16711680"}, {"cmdOK.Top", "3900"}},
            std::string::npos,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtPrice.BackColor"}},
        VersionCase {"renamed", [](auto &f) { f[3].name = "txtUnitPrice"; },
            {{"txtUnitPrice.BackColor", "65535"}, {"lblQty.BackColor", "255"}}, 1,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtUnitPrice.BackColor"}},
        VersionCase {"deleted", [](auto &f) { f.erase(f.begin() + 4); },
            {{"lblPrice.Caption", "Unit price:"}, {"cmdOK.Top", "3900"}}, 1,
            {"cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor", "txtPrice.BackColor"}},
        VersionCase {"addedInTheMiddle",
            [](auto &f) {
                // Shifts the index of each later control by one; the user's values must still land
                // on the same names.
                f.insert(f.begin() + 2, Widget {"QLineEdit", "txtNote", "", 100, 70});
            },
            Everything, 0,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtPrice.BackColor"}},
        VersionCase {"addedAtTheEnd",
            [](auto &f) {
                f.push_back(Widget {"QLineEdit", "txtNote", "", 100, 70});
            },
            Everything, 0,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtPrice.BackColor"}},
        VersionCase {"movedIntoAGroupBox",
            [](auto &f) {
                Widget rush = f[4];
                f.erase(f.begin() + 4);
                rush.parent = "grpShip";
                // The vendor's place inside the box; Left gives way to the user's own, turned into
                // the box's coordinates: (200 - 10) * 15 = 2850.
                rush.x = 10;
                rush.y = 20;
                f.push_back(rush);
            },
            // 200 pixels on the form are 190 inside the box at 10.
            {{"chkRush.Left", "2850"}, {"lblQty.BackColor", "255"}}, 1,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtPrice.BackColor"}},
        VersionCase {"movedIntoANewGroupBox",
            [](auto &f) {
                Widget rush = f[4];
                f.erase(f.begin() + 4);
                // The new box stands at 180 on the form, and that is what is taken off the user's
                // position: (200 - 180) * 15 = 300.
                f.push_back(Widget {"QGroupBox", "grpRush", "Rush", 180, 5, 200, 60});
                rush.parent = "grpRush";
                rush.x = 10;
                rush.y = 20;
                f.push_back(rush);
            },
            // 200 pixels on the form are 20 inside the new box at 180.
            {{"chkRush.Left", "300"}, {"cmdOK.Top", "3900"}}, 1,
            {"chkRush.Left", "cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor",
                "txtPrice.BackColor"}},
        VersionCase {"allAtOnce",
            [](auto &f) {
                f[0].text = "Qty (pcs):";
                f[1].text = "Price each:";
                f[3].name = "txtUnitPrice";
                f.erase(f.begin() + 4);
                f.push_back(Widget {"QLineEdit", "txtNote", "", 100, 70});
            },
            {{"lblQty.Caption", "Qty (pcs):"}, {"lblPrice.Caption", "Unit price:"},
                {"txtUnitPrice.BackColor", "65535"}, {"cmdOK.Top", "3900"}},
            3, {"cmdOK.Top", "lblPrice.Caption", "lblQty.BackColor", "txtUnitPrice.BackColor"}}),
    [](const ::testing::TestParamInfo<VersionCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace morvane

namespace morvane {
namespace {

// Each layer is carried onto the new version: the user's own as well as the
// shared one.
TEST(NewVersionLayers, TheUsersOwnLayerIsCarriedToo)
{
    testing::TempCurrentDir dir;
    ScriptedPrompts prompts;
    setDesignerPrompts(&prompts);
    auto files = std::make_unique<FilesStore>(defaultFileLayer());
    files->setPersonalDirectory(dir.path() / "own");
    setLayoutStore(std::move(files));
    const bool personal = std::exchange(designState().personalLayouts, true);

    saveUsersLayout();
    const StoreKey mine = StoreKey::layout("Orders", StoreLayer::Personal, currentUserName());
    {
        auto form = build(version1());
        QtHostForm &host = QtHostForm::forWidget(form.get());
        // Made on a fresh version 1, so this layer holds the one change to txtQty and none of the
        // five in the shared layout.
        ASSERT_TRUE(host.find("txtQty")->setProperty("BackColor", P::integer(255)));
        std::string own;
        mergeLayouts(fullDumpOf(host), defaultsOf(host), own);
        ASSERT_TRUE(layoutStore().write(mine, own));
    }

    std::vector<Widget> v2 = version1();
    v2[2].name = "txtQuantity";
    auto form = build(v2);
    QtHostForm &host = QtHostForm::forWidget(form.get());
    KivRun run;
    ASSERT_TRUE(run.KivRead(&host, "Orders"));
    EXPECT_EQ(text(host, "txtQuantity", "BackColor"), "255");
    // The shared layer still applies beneath: this caption was changed there only.
    EXPECT_EQ(text(host, "lblPrice", "Caption"), "Unit price:");
    const Result<StoredDocument> carried = layoutStore().read(mine);
    ASSERT_TRUE(carried);
    // The stored text itself has been rewritten to the new name, not just what the form shows.
    EXPECT_NE(carried->bytes.find("BEGIN txtQuantity"), std::string::npos) << carried->bytes;
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_NE(prompts.messages()[0].find("Your own layout: txtQty is taken as renamed"),
        std::string::npos)
        << prompts.messages()[0];

    designState().personalLayouts = personal;
    setLayoutStore(nullptr);
    setDesignerPrompts(nullptr);
}

// A new version of a form that has no layout yet only gets new defaults.
TEST(NewVersionLayers, AFormWithoutALayoutIsToldNothing)
{
    testing::TempCurrentDir dir;
    ScriptedPrompts prompts;
    setDesignerPrompts(&prompts);
    {
        // Only defaults are recorded here, no Orders.ini.
        auto form = build(version1());
        QtHostForm &host = QtHostForm::forWidget(form.get());
        ASSERT_TRUE(
            recordDefaults(host, *SaveEngine::defaultsKeyOf(host, "Orders"), layoutStore()));
    }
    std::vector<Widget> v2 = version1();
    v2.push_back(Widget {"QLineEdit", "txtNote", "", 100, 70});
    auto form = build(v2);
    QtHostForm &host = QtHostForm::forWidget(form.get());
    KivRun run;
    ASSERT_TRUE(run.KivRead(&host, "Orders"));
    // The same added field makes a message once a layout exists, as in addedAtTheEnd; here there
    // is nothing of the user's to carry over.
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {});
    EXPECT_EQ(defaultsOf(host), fullDumpOf(host.asBuilt()));
    setDesignerPrompts(nullptr);
}

} // namespace
} // namespace morvane
