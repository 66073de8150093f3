/*
 * Checks that changes made to a Qt form through the adapter survive the whole path: dump the form,
 * reduce the dump to its difference from the defaults, apply that to an untouched copy and dump
 * again. The first tests do this directly on the example form. The parameterised one lets
 * SaveEngine write and read the files in a temporary folder, starting from a form that already
 * carries a saved layout. In both cases the result depends on defaults that describe the form as
 * built, not as customised.
 */
#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "support/filetesting.h"
#include "support/recordingindicator.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace morvane;
using P = PropertyValue;

namespace {

std::unique_ptr<QWidget> loadExample()
{
    QString error;
    std::unique_ptr<QWidget> form(loadUiForm(MORVANE_EXAMPLES "/orders.ui", nullptr, &error));
    EXPECT_TRUE(form) << error.toStdString();
    return form;
}

// Splits at the line feed only, so the carriage return of a CRLF dump stays at the end of each
// line: "a\r\nb\r\n" gives two entries and no empty third one.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The lines of `a` that `b` lacks, for a readable failure.
std::string missingLines(const std::string &a, const std::string &b)
{
    // A line counts as present wherever it stands and however often, so two texts with the same
    // lines in another order give an empty result. The equality check beside each call decides the
    // test; this only explains a failure.
    const auto bl = lines(b);
    std::string out;
    for (const std::string &l : lines(a)) {
        if (std::find(bl.begin(), bl.end(), l) == bl.end())
            out += "  " + l + "\n";
    }
    return out;
}

struct Change
{
    const char *control; // empty: the form
    enum { Simple, Indexed, Column } kind;
    const char *name;
    // The tab for an Indexed change and the column for a Column change, both counted from 0. A
    // Simple change ignores it.
    int n;
    P value;
};

// An empty control name goes to the form before kind is looked at, so form rows in the table are
// applied as plain properties. An unknown control comes back as an error, which the caller's trace
// then names.
Status apply(QtHostForm &form, const Change &c)
{
    if (!*c.control)
        return form.setProperty(c.name, c.value);
    HostControl *control = form.find(c.control);
    if (!control)
        return errors::noObject();
    switch (c.kind) {
    case Change::Simple:
        return control->setProperty(c.name, c.value);
    case Change::Indexed:
        return control->setIndexed(c.name, c.n, c.value);
    case Change::Column:
        return control->setItemProperty("Columns", c.n, c.name, c.value);
    }
    return {};
}

} // namespace

// Dump the example form, change it through the adapter, dump again, merge
// with the first dump, apply the difference to a fresh copy, dump that: the
// two changed dumps are the same, line for line.
TEST(QtRoundTrip, ChangesThroughTheAdapterComeBackOnAFreshForm)
{
    auto designed = loadExample();
    auto fresh = loadExample();
    ASSERT_TRUE(designed && fresh);
    QtHostForm a(designed.get());
    QtHostForm b(fresh.get());
    const std::string defaults = fullDumpOf(a);
    // Both copies must start out equal, or the defaults taken from the first could not serve as
    // the baseline for the second.
    ASSERT_EQ(defaults, fullDumpOf(b));

    const Change changes[] = {
        {"", Change::Simple, "Caption", 0, P::text("Bestellung Ελλάδα 订单")},
        {"", Change::Simple, "BackColor", 0, P::integer(0xCDFAFF)},
        {"", Change::Simple, "Height", 0, P::integer(6900)},
        {"", Change::Simple, "DrawWidth", 0, P::integer(3)},
        {"", Change::Simple, "Tag", 0, P::text("orders form")},
        {"Label2", Change::Simple, "Caption", 0, P::text("Κωδικός, 客户")},
        {"Label2", Change::Simple, "ForeColor", 0, P::integer(128)},
        {"Label3", Change::Simple, "FontBold", 0, P::boolean(true)},
        {"Label3", Change::Simple, "FontSize", 0, P::floating(11.5)},
        {"Label4", Change::Simple, "FontName", 0, P::text("DejaVu Serif")},
        {"Label4", Change::Simple, "Alignment", 0, P::integer(1)},
        {"Text2", Change::Simple, "BackColor", 0, P::integer(0xFFFFE0)},
        {"Text2", Change::Simple, "MaxLength", 0, P::integer(40)},
        {"Text3", Change::Simple, "Locked", 0, P::boolean(true)},
        {"Text3", Change::Simple, "PasswordChar", 0, P::text("*")},
        {"Text3", Change::Simple, "TabIndex", 0, P::integer(0)},
        {"Check1", Change::Simple, "Value", 0, P::integer(1)},
        {"Option2", Change::Simple, "Value", 0, P::boolean(true)},
        {"Frame1", Change::Simple, "Caption", 0, P::text("Ship by")},
        {"Command2", Change::Simple, "Left", 0, P::integer(4500)},
        {"Command2", Change::Simple, "Width", 0, P::integer(1800)},
        {"Command3", Change::Simple, "Visible", 0, P::boolean(false)},
        {"Command3", Change::Simple, "MousePointer", 0, P::integer(11)},
        {"Combo1", Change::Simple, "Style", 0, P::integer(2)},
        {"Text4", Change::Simple, "Top", 0, P::integer(300)},
        {"SSTab1", Change::Indexed, "TabCaption", 1, P::text("Remarks")},
        {"SSTab1", Change::Indexed, "TabEnabled", 0, P::boolean(false)},
        {"SSTab1", Change::Simple, "Tab", 0, P::integer(1)},
        {"SSTab1", Change::Simple, "TabOrientation", 0, P::integer(1)},
        {"TDBGrid1", Change::Column, "Width", 0, P::integer(2400)},
        {"TDBGrid1", Change::Column, "Caption", 1, P::text("Quantity")},
        {"TDBGrid1", Change::Column, "Alignment", 2, P::integer(1)},
        {"TDBGrid1", Change::Column, "DataField", 2, P::text("Price")},
        {"TDBGrid1", Change::Column, "Locked", 0, P::boolean(true)},
        {"TDBGrid1", Change::Column, "NumberFormat", 2, P::text("0.00")},
        {"Data1", Change::Simple, "RecordSource", 0, P::text("Customers")},
        {"Data1", Change::Simple, "ReadOnly", 0, P::boolean(true)},
        {"Data1", Change::Simple, "EOFAction", 0, P::integer(2)},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(std::string(c.control) + "." + c.name);
        // Stops at the first refused change, since the comparison at the end would no longer cover
        // the whole table.
        ASSERT_TRUE(apply(a, c));
    }
    // A control created at run time, as the designer makes it.
    ASSERT_TRUE(a.loadElement("Text1", 1));
    // The new element shares the name Text1 and is told apart by its index. The fresh form has no
    // such element, so only applying the difference can bring it there.
    HostControl *created = a.find("Text1", 1);
    ASSERT_TRUE(created->setProperty("Visible", P::boolean(true)));
    ASSERT_TRUE(created->setProperty("Tag", P::text(",create.Text1")));
    ASSERT_TRUE(created->moveControl(240, 5880, 3000));

    // What the host built is still there to be read, without what it loaded since.
    const std::string built = fullDumpOf(a.asBuilt());
    // All the changes above are in force on the form at this point, yet asBuilt must still give
    // the very first dump.
    EXPECT_EQ(built, defaults) << "changed:\n"
                               << missingLines(defaults, built) << "instead:\n"
                               << missingLines(built, defaults);

    const std::string changed = fullDumpOf(a);
    std::string difference;
    mergeLayouts(changed, defaults, difference);
    // Guards the merge itself: a difference that merely copied the whole dump would pass the
    // comparison below just as well.
    ASSERT_LT(difference.size(), changed.size() / 2);

    DesignState state;
    // Counted on the fresh form before the layout adds the created control, so it marks the last
    // control the host built.
    state.lastControlIndex = b.controlCount() - 1;
    applyLayout(b, difference, state, [](std::string_view) { return std::nullopt; });
    const std::string restored = fullDumpOf(b);
    EXPECT_EQ(restored, changed) << "lost:\n"
                                 << missingLines(changed, restored) << "moved:\n"
                                 << missingLines(restored, changed);
    EXPECT_EQ(fresh->windowTitle(), QString::fromUtf8("Bestellung Ελλάδα 订单"));
    EXPECT_EQ(fresh->findChild<QTabWidget *>("SSTab1")->currentIndex(), 1);
    // Widths are set in units of which 15 make a pixel here: the 2400 given to column 0 becomes
    // 160 pixels.
    EXPECT_EQ(fresh->findChild<QTableWidget *>("TDBGrid1")->columnWidth(0), 160);
}

TEST(QtRoundTrip, AnUnchangedFormGivesTheHeaderLineOnly)
{
    auto form = loadExample();
    ASSERT_TRUE(form);
    QtHostForm host(form.get());
    const std::string d = fullDumpOf(host);
    std::string difference;
    mergeLayouts(d, d, difference);
    // With nothing changed, what remains is the dump's first line. The 2 added to the position
    // keeps its line ending, which is part of the expected text.
    EXPECT_EQ(difference, d.substr(0, d.find("\r\n") + 2));
}

namespace {

// The smallest form a host builds in code: a label and two text boxes.
std::unique_ptr<QWidget> buildSmallForm()
{
    auto form = std::make_unique<QWidget>();
    // The defaults file takes its name from this one, which is why the test later reads
    // Orders.def.
    form->setObjectName("Orders");
    form->resize(320, 200);
    auto *label = new QLabel("Customer", form.get());
    label->setObjectName("Label1");
    label->setGeometry(8, 8, 100, 20);
    for (int i : {1, 2}) {
        auto *text = new QLineEdit(form.get());
        text->setObjectName(QString("Text%1").arg(i));
        // The boxes stand at heights 40 and 72, below the label, and both start 8 pixels from the
        // left, far from the position the test later gives Text1.
        text->setGeometry(8, 8 + 32 * i, 160, 24);
    }
    return form;
}

// Each call starts from a new state, so nothing from one layout carries over to the next form.
void applyBytes(QtHostForm &form, const std::string &layout)
{
    DesignState state;
    state.lastControlIndex = form.controlCount() - 1;
    applyLayout(form, layout, state, [](std::string_view) { return std::nullopt; });
}

} // namespace

// On a real Qt form the defaults are the form as the host built it, whether
// they are written beside a saved layout already applied (the defaults file
// missing) or rebuilt after customising: the next save keeps the saved
// layout and the designer's edit, and a fresh form gets them back.
class QtDefaultsAsBuilt : public ::testing::TestWithParam<bool>
{
};

TEST_P(QtDefaultsAsBuilt, TheNextSaveKeepsTheCustomisation)
{
    const bool rebuild = GetParam();
    morvane::testing::TempDir dir;
    // The file names below are relative and resolve in the temporary folder. The folder is
    // declared first, so it outlives this object.
    morvane::testing::CurrentDirectory cwd {dir.path()};

    auto pristine = buildSmallForm();
    QtHostForm pristineHost(pristine.get());
    const std::string builtDump = fullDumpOf(pristineHost);

    // The layout a user saved earlier: a caption, a move and a length.
    auto earlier = buildSmallForm();
    QtHostForm earlierHost(earlier.get());
    ASSERT_TRUE(earlierHost.find("Label1")->setProperty("Caption", P::text("Client")));
    ASSERT_TRUE(earlierHost.find("Text1")->setProperty("Left", P::integer(1200)));
    ASSERT_TRUE(earlierHost.find("Text2")->setProperty("MaxLength", P::integer(40)));
    std::string saved;
    // The earlier save is imitated without the engine: the file holds only three changed controls'
    // worth of difference, and no defaults file is written beside it.
    mergeLayouts(fullDumpOf(earlierHost), builtDump, saved);
    morvane::testing::writeBytes("orders.ini", saved);

    auto form = buildSmallForm();
    QtHostForm host(form.get());
    // Applied before the bold edit, so the form now carries both a saved layout and an unsaved
    // change when the engine first sees it.
    applyBytes(host, saved);
    ASSERT_EQ(form->findChild<QLineEdit *>("Text2")->maxLength(), 40);
    ASSERT_TRUE(host.find("Text2")->setProperty("FontBold", P::boolean(true))); // a designer edit

    DesignState state;
    state.targetForm = &host;
    state.baseName = "orders";
    state.lastControlIndex = host.controlCount() - 1;
    ScriptedPrompts prompts;
    morvane::testing::RecordingIndicator indicator;
    FileLayer files;
    // Both branches end with the defaults written and the layout not yet saved. Rebuilding is
    // asked for directly and needs no answer, while a save that finds no Orders.def builds the
    // defaults instead and reports DefaultsBuilt.
    if (rebuild) {
        EXPECT_EQ(SaveEngine(state, prompts, indicator, files).buildDefaults().outcome,
            SaveReport::Outcome::DefaultsBuilt);
    } else {
        prompts.answer(Prompts::Answer::Ok); // orders.ini kept as orders.sav
        EXPECT_EQ(SaveEngine(state, prompts, indicator, files).save().outcome,
            SaveReport::Outcome::DefaultsBuilt);
    }
    const std::string defaults = morvane::testing::readBytes("Orders.def");
    // The crucial check: had the defaults been taken from the customised form, caption, position
    // and length would equal them, and the next save would drop all three from the layout as
    // unchanged.
    EXPECT_EQ(defaults, builtDump) << "changed:\n"
                                   << missingLines(builtDump, defaults) << "instead:\n"
                                   << missingLines(defaults, builtDump);

    // Answers are queued in the order the save asks for them, first the message and then the file
    // name. With the defaults in place, this second save goes through to Saved.
    prompts.answer(Prompts::Answer::Ok).answer(std::optional<std::string>("orders.ini"));
    EXPECT_EQ(
        SaveEngine(state, prompts, indicator, files).save().outcome, SaveReport::Outcome::Saved);

    auto next = buildSmallForm();
    QtHostForm nextHost(next.get());
    // Only the file written by the engine reaches this form, so whatever differs from the built
    // form must have come from orders.ini.
    applyBytes(nextHost, morvane::testing::readBytes("orders.ini"));
    EXPECT_EQ(next->findChild<QLabel *>("Label1")->text(), "Client");
    EXPECT_EQ(
        nextHost.find("Text1")->getProperty("Left").value().defaultValue().asFloating(), 1200.0);
    EXPECT_EQ(next->findChild<QLineEdit *>("Text2")->maxLength(), 40);
    // The bold font was never in the earlier layout. Its presence beside the three older changes
    // shows that the save joined both.
    EXPECT_TRUE(next->findChild<QLineEdit *>("Text2")->font().bold());
}

INSTANTIATE_TEST_SUITE_P(Save, QtDefaultsAsBuilt, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) {
        // The text becomes the end of the test's name in place of 0 or 1. gtest wants these
        // endings unique and made of letters, digits and underscores.
        return std::string(info.param ? "RebuiltAfterCustomising" : "MissingBesideASavedLayout");
    });
