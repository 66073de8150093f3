#include "layout/dumpwriter.h"
#include "layout/layoutcheck.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "qthost/formloader.h"
#include "qthost/layoutslots_p.h"
#include "qthost/qthostform.h"
#include "qthost/qtunits.h"
#include "session/designstate.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

using namespace morvane;
using P = PropertyValue;

namespace {

// A fixture form from tests/data/layouts and its adapter (destroyed first).
struct Form
{
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QtHostForm> host;

    QWidget *child(const char *name) const { return widget->findChild<QWidget *>(name); }
    HostControl &control(const char *name) const
    {
        HostControl *c = host->find(name);
        EXPECT_TRUE(c) << name;
        return *c;
    }
    int twips(const char *name, const char *edge) const
    {
        auto v = control(name).getProperty(edge);
        EXPECT_TRUE(v) << name << "." << edge;
        return v ? int(v->asInteger()) : -1;
    }
};

Form load(const char *file)
{
    QString error;
    Form f;
    f.widget.reset(loadUiForm(QString(MORVANE_TEST_DATA "/layouts/") + file, nullptr, &error));
    EXPECT_TRUE(f.widget) << error.toStdString();
    f.host = std::make_unique<QtHostForm>(f.widget.get());
    return f;
}

// Every box, grid and form layout of the form with the names of what it holds,
// in layout order: "column: third first second | ...".
std::string arrangement(QWidget *form)
{
    std::ostringstream out;
    auto name = [](QLayoutItem *item) -> std::string {
        if (!item)
            return "-";
        if (QWidget *w = item->widget())
            return w->objectName().toStdString();
        if (QLayout *l = item->layout())
            return "[" + l->objectName().toStdString() + "]";
        return "~";
    };
    QList<QLayout *> layouts = form->findChildren<QLayout *>();
    std::sort(layouts.begin(), layouts.end(),
        [](QLayout *a, QLayout *b) { return a->objectName() < b->objectName(); });
    for (QLayout *l : layouts) {
        // Qt's own compound widgets hold layouts of their own, without a name.
        if ((!qobject_cast<QBoxLayout *>(l) && !qobject_cast<QGridLayout *>(l)
                && !qobject_cast<QFormLayout *>(l))
            || l->objectName().isEmpty())
            continue;
        out << l->objectName().toStdString() << ":";
        if (auto *grid = qobject_cast<QGridLayout *>(l)) {
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    out << " " << r << c << "=" << name(grid->itemAtPosition(r, c));
        } else if (auto *fl = qobject_cast<QFormLayout *>(l)) {
            for (int r = 0; r < fl->rowCount(); ++r)
                out << " " << name(fl->itemAt(r, QFormLayout::LabelRole)) << "/"
                    << name(fl->itemAt(r, QFormLayout::FieldRole));
        } else {
            for (int i = 0; i < l->count(); ++i)
                out << " " << name(l->itemAt(i));
        }
        out << " | ";
    }
    return out.str();
}

// A full dump as a save takes it: positions and sizes as the user set them.
std::string savedDump(QtHostForm &host)
{
    host.beginSaveDump();
    std::string dump = fullDumpOf(host);
    host.finishSaveDump();
    return dump;
}

void applyText(QtHostForm &host, const std::string &layout)
{
    DesignState state;
    state.lastControlIndex = host.controlCount() - 1;
    applyLayout(host, layout, state, [](std::string_view) { return std::nullopt; });
}

// The records of a layout file in the opposite order (header first still).
std::string recordsReversed(const std::string &layout)
{
    std::vector<std::string> records;
    std::istringstream in(layout);
    std::string line, header;
    std::getline(in, header);
    while (std::getline(in, line)) {
        if (line.rfind("BEGIN", 0) == 0)
            records.emplace_back();
        records.back() += line + "\n";
    }
    std::string out = header + "\n";
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        out += *it;
    return out;
}

QPoint positionIn(const QWidget *parent, const QWidget *w)
{
    return parent->mapFrom(w->window(), w->mapTo(w->window(), QPoint()));
}

int toTwips(int px, const QWidget *w)
{
    return pixelsToTwips(px, logicalDpi(w));
}

const char *const fixtures[] = {"box.ui", "grid.ui", "formlayout.ui", "nested.ui", "pages.ui"};

} // namespace

// A form read hidden reports each control where the shown form has it.
TEST(QtLayouts, GeometryIsWhatTheShownFormHas)
{
    for (const char *file : fixtures) {
        SCOPED_TRACE(file);
        Form hidden = load(file);
        Form shown = load(file);
        shown.widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.widget.get()));
        for (int i = 0; i < hidden.host->controlCount(); ++i) {
            HostControl &c = *hidden.host->controlAt(i).value();
            const std::string name = c.controlName();
            SCOPED_TRACE(name);
            QWidget *w = shown.child(name.c_str());
            const QRect g = w->geometry();
            EXPECT_EQ(hidden.twips(name.c_str(), "Left"), toTwips(g.x(), w));
            EXPECT_EQ(hidden.twips(name.c_str(), "Top"), toTwips(g.y(), w));
            EXPECT_EQ(hidden.twips(name.c_str(), "Width"), toTwips(g.width(), w));
            EXPECT_EQ(hidden.twips(name.c_str(), "Height"), toTwips(g.height(), w));
        }
    }
}

TEST(QtLayouts, StyleSheetColoursAreReadAsShown)
{
    Form f = load("grid.ui");
    f.child("nameLabel")->setStyleSheet("color: rgb(255, 0, 0); background: rgb(0, 0, 255)");
    EXPECT_EQ(f.twips("nameLabel", "ForeColor"), 255);
    // Giving it the colour it shows changes nothing.
    ASSERT_TRUE(f.control("nameLabel").setProperty("ForeColor", P::integer(255)));
    EXPECT_EQ(f.twips("nameLabel", "ForeColor"), 255);
}

std::set<std::string> hiddenControls(const QWidget *form)
{
    std::set<std::string> names;
    for (const QWidget *w : form->findChildren<QWidget *>())
        if (w->isHidden() && !w->objectName().isEmpty())
            names.insert(w->objectName().toStdString());
    return names;
}

// Each control's reported place and size is where the form shows it, counted
// from where the container it was built in first stood (`file`: the form as
// built, for controls moved into another container).
void expectReportedAsShown(const Form &f, const char *file = nullptr)
{
    std::optional<Form> built;
    if (file) {
        built = load(file);
        (void)built->twips(f.host->controlAt(0).value()->controlName().c_str(), "Left");
    }
    for (int i = 0; i < f.host->controlCount(); ++i) {
        HostControl &c = *f.host->controlAt(i).value();
        const std::string name = c.controlName();
        SCOPED_TRACE(name);
        const QWidget *w = f.child(name.c_str());
        // Read first: reading lays out a form not shown.
        const int left = f.twips(name.c_str(), "Left"), top = f.twips(name.c_str(), "Top");
        const int width = f.twips(name.c_str(), "Width");
        const int height = f.twips(name.c_str(), "Height");
        QRect g = w->geometry();
        const QWidget *parent = built ? built->child(name.c_str())->parentWidget() : nullptr;
        if (parent && parent->objectName() != w->parentWidget()->objectName()) {
            g.moveTopLeft(positionIn(f.widget.get(), w)
                - (parent == built->widget.get() ? QPoint()
                                                 : positionIn(built->widget.get(), parent)));
        }
        EXPECT_EQ(left, toTwips(g.x(), w));
        EXPECT_EQ(top, toTwips(g.y(), w));
        EXPECT_EQ(width, toTwips(g.width(), w));
        EXPECT_EQ(height, toTwips(g.height(), w));
    }
}

// The controls a move pushed aside, and those a larger window stretched, are
// reported where they now are (the dump, the grid and check read the same
// values), so the next move aims at what the user sees; a save still keeps
// only the moved control, and the form that reads it shows the same.
TEST(QtLayouts, PushedAsideControlsReportWhereTheyAre)
{
    Form user = load("pushaside.ui");
    const std::string defaults = fullDumpOf(*user.host);
    user.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(user.widget.get()));
    const int captionTop = user.twips("caption", "Top");
    ASSERT_TRUE(user.host->dropIntoSlot(
        user.child("search"), positionIn(user.widget.get(), user.child("caption"))));
    ASSERT_EQ(arrangement(user.widget.get()), "stack: search caption products order | ");
    expectReportedAsShown(user);
    EXPECT_EQ(user.twips("search", "Top"), captionTop);
    EXPECT_GT(user.twips("caption", "Top"), captionTop);

    // A Top read from the dump lands the next move there: order goes where
    // products is now, not where it was.
    ASSERT_TRUE(
        user.control("order").setProperty("Top", P::integer(user.twips("products", "Top"))));
    EXPECT_EQ(arrangement(user.widget.get()), "stack: search caption order products | ");
    expectReportedAsShown(user);

    user.widget->resize(user.widget->width() + 120, user.widget->height() + 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.child("order")->width() > 300; }));
    expectReportedAsShown(user);

    std::string difference;
    mergeLayouts(savedDump(*user.host), defaults, difference);
    // The moved controls' records alone hold a place (products' holds the Tab
    // order that followed the moves).
    for (const char *edge : {",Left\r", ",Top\r", ",Width\r", ",Height\r"}) {
        for (size_t at = difference.find(edge); at != std::string::npos;
             at = difference.find(edge, at + 1)) {
            const size_t begin = difference.rfind("BEGIN ", at);
            const std::string record
                = difference.substr(begin, difference.find('\r', begin) - begin);
            EXPECT_TRUE(record == "BEGIN search" || record == "BEGIN order") << difference;
        }
    }
    Form fresh = load("pushaside.ui");
    applyText(*fresh.host, difference);
    EXPECT_EQ(arrangement(fresh.widget.get()), arrangement(user.widget.get()));
    expectReportedAsShown(fresh);
    EXPECT_EQ(fresh.child("caption")->maximumHeight(), QWIDGETSIZE_MAX) << "nothing pinned";
}

// A control moved to where another one is takes that slot: along a box, into
// a grid cell (swapping), to a form layout row (its label with it), or into
// another layout of the form, in another container too.
TEST(QtLayouts, AMoveTakesTheSlotUnderThePoint)
{
    struct Case
    {
        const char *name;
        const char *file;
        const char *moved;
        const char *onto;
        const char *expected;
    };
    const Case cases[] = {
        {"box up", "box.ui", "third", "first", "column: third first second | "},
        {"box down", "box.ui", "first", "third", "column: second third first | "},
        {"grid swaps", "grid.ui", "count", "name",
            "grid: 00=nameLabel 01=count 10=countLabel 11=name | "},
        {"form row", "formlayout.ui", "zip", "city",
            "fields: zipLabel/zip cityLabel/city streetLabel/street | "},
        {"form label", "formlayout.ui", "cityLabel", "streetLabel",
            "fields: streetLabel/street cityLabel/city zipLabel/zip | "},
        {"into a nested box", "nested.ui", "note", "fromLabel",
            "outer: 00=[pair] 10=- | pair: note fromLabel from toLabel to | "},
        {"out of a nested box", "nested.ui", "from", "note",
            "outer: 00=[pair] 10=from | pair: fromLabel note toLabel to | "},
        {"group box to tab page", "pages.ui", "phone", "archived",
            "contactRow: mail | generalColumn: active phone archived | main: tabs contact | "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form f = load(c.file);
        QWidget *moved = f.child(c.moved);
        const QPoint to = positionIn(moved->parentWidget(), f.child(c.onto));
        f.widget->show(); // as a host shows it
        const std::set<std::string> hidden = hiddenControls(f.widget.get());
        ASSERT_TRUE(f.control(c.moved).moveControl(toTwips(to.x(), moved), toTwips(to.y(), moved)));
        EXPECT_EQ(arrangement(f.widget.get()), c.expected);
        // At once, before any event: a dump now would save what is shown.
        EXPECT_EQ(hiddenControls(f.widget.get()), hidden);
    }
}

// Where on the control under it a drop is aimed.
enum class Aim { TopLeft, Centre, TopEdge };

QPoint aimAt(const QWidget *form, const QWidget *onto, Aim aim)
{
    const QPoint at = positionIn(form, onto);
    switch (aim) {
    case Aim::TopLeft:
        return at;
    case Aim::Centre:
        return at + QPoint(onto->width() / 2, onto->height() / 2);
    case Aim::TopEdge:
        return at + QPoint(onto->width() / 2, 2);
    }
    return at;
}

// A move lands where it was dropped, dropped in move mode and read from the
// saved file on a fresh form alike: a small control takes the place of a
// larger one after it; a frame's layout inside a group box takes a control;
// a form layout row moves whole, also where a box wraps it with the same
// rectangle and into another form layout; a drop on a container's edge lands
// beside it, one well inside it inside.
TEST(QtLayouts, AMoveLandsWhereItWasDropped)
{
    struct Case
    {
        const char *name;
        const char *file;
        const char *moved;
        const char *onto;
        Aim aim;
        const char *expected;
        // A layout that the application's change marked to run again just
        // before the drop, which Qt runs only at the next event.
        const char *invalidated = nullptr;
    };
    const Case cases[] = {
        {"small onto the larger after it", "pushaside.ui", "caption", "products", Aim::TopLeft,
            "stack: products caption search order | "},
        {"larger onto the small before it", "pushaside.ui", "products", "caption", Aim::TopLeft,
            "stack: products caption search order | "},
        {"small onto the middle of a larger one", "pushaside.ui", "order", "products", Aim::Centre,
            "stack: caption order products search | "},
        {"into a frame inside a group box", "framedgroup.ui", "phone", "street", Aim::TopLeft,
            "frameRow: phone street city | groupColumn: frame | outer: group express | "},
        {"into a frame marked to be laid out again", "framedgroup.ui", "phone", "street",
            Aim::TopLeft,
            "frameRow: phone street city | groupColumn: frame | outer: group express | ",
            "frameRow"},
        {"well inside a group box", "framedgroup.ui", "express", "frame", Aim::Centre,
            "frameRow: street express city | groupColumn: frame | outer: group phone | "},
        {"on a group box's edge", "framedgroup.ui", "express", "group", Aim::TopEdge,
            "frameRow: street city | groupColumn: frame | outer: express group phone | "},
        {"a wrapped form layout's label", "wrappedform.ui", "phoneLabel", "nameLabel", Aim::TopLeft,
            "fields: phoneLabel/phone nameLabel/name mailLabel/mail | wrapper: [fields] | "},
        {"a wrapped form layout's field", "wrappedform.ui", "name", "phone", Aim::TopLeft,
            "fields: mailLabel/mail phoneLabel/phone nameLabel/name | wrapper: [fields] | "},
        {"a row into another form layout", "formrows.ui", "zip", "phone", Aim::TopLeft,
            "addressFields: streetLabel/street | contactFields: zipLabel/zip phoneLabel/phone | "
            "page: address contact save | "},
        {"a row's label into another form layout", "formrows.ui", "phoneLabel", "streetLabel",
            Aim::TopLeft,
            "addressFields: phoneLabel/phone streetLabel/street zipLabel/zip | contactFields: | "
            "page: address contact save | "},
        {"a row into a box", "formrows.ui", "street", "save", Aim::TopLeft,
            "addressFields: zipLabel/zip | contactFields: phoneLabel/phone | "
            "page: address contact save streetLabel street | "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form user = load(c.file);
        const std::string defaults = fullDumpOf(*user.host);
        user.widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(user.widget.get()));
        const QPoint point = aimAt(user.widget.get(), user.child(c.onto), c.aim);
        if (c.invalidated)
            user.widget->findChild<QLayout *>(c.invalidated)->invalidate();
        ASSERT_TRUE(user.host->dropIntoSlot(user.child(c.moved), point));
        EXPECT_EQ(arrangement(user.widget.get()), c.expected);
        expectReportedAsShown(user, c.file);

        std::string difference;
        mergeLayouts(savedDump(*user.host), defaults, difference);
        for (const bool shown : {false, true}) {
            Form fresh = load(c.file);
            if (shown)
                fresh.widget->show();
            applyText(*fresh.host, difference);
            EXPECT_EQ(arrangement(fresh.widget.get()), c.expected) << difference;
        }
    }
}

// A tree's column headings are reported and set as a grid's columns are:
// a file renames them, and a renamed heading comes back from the saved file.
TEST(QtLayouts, ATreesHeadingsAreColumns)
{
    Form user = load("tree.ui");
    const std::string defaults = fullDumpOf(*user.host);
    for (const char *line :
        {"\"Name\",ColumnS( 0 ).Caption\r\n", "\"Size\",ColumnS( 1 ).Caption\r\n"})
        EXPECT_NE(defaults.find(line), std::string::npos) << defaults;
    ASSERT_TRUE(user.control("files").setItemProperty("Columns", 1, "Caption", P::text("Größe")));
    ASSERT_TRUE(user.control("files").setItemProperty("Columns", 0, "Width", P::integer(2400)));
    auto *tree = static_cast<QTreeWidget *>(user.child("files"));
    EXPECT_EQ(tree->headerItem()->text(1), "Größe");
    EXPECT_EQ(tree->columnWidth(0), twipsToPixels(2400, logicalDpi(tree)));

    std::string difference;
    mergeLayouts(savedDump(*user.host), defaults, difference);
    Form fresh = load("tree.ui");
    applyText(*fresh.host, difference);
    auto *freshTree = static_cast<QTreeWidget *>(fresh.child("files"));
    EXPECT_EQ(freshTree->headerItem()->text(0), "Name") << difference;
    EXPECT_EQ(freshTree->headerItem()->text(1), "Größe") << difference;
    EXPECT_EQ(freshTree->columnWidth(0), tree->columnWidth(0));
}

// A tree's top-level items are controls, as a menu's actions are, named after
// the tree; their texts are their columns' Captions: reported, set, checked,
// kept by a save, and read back unchanged from the form's own dump.
TEST(QtLayouts, ATreesTopLevelItemsAreControlsWithTheirTextsAsColumns)
{
    Form user = load("tree.ui");
    auto *tree = static_cast<QTreeWidget *>(user.child("files"));
    const auto texts = [](QTreeWidget *t) {
        std::vector<std::string> out;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            for (int c = 0; c < t->columnCount(); ++c)
                out.push_back(t->topLevelItem(i)->text(c).toStdString());
        out.push_back(t->topLevelItem(0)->child(0)->text(0).toStdString());
        return out;
    };
    const std::vector<std::string> built = texts(tree);
    const std::string defaults = fullDumpOf(*user.host);
    for (const char *lines : {"BEGIN files_Item1\r\nfiles_Item1,Name\r\n\"\",Tag\r\n\"Documents\","
                              "ColumnS( 0 ).Caption\r\n\"4 KB\",ColumnS( 1 ).Caption\r\n",
             "BEGIN files_Item2\r\nfiles_Item2,Name\r\n", "\"Pictures\",ColumnS( 0 ).Caption\r\n",
             "BEGIN files_Item3\r\n"})
        EXPECT_NE(defaults.find(lines), std::string::npos) << lines << defaults;
    // Only the top-level items: a child item is the tree's data.
    EXPECT_EQ(defaults.find("files_Item4"), std::string::npos);
    EXPECT_EQ(defaults.find("Letters"), std::string::npos);
    HostControl &item = user.control("files_Item2");
    EXPECT_EQ(item.controlClass(), "QTreeWidgetItem");
    EXPECT_FALSE(item.getProperty("Left"));

    // The form's own dump, applied to a fresh copy, changes no text and
    // checks clean; so does a file without any item (an older one).
    for (const std::string &layout : {defaults, defaults.substr(0, defaults.find("BEGIN"))}) {
        Form fresh = load("tree.ui");
        EXPECT_EQ(
            checkLayout(*fresh.host, layout, [](std::string_view) { return std::nullopt; }), "");
        applyText(*fresh.host, layout);
        auto *freshTree = static_cast<QTreeWidget *>(fresh.child("files"));
        EXPECT_EQ(texts(freshTree), built);
        EXPECT_EQ(fullDumpOf(*fresh.host), defaults);
    }

    // A renamed item is saved alone and comes back on a fresh form.
    ASSERT_TRUE(item.setItemProperty("Columns", 0, "Caption", P::text("Bilder")));
    ASSERT_TRUE(user.control("files_Item3")
                    .setItemProperty("Columns", 1, "Caption", P::text("Zwei\nZeilen")));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Bilder");
    EXPECT_EQ(tree->topLevelItem(2)->text(1), "Zwei\nZeilen");
    EXPECT_FALSE(item.setItemProperty("Columns", 2, "Caption", P::text("no such column")));
    std::string difference;
    mergeLayouts(savedDump(*user.host), defaults, difference);
    EXPECT_EQ(difference.find("files_Item1"), std::string::npos) << difference;
    Form fresh = load("tree.ui");
    applyText(*fresh.host, difference);
    auto *freshTree = static_cast<QTreeWidget *>(fresh.child("files"));
    EXPECT_EQ(texts(freshTree), texts(tree)) << difference;
}

std::string paneOrder(const QWidget *form)
{
    auto *splitter = form->findChild<QSplitter *>("panes");
    std::string out;
    for (int i = 0; i < splitter->count(); ++i)
        out += (i ? " " : "") + splitter->widget(i)->objectName().toStdString();
    return out;
}

// A splitter's panes are slots: a drop or a Top reorders them, a width sets
// the pane's share, and what the dump reports is what the shown form keeps,
// also after the saved file is read on a fresh form, shown or not.
TEST(QtLayouts, ASplittersPanesAreSlots)
{
    Form user = load("splitter.ui");
    const std::string defaults = fullDumpOf(*user.host);
    user.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(user.widget.get()));
    ASSERT_TRUE(user.host->dropIntoSlot(
        user.child("status"), aimAt(user.widget.get(), user.child("folders"), Aim::TopLeft)));
    EXPECT_EQ(paneOrder(user.widget.get()), "status folders preview");
    const int width = 3000;
    ASSERT_TRUE(user.control("preview").setProperty("Width", P::integer(width)));
    const int pixels = twipsToPixels(width, logicalDpi(user.child("preview")));
    EXPECT_EQ(user.child("preview")->width(), pixels);
    // A pane given a new Top stays in the splitter, reported where it is.
    (void)user.control("folders").setProperty(
        "Top", P::integer(user.twips("folders", "Top") + 600));
    EXPECT_EQ(paneOrder(user.widget.get()), "status folders preview");
    const auto deep = user.control("preview").setProperty("Height", P::integer(300));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().description(),
        "Invalid property value: a splitter's pane is as high as the splitter");
    QApplication::processEvents();
    expectReportedAsShown(user);

    std::string difference;
    mergeLayouts(savedDump(*user.host), defaults, difference);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        Form fresh = load("splitter.ui");
        if (shown) {
            fresh.widget->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.widget.get()));
        }
        applyText(*fresh.host, difference);
        EXPECT_EQ(paneOrder(fresh.widget.get()), "status folders preview") << difference;
        EXPECT_EQ(fresh.twips("preview", "Width"), user.twips("preview", "Width"));
        fresh.widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.widget.get()));
        QApplication::processEvents();
        EXPECT_EQ(fresh.child("preview")->width(), pixels);
        expectReportedAsShown(fresh);
    }
}

// `morvane check` tells why a move of a splitter's pane or of a form layout
// row cannot land, each such move at its record's last place line; moves that
// land are not reported.
TEST(QtLayouts, CheckTellsWhyASplitterOrRowMoveCannotLand)
{
    Form form = load("cannotland.ui");
    const std::string own = fullDumpOf(*form.host);
    const std::string header = own.substr(0, own.find("\r\n") + 2);
    // Where `to` stands, counted as `name`'s Left and Top are: from its container.
    const auto at = [&](const char *name, const char *to) {
        QWidget *w = form.child(name);
        const QPoint p = positionIn(w->parentWidget(), form.child(to));
        return std::pair(toTwips(p.x(), w), toTwips(p.y(), w));
    };
    const auto record = [](const char *name, std::pair<int, int> place) {
        return "BEGIN " + std::string(name) + "\r\n" + name + ",Name\r\n\"\",Tag\r\n\" "
            + std::to_string(place.first) + " \",Left\r\n\" " + std::to_string(place.second)
            + " \",Top\r\nEND_CONTROL\r\n";
    };
    const std::string cell = "a form layout row moves as one row, its label with its field, and a "
                             "grid cell takes one control";
    const std::string sides = "a form layout row keeps its label before its field: the row moves "
                              "only up or down";
    const std::string offSplitter
        = "a splitter's pane moves only among the panes of its splitter, and none is at that point";
    const std::string across
        = "a splitter's pane fills its splitter across: it moves only along it";
    const auto refused = [](int line, const char *name, const std::string &why) {
        return "line " + std::to_string(line) + ": the move cannot land: 380 " + name
            + ": Invalid property value: " + why + "\r\n";
    };
    const std::pair<int, int> folders = at("folders", "folders");
    const struct
    {
        const char *name;
        std::string records;
        std::string report;
    } rows[] = {
        {"a row's label onto a grid cell", record("streetLabel", at("streetLabel", "weekly")),
            refused(6, "streetLabel", cell)},
        {"a row's field onto a grid cell", record("zip", at("zip", "yearly")),
            refused(6, "zip", cell)},
        {"a label onto its own field's side", record("streetLabel", at("streetLabel", "street")),
            refused(6, "streetLabel", sides)},
        {"a field onto its own label's side", record("zip", at("zip", "zipLabel")),
            refused(6, "zip", sides)},
        {"a pane off its splitter", record("preview", {folders.first + 30000, folders.second}),
            refused(6, "preview", offSplitter)},
        {"a pane given a Top across its splitter",
            record("folders", {folders.first, folders.second + 600}),
            refused(6, "folders", across)},
        {"each that cannot land",
            record("folders", {folders.first, folders.second + 600})
                + record("street", at("street", "daily")),
            refused(6, "folders", across) + refused(12, "street", cell)},
        {"a row onto another row and a pane onto another pane land",
            record("streetLabel", at("streetLabel", "zipLabel"))
                + record("folders", at("folders", "preview")),
            ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Form fresh = load("cannotland.ui");
        const std::string layout = header + row.records;
        EXPECT_EQ(checkLayout(*fresh.host, layout, [](std::string_view) { return std::nullopt; }),
            row.report)
            << layout;
    }
    // What landed: the rows and the panes as the last file asked.
    Form fresh = load("cannotland.ui");
    applyText(*fresh.host, header + rows[std::size(rows) - 1].records);
    EXPECT_EQ(arrangement(fresh.widget.get()),
        "addressFields: zipLabel/zip streetLabel/street | optionGrid: 00=daily 01=weekly "
        "10=monthly 11=yearly | page: address options panes | ");
    EXPECT_EQ(paneOrder(fresh.widget.get()), "preview folders");
}

// Before a drop, the form shows where the control will land: the line where a
// box or form layout takes it, between the items it will come between, or
// the grid cell it takes.
TEST(QtLayouts, ThePreviewShowsWhereADropLands)
{
    struct Case
    {
        const char *name;
        const char *file;
        const char *moved;
        const char *onto;
    };
    const Case cases[] = {
        {"box up", "box.ui", "third", "first"},
        {"box down", "box.ui", "first", "third"},
        {"grid swaps", "grid.ui", "count", "name"},
        {"form row down", "formlayout.ui", "street", "zip"},
        {"form row up", "formlayout.ui", "zip", "city"},
        {"into a nested box", "nested.ui", "note", "fromLabel"},
        {"out of a nested box", "nested.ui", "from", "note"},
        {"group box to tab page", "pages.ui", "phone", "archived"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form f = load(c.file);
        QWidget *form = f.widget.get();
        QWidget *moved = f.child(c.moved);
        const QPoint point = positionIn(form, f.child(c.onto));
        const detail::SlotPreview preview = detail::previewSlot(form, moved, point);
        ASSERT_TRUE(preview.onSlot());
        // Where everything was before the drop, in the form's pixels.
        std::map<const QObject *, QRect> before;
        for (QWidget *w : form->findChildren<QWidget *>())
            before[w] = QRect(positionIn(form, w), w->size());
        for (QLayout *l : form->findChildren<QLayout *>())
            before[l] = QRect(positionIn(form, l->parentWidget()) + l->geometry().topLeft(),
                l->geometry().size());
        const std::string arranged = arrangement(form);

        ASSERT_TRUE(f.host->dropIntoSlot(moved, point));
        EXPECT_NE(arrangement(form), arranged);
        QLayout *now = detail::placingLayout(moved);
        ASSERT_TRUE(now);
        if (auto *grid = qobject_cast<QGridLayout *>(now)) {
            // The cell shown is the one the occupant held.
            EXPECT_TRUE(preview.line.isNull());
            EXPECT_EQ(preview.cell, before[f.child(c.onto)]);
            continue;
        }
        // As many of the others lie before the line as come before the control now.
        ASSERT_FALSE(preview.line.isNull());
        const bool across = preview.line.dx() == 0;
        auto beforeLine = [&](const QObject *o) {
            const QPoint centre = before.at(o).center();
            return across ? centre.x() < preview.line.x1() : centre.y() < preview.line.y1();
        };
        int ahead = 0, index = -1;
        if (auto *fl = qobject_cast<QFormLayout *>(now)) {
            QFormLayout::ItemRole role {};
            fl->getWidgetPosition(moved, &index, &role);
            for (int r = 0; r < fl->rowCount(); ++r) {
                QLayoutItem *item = fl->itemAt(r, QFormLayout::FieldRole);
                if (item->widget() != moved && beforeLine(item->widget()))
                    ++ahead;
            }
        } else {
            int others = 0;
            for (int i = 0; i < now->count(); ++i) {
                QLayoutItem *item = now->itemAt(i);
                const QObject *o = item->widget() ? static_cast<QObject *>(item->widget())
                                                  : static_cast<QObject *>(item->layout());
                if (o == moved)
                    index = others;
                else if (o && ++others && beforeLine(o))
                    ++ahead;
            }
        }
        EXPECT_EQ(index, ahead);
    }

    // Off every layout there is nothing to show.
    Form f = load("box.ui");
    EXPECT_FALSE(detail::previewSlot(f.widget.get(), f.child("second"), {-50, -50}).onSlot());
}

TEST(QtLayouts, APointOnNoSlotIsRefusedAndChangesNothing)
{
    Form f = load("box.ui");
    const std::string before = arrangement(f.widget.get());
    const int top = f.twips("second", "Top");
    auto s = f.control("second").setProperty("Top", P::integer(50000));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(),
        HostError(errors::InvalidValue, "Invalid property value: no layout slot at that point"));
    EXPECT_EQ(arrangement(f.widget.get()), before);
    EXPECT_EQ(f.twips("second", "Top"), top);

    // Read from a file, the failure comes at its end and names the control.
    EXPECT_TRUE(f.host->finishApply());
    f.host->beginApply();
    ASSERT_TRUE(f.control("second").setProperty("Top", P::integer(50000)));
    auto late = f.host->finishApply();
    ASSERT_FALSE(late);
    EXPECT_EQ(
        late.error().description(), "second: Invalid property value: no layout slot at that point");
    EXPECT_EQ(arrangement(f.widget.get()), before);
}

// A size set on a laid-out control is fixed in that dimension only: the window
// still resizes around it.
TEST(QtLayouts, ASizeIsKeptWhenTheWindowResizes)
{
    Form f = load("box.ui");
    const int height = f.twips("second", "Height");
    ASSERT_TRUE(f.control("second").setProperty("Width", P::integer(1500)));
    f.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.widget.get()));
    f.widget->resize(700, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.child("first")->width() > 600; }));
    QWidget *second = f.child("second");
    EXPECT_EQ(second->width(), twipsToPixels(1500, logicalDpi(second)));
    EXPECT_GT(f.child("third")->width(), 600);
    EXPECT_EQ(f.twips("second", "Width"), 1500);
    EXPECT_EQ(f.twips("second", "Height"), height);
    EXPECT_EQ(second->minimumHeight(), 0);
}

// What the layouts computed is no change of the user's: resizing the window
// leaves a difference file of the header line alone.
TEST(QtLayouts, AResizedWindowSavesNoControl)
{
    for (const char *file : fixtures) {
        SCOPED_TRACE(file);
        Form f = load(file);
        const std::string defaults = fullDumpOf(*f.host);
        f.widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.widget.get()));
        const QSize bigger(f.widget->width() * 2, f.widget->height() + 150);
        f.widget->resize(bigger);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.widget->size() == bigger; }));
        std::string difference;
        mergeLayouts(savedDump(*f.host), defaults, difference);
        EXPECT_EQ(difference.find("BEGIN"), std::string::npos) << difference;
    }
}

TEST(QtLayouts, ApplyingAFormsOwnDumpChangesNothing)
{
    for (const char *file : fixtures) {
        SCOPED_TRACE(file);
        Form f = load(file);
        // Once as designed, once after a move.
        for (int round = 0; round < 2; ++round) {
            const std::string arranged = arrangement(f.widget.get());
            const std::string dump = fullDumpOf(*f.host);
            applyText(*f.host, dump);
            EXPECT_EQ(arrangement(f.widget.get()), arranged);
            EXPECT_EQ(fullDumpOf(*f.host), dump);
            HostControl &last = *f.host->controlAt(f.host->controlCount() - 1).value();
            HostControl &first = *f.host->controlAt(0).value();
            (void)last.moveControl(
                first.getProperty("Left")->asFloating(), first.getProperty("Top")->asFloating());
        }
    }
}

// A file read on a form that a wide control made grow gives the form the
// size the file says, though the form could not shrink before the control did,
// also when the control shrank again just before the file was read.
TEST(QtLayouts, AFileShrinksAFormThatGrew)
{
    for (const char *file : fixtures) {
        for (const bool narrowedFirst : {false, true}) {
            SCOPED_TRACE(std::string(file) + (narrowedFirst ? ", narrowed first" : ""));
            Form f = load(file);
            const QSize designed = f.widget->size();
            const std::string dump = fullDumpOf(*f.host);
            HostControl &first = *f.host->controlAt(0).value();
            const P width = *first.getProperty("Width");
            ASSERT_TRUE(first.setProperty("Width", P::integer(15000)));
            ASSERT_GT(f.host->getProperty("Width")->asInteger(), 15000);
            if (narrowedFirst)
                ASSERT_TRUE(first.setProperty("Width", width));
            applyText(*f.host, dump);
            EXPECT_EQ(f.widget->size(), designed);
        }
    }
}

// Moves and sizes saved as a difference file come back on a fresh form, with
// its records in either order, as the same arrangement and fixed sizes.
TEST(QtLayouts, ASavedArrangementComesBackInAnyRecordOrder)
{
    struct Step
    {
        const char *moved;
        const char *onto; // null: a width
        int width;
    };
    struct Case
    {
        const char *file;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"box.ui", {{"third", "first", 0}, {"first", "third", 0}, {"second", nullptr, 2000}}},
        {"grid.ui", {{"count", "name", 0}, {"nameLabel", "countLabel", 0}}},
        {"formlayout.ui", {{"zip", "city", 0}, {"street", "zip", 0}, {"city", nullptr, 1800}}},
        {"nested.ui", {{"note", "from", 0}, {"to", nullptr, 900}}},
        {"pages.ui", {{"mail", "active", 0}, {"phone", nullptr, 1700}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Form user = load(c.file);
        const std::string defaults = fullDumpOf(*user.host);
        for (const Step &s : c.steps) {
            QWidget *moved = user.child(s.moved);
            if (!s.onto) {
                ASSERT_TRUE(user.control(s.moved).setProperty("Width", P::integer(s.width)));
                continue;
            }
            const QPoint to = positionIn(moved->parentWidget(), user.child(s.onto));
            ASSERT_TRUE(
                user.control(s.moved).moveControl(toTwips(to.x(), moved), toTwips(to.y(), moved)));
        }
        std::string difference;
        mergeLayouts(savedDump(*user.host), defaults, difference);
        for (const std::string &layout : {difference, recordsReversed(difference)}) {
            Form fresh = load(c.file);
            applyText(*fresh.host, layout);
            EXPECT_EQ(arrangement(fresh.widget.get()), arrangement(user.widget.get())) << layout;
            for (const Step &s : c.steps) {
                if (!s.onto)
                    EXPECT_EQ(
                        fresh.child(s.moved)->maximumWidth(), user.child(s.moved)->maximumWidth());
            }
        }
    }
}

// A change to one control, or to the form's size, lays out again all that
// it moves, shown or not: a pass over the whole form afterwards finds
// nothing left to place, the form's own size included. So too after a
// change to the form itself, which lays out the whole form.
TEST(QtLayouts, AChangeLaysOutAllThatItMoves)
{
    struct Change
    {
        const char *property;
        P value;
    };
    const Change changes[] = {
        {"Caption", P::text("A caption much longer than any of the fixtures'")},
        {"Width", P::integer(4000)},
        {"Width", P::integer(9000)}, // wider than the form, which grows
        {"Height", P::integer(1200)},
        {"Visible", P::boolean(false)},
        {"FontSize", P::integer(22)},
    };
    const Change formChanges[] = {{"Width", P::integer(9000)}, {"Height", P::integer(6000)}};
    auto geometries = [](QWidget *form) {
        std::ostringstream out;
        out << "form: " << form->width() << "x" << form->height() << "\n";
        for (QWidget *w : form->findChildren<QWidget *>()) {
            const QRect g = w->geometry();
            out << w->metaObject()->className() << " " << w->objectName().toStdString() << ": "
                << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << "\n";
        }
        return out.str();
    };
    // Makes a change on a fresh copy of the form; false when it does not apply.
    using Make = std::function<bool(Form &)>;
    auto check = [&](const char *file, bool shown, const std::string &what, const Make &make) {
        for (const bool formFirst : {false, true}) {
            Form f = load(file);
            if (shown) {
                f.widget->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(f.widget.get()));
            }
            SCOPED_TRACE(std::string(file) + (shown ? " shown, " : " hidden, ") + what
                + (formFirst ? " after a new caption" : ""));
            if (formFirst)
                ASSERT_TRUE(f.host->setProperty("Caption", P::text("Another caption")));
            if (!make(f))
                continue;
            (void)f.host->getProperty("Width"); // reading even the form's size lays it out
            const std::string after = geometries(f.widget.get());
            QtHostForm whole(f.widget.get()); // lays out the whole form
            EXPECT_EQ(geometries(f.widget.get()), after);
        }
    };
    for (const char *file : fixtures) {
        for (const bool shown : {false, true}) {
            for (const Change &change : formChanges) {
                check(file, shown, std::string("form.") + change.property, [&](Form &f) {
                    return bool(f.host->setProperty(change.property, change.value));
                });
            }
            const int count = load(file).host->controlCount();
            for (const Change &change : changes) {
                for (int i = 0; i < count; ++i) {
                    check(file, shown, std::to_string(i) + "." + change.property, [&](Form &f) {
                        return bool(f.host->controlAt(i).value()->setProperty(
                            change.property, change.value));
                    });
                }
            }
        }
    }
}

// Every form of the tests, shown: applying its own dump leaves it as it was,
// to the pixel, and reported as it was. Setting a value a control already
// has must change nothing, also where the Qt setter has side effects (a
// splitter's frame shape reset its size policy, and it shrank).
TEST(QtLayouts, ApplyingAFormsOwnDumpLeavesTheShownFormPixelIdentical)
{
    QStringList files;
    for (const QString &name : QDir(MORVANE_TEST_DATA "/layouts").entryList({"*.ui"}, QDir::Files))
        files << QString(MORVANE_TEST_DATA "/layouts/") + name;
    files << QString(MORVANE_TEST_DATA "/qtapply/form.ui");
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QString error;
        std::unique_ptr<QWidget> widget(loadUiForm(file, nullptr, &error));
        ASSERT_TRUE(widget) << error.toStdString();
        QtHostForm host(widget.get());
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        QApplication::processEvents();
        const QImage before = widget->grab().toImage();
        const std::string dump = fullDumpOf(host);
        applyText(host, dump);
        QApplication::processEvents();
        const QImage after = widget->grab().toImage();
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(after == before) << "the form looks different";
        EXPECT_EQ(fullDumpOf(host), dump);
    }
}

namespace {

// The controls of the form in the order the Tab key goes through them.
std::string tabOrder(QWidget *form)
{
    std::string out;
    QWidget *w = form->nextInFocusChain();
    for (int guard = 0; w && w != form && guard < 200; ++guard, w = w->nextInFocusChain()) {
        // A tab strip's scroll buttons are its own, as a spin box's line edit is.
        const bool inner = w->objectName().startsWith("qt_")
            || qobject_cast<QTabBar *>(w->parentWidget()) != nullptr;
        if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty() && !inner)
            out += (out.empty() ? "" : " ") + w->objectName().toStdString();
    }
    return out;
}

} // namespace

// A move that changes the order a layout shows its controls in changes the
// Tab order with it: dropped in move mode, and read again from the saved
// file on a fresh form, also when the file holds TabIndex lines equal to the
// defaults; a file that sets another order itself keeps its order.
TEST(QtLayouts, TabOrderFollowsAMove)
{
    struct Case
    {
        const char *file;
        const char *moved;
        const char *onto;
        const char *before;
        const char *after;
    };
    const Case cases[] = {
        {"taborder.ui", "phone", "name", "name mail phone save cancel",
            "phone name mail save cancel"},
        {"taborder.ui", "phoneLabel", "mailLabel", "name mail phone save cancel",
            "name phone mail save cancel"},
        {"taborder.ui", "cancel", "save", "name mail phone save cancel",
            "name mail phone cancel save"},
        {"box.ui", "third", "first", "first second third", "third first second"},
        {"grid.ui", "count", "name", "name count", "count name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.moved);
        Form user = load(c.file);
        const std::string defaults = fullDumpOf(*user.host);
        user.widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(user.widget.get()));
        ASSERT_EQ(tabOrder(user.widget.get()), c.before);
        QWidget *moved = user.child(c.moved);
        ASSERT_TRUE(
            user.host->dropIntoSlot(moved, positionIn(user.widget.get(), user.child(c.onto))));
        EXPECT_EQ(tabOrder(user.widget.get()), c.after);

        std::string difference;
        mergeLayouts(fullDumpOf(*user.host), defaults, difference);
        Form fresh = load(c.file);
        applyText(*fresh.host, difference);
        EXPECT_EQ(tabOrder(fresh.widget.get()), c.after) << difference;
        EXPECT_EQ(arrangement(fresh.widget.get()), arrangement(user.widget.get()));

        // The same move from a file that also holds every control's TabIndex:
        // at the places the form has them, which give no order, and
        // reversed, an order of the file's own, which holds.
        std::string ordered = difference;
        for (size_t at = ordered.find(",TabIndex\r\n"); at != std::string::npos;
             at = ordered.find(",TabIndex\r\n", at + 1)) {
            const size_t start = ordered.rfind("\r\n", at) + 2;
            ordered.erase(start, at + 11 - start);
            at = start - 1;
        }
        const std::string ownDump = fullDumpOf(*load(c.file).host);
        struct TabLine
        {
            std::string record; // BEGIN and Name lines
            long index;
        };
        std::vector<TabLine> lines;
        for (size_t at = ownDump.find(",TabIndex\r\n"); at != std::string::npos;
             at = ownDump.find(",TabIndex\r\n", at + 1)) {
            const size_t begin = ownDump.rfind("BEGIN ", at);
            const size_t name = ownDump.find("\r\n", begin) + 2;
            const size_t start = ownDump.rfind("\r\n", at) + 2;
            lines.push_back({ownDump.substr(begin, ownDump.find("\r\n", name) + 2 - begin),
                std::stol(ownDump.substr(start + 2, at - start - 3))});
        }
        std::vector<std::string> reversed;
        for (size_t from = 0, to = 0; to != std::string::npos; from = to + 1) {
            to = std::string_view(c.before).find(' ', from);
            reversed.insert(reversed.begin(), std::string(c.before).substr(from, to - from));
        }
        std::string reversedOrder;
        for (const std::string &name : reversed)
            reversedOrder += (reversedOrder.empty() ? "" : " ") + name;
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(reverse ? "reversed" : "at their places");
            std::string tabIndexes;
            for (const TabLine &l : lines)
                tabIndexes += l.record + "\"\",Tag\r\n\" "
                    + std::to_string(reverse ? long(lines.size()) - 1 - l.index : l.index)
                    + " \",TabIndex\r\nEND_CONTROL\r\n";
            Form own = load(c.file);
            applyText(*own.host, ordered + tabIndexes);
            EXPECT_EQ(arrangement(own.widget.get()), arrangement(user.widget.get()));
            EXPECT_EQ(tabOrder(own.widget.get()), reverse ? reversedOrder : c.after)
                << ordered + tabIndexes;
        }
    }
}

// A file's TabIndex values give the Tab order they were saved from, all at
// once: a control the file leaves out (its place never changed) keeps its
// place while the others move round it, whatever the order of the records.
// Hostile values still give one order: two asking for one place, one past
// the end.
TEST(QtLayouts, AFilesTabIndexesGiveTheOrderTheyWereSavedFrom)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, int>> records;
        const char *order;
        const char *untabbed = nullptr; // built out of the chain; the file's TabStop takes it in
    };
    const Case cases[] = {
        {"reversed round a kept middle", {{"name", 4}, {"mail", 3}, {"save", 1}, {"cancel", 0}},
            "cancel save phone mail name"},
        {"the same, records the other way", {{"cancel", 0}, {"save", 1}, {"mail", 3}, {"name", 4}},
            "cancel save phone mail name"},
        {"the first to the end",
            {{"name", 4}, {"mail", 0}, {"phone", 1}, {"save", 2}, {"cancel", 3}},
            "mail phone save cancel name"},
        {"two swapped", {{"mail", 3}, {"save", 1}}, "name save phone mail cancel"},
        {"two asking for one place", {{"cancel", 0}, {"phone", 0}}, "cancel phone name mail save"},
        {"past the end", {{"name", 99}}, "mail phone save cancel name"},
        // TabStop is written after TabIndex: the order is made once both are read.
        {"taken into the chain by a later line", {{"cancel", 0}}, "cancel name mail phone save",
            "cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form f = load("taborder.ui");
        if (c.untabbed) {
            f.child(c.untabbed)->setFocusPolicy(Qt::NoFocus);
            f.host->rescan();
        }
        const std::string dump = fullDumpOf(*f.host);
        std::string layout = dump.substr(0, dump.find("\r\n") + 2);
        for (const auto &[control, index] : c.records) {
            layout += std::string("BEGIN ") + control + "\r\n" + control
                + ",Name\r\n\"\",Tag\r\n\" " + std::to_string(index) + " \",TabIndex\r\n";
            if (c.untabbed && std::string_view(control) == c.untabbed)
                layout += "\"True\",TabStop\r\n";
            layout += "END_CONTROL\r\n";
        }
        applyText(*f.host, layout);
        EXPECT_EQ(tabOrder(f.widget.get()), c.order) << layout;
    }
}

// The same with controls whose focus goes to a widget inside them (spin
// boxes, an editable combo box), which the chain passes between controls,
// and with a tab strip whose page holds controls of the chain: each lands
// where its TabIndex says, the inner widgets going with their control.
TEST(QtLayouts, AFilesTabIndexesOrderCompoundControls)
{
    struct Case
    {
        const char *name;
        const char *file;
        std::vector<std::pair<const char *, int>> records;
        const char *order;
        int heldShift = 0; // how far a held control reads back from its record
    };
    const Case cases[] = {
        {"reversed", "taborder-compound.ui",
            {{"order", 0}, {"price", 1}, {"unit", 2}, {"count", 3}, {"item", 4}},
            "order price unit count item"},
        {"inner focus first", "taborder-compound.ui", {{"unit", 0}, {"count", 1}},
            "unit count item price order"},
        {"past a tab strip's page", "taborder-pages.ui", {{"order", 0}, {"unit", 1}},
            "order unit item pages note count"},
        // A page's control cannot come before its tab strip, which holds it:
        // the strip comes first with it, and no control leaves the ring.
        {"a page's control first", "taborder-pages.ui", {{"note", 0}},
            "pages note item count unit order", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form f = load(c.file);
        const std::string dump = fullDumpOf(*f.host);
        std::string layout = dump.substr(0, dump.find("\r\n") + 2);
        for (const auto &[control, index] : c.records)
            layout += std::string("BEGIN ") + control + "\r\n" + control
                + ",Name\r\n\"\",Tag\r\n\" " + std::to_string(index)
                + " \",TabIndex\r\nEND_CONTROL\r\n";
        applyText(*f.host, layout);
        EXPECT_EQ(tabOrder(f.widget.get()), c.order) << layout;
        // And each reads back the place it was given (after its holder).
        for (const auto &[control, index] : c.records) {
            auto tabIndex = f.control(control).getProperty("TabIndex");
            ASSERT_TRUE(tabIndex);
            EXPECT_EQ(tabIndex->asInteger(), index + c.heldShift) << control;
        }
    }
}

// A grid's current cell comes back from a file that also grows the grid to
// hold it: the file writes Col and Row before Cols and Rows.
TEST(QtLayouts, AGridsCurrentCellComesBackPastTheBuiltSize)
{
    struct Case
    {
        const char *name;
        int rows, columns, row, column;
    };
    const Case cases[] = {
        {"past both", 5, 4, 4, 3},
        {"past the columns only", 2, 6, 1, 5},
        {"inside the built size", 2, 2, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form user = load("celltable.ui");
        const std::string defaults = fullDumpOf(*user.host);
        HostControl &grid = user.control("codecs");
        ASSERT_TRUE(grid.setProperty("Rows", P::integer(c.rows)));
        ASSERT_TRUE(grid.setProperty("Cols", P::integer(c.columns)));
        ASSERT_TRUE(grid.setProperty("Row", P::integer(c.row)));
        ASSERT_TRUE(grid.setProperty("Col", P::integer(c.column)));
        std::string difference;
        mergeLayouts(fullDumpOf(*user.host), defaults, difference);
        ASSERT_LT(difference.find(",Col\r\n"), difference.find(",Cols\r\n")) << difference;

        Form fresh = load("celltable.ui");
        applyText(*fresh.host, difference);
        auto *table = fresh.widget->findChild<QTableWidget *>("codecs");
        EXPECT_EQ(table->rowCount(), c.rows);
        EXPECT_EQ(table->columnCount(), c.columns);
        EXPECT_EQ(table->currentRow(), c.row) << difference;
        EXPECT_EQ(table->currentColumn(), c.column) << difference;
    }
}

// Lines equal to the defaults change no Tab order, whatever else the file
// holds: the order still follows the file's moves. Such lines come from
// hand-written files and from saves that compared an edited Text's record
// line by line.
TEST(QtLayouts, LinesEqualToTheDefaultsKeepTheTabOrder)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> atTheirPlaces; // TabIndex lines equal to the defaults
        const char *order;
    };
    const Case cases[] = {
        {"none", {}, "phone name mail save cancel"},
        {"the edited control's", {"name"}, "phone name mail save cancel"},
        {"the moved control's neighbours", {"mail", "save"}, "phone name mail save cancel"},
        {"every control's", {"name", "mail", "phone", "save", "cancel"},
            "phone name mail save cancel"},
    };
    Form built = load("taborder.ui");
    Form user = load("taborder.ui");
    user.widget->show();
    user.host->keepAsBuilt();
    const std::string defaults = fullDumpOf(user.host->asBuilt());
    ASSERT_TRUE(user.host->find("name")->setProperty("Text", PropertyValue::text("*edited")));
    ASSERT_TRUE(user.host->dropIntoSlot(
        user.child("phone"), positionIn(user.widget.get(), user.child("name"))));
    ASSERT_EQ(tabOrder(user.widget.get()), "phone name mail save cancel");
    // Compared line by line, the edited Text's record keeps the lines after it.
    std::string difference;
    mergeLayouts(fullDumpOf(user.host->asDesigned()), defaults, difference);
    ASSERT_NE(difference.find("\"True\",Visible"), std::string::npos) << difference;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = difference;
        for (const char *control : c.atTheirPlaces)
            file += std::string("BEGIN ") + control + "\r\n" + control + ",Name\r\n\"\",Tag\r\n\" "
                + std::to_string(built.control(control).getProperty("TabIndex")->asInteger())
                + " \",TabIndex\r\nEND_CONTROL\r\n";
        Form fresh = load("taborder.ui");
        fresh.widget->show();
        applyText(*fresh.host, file);
        EXPECT_EQ(tabOrder(fresh.widget.get()), c.order) << file;
        EXPECT_EQ(arrangement(fresh.widget.get()), arrangement(user.widget.get()));
    }
}
