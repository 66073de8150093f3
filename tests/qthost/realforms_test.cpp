/*
 * Runs the Qt form adapter over real widget trees and checks which controls it lists, in what
 * order and under which names, and how setting a property reaches the widget or action underneath.
 * Forms come from a .ui fixture or are built in code, and a QtHostForm is then wrapped round the
 * raw pointer. The form keeps its owner in the test, declared before the host so that it is
 * destroyed after it. Layout text is dumped, merged against the untouched dump and applied to a
 * second form to show what a saved layout carries.
 */
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "layout/saveengine.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace morvane;
using P = PropertyValue;

// What real Qt forms hold besides laid-out widgets: menus and actions, widgets
// made without a name, promoted classes the program cannot build, empty grids.

namespace {

// The data folder macro is a string literal, joined to "/layouts/" when compiling. The check is an
// EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function that
// returns one, so after a failed load the null form is still returned.
std::unique_ptr<QWidget> loadFixture(const char *file)
{
    QString error;
    std::unique_ptr<QWidget> form(
        loadUiForm(QString(MORVANE_TEST_DATA "/layouts/") + file, nullptr, &error));
    EXPECT_TRUE(form) << error.toStdString();
    return form;
}

// Names are listed in the adapter's own index order, which the tests compare as strictly as the
// names themselves.
std::vector<std::string> controlNames(QtHostForm &host)
{
    std::vector<std::string> names;
    for (int i = 0; i < host.controlCount(); ++i)
        names.push_back(host.controlAt(i).value()->controlName());
    return names;
}

// The count is clamped to the list, so asking for too many gives the whole list instead of an
// iterator before its start: 9 of 14 names start at index 5, 9 of 4 names at index 0.
std::vector<std::string> lastNames(QtHostForm &host, size_t n)
{
    const auto names = controlNames(host);
    return {names.end() - std::ptrdiff_t(std::min(n, names.size())), names.end()};
}

void applyToRealForm(QtHostForm &host, const std::string &layout)
{
    DesignState state;
    // This is an index, not a count: 14 controls give 13, and it must be taken before the layout
    // is applied.
    state.lastControlIndex = host.controlCount() - 1;
    applyLayout(host, layout, state, [](std::string_view) { return std::nullopt; });
}

// findChild searches the whole tree below the form, so it does not matter whether the window or a
// menu is the action's parent.
QAction *action(QWidget *form, const char *name)
{
    auto *a = form->findChild<QAction *>(name);
    EXPECT_TRUE(a) << name;
    return a;
}

// A form made in code, as many hosts make theirs: nothing named but one field.
std::unique_ptr<QWidget> codeForm()
{
    auto form = std::make_unique<QWidget>();
    auto *rows = new QFormLayout(form.get());
    auto *name = new QLineEdit;
    name->setObjectName("name");
    // addRow with a text makes the label itself. That label has no name of its own, which is what
    // the expected name_Label and Widget_LineEdit1_Label are about.
    rows->addRow("Name:", name);
    rows->addRow("City:", new QLineEdit);
    auto *options = new QGroupBox("Options");
    auto *optionRow = new QHBoxLayout(options);
    // Adding the boxes to this layout makes the group box their parent, hence the prefix
    // Widget_GroupBox1_ in their expected names.
    optionRow->addWidget(new QCheckBox("Active"));
    optionRow->addWidget(new QCheckBox("Archived"));
    rows->addRow(options);
    rows->addRow("Count:", new QSpinBox);
    auto *notes = new QScrollArea;
    notes->setWidget(new QLabel("Notes"));
    rows->addRow(notes);
    // The button box creates its two buttons itself, so the test never holds pointers to them.
    rows->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    return form;
}

} // namespace

TEST(QtRealForms, MenusAndActionsFollowTheWidgetsInMenuOrder)
{
    auto form = loadFixture("mainwindow.ui");
    QtHostForm host(form.get());
    // Each menu before its items; the separator is none; then the toolbar's own action.
    EXPECT_EQ(lastNames(host, 9),
        (std::vector<std::string> {"menuFile", "actionOpen", "actionSave", "menuRecent",
            "actionLast", "actionQuit", "menuView", "actionStatusBar", "actionRefresh"}));

    struct Case
    {
        const char *control;
        const char *property;
        P value;
    };
    const Case cases[] = {
        {"menuFile", "Caption", P::text("&File")},
        {"menuFile", "Visible", P::boolean(true)},
        {"menuFile", "Enabled", P::boolean(true)},
        {"menuRecent", "Caption", P::text("&Recent")},
        {"actionOpen", "Caption", P::text("&Open...")},
        {"actionOpen", "Name", P::text("actionOpen")},
        {"actionOpen", "Tag", P::text("")},
        {"actionOpen", "Checked", P::boolean(false)},
        {"actionStatusBar", "Checked", P::boolean(true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + "." + c.property);
        auto v = host.find(c.control)->getProperty(c.property);
        // Stops before the value is read, since a refused property holds an error and no value.
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, c.value);
    }
    // Nothing of a widget's: no place, no colour, no check mark on a menu.
    for (const char *property : {"Left", "Width", "BackColor", "FontName", "TabIndex"}) {
        SCOPED_TRACE(property);
        // The property must be refused outright. A zero or an empty text would look like a real
        // value and could end up in a dump.
        EXPECT_EQ(host.find("actionOpen")->getProperty(property).error(), errors::noSuchProperty());
    }
    EXPECT_EQ(host.find("menuFile")->getProperty("Checked").error(), errors::noSuchProperty());
    EXPECT_EQ(host.find("actionOpen")->moveControl(100, 100).error(), errors::noSuchProperty());
}

// Captions and visibility are kept in the layout file; Enabled and Checked are
// changed live only, as a widget's Enabled is (the file has no label for them).
TEST(QtRealForms, AMenuItemRenamedIsSavedAndComesBackOnAFreshForm)
{
    auto form = loadFixture("mainwindow.ui");
    QtHostForm host(form.get());
    // Taken before the first change, because mergeLayouts keeps only what differs from this text.
    const std::string defaults = fullDumpOf(host);
    ASSERT_TRUE(host.find("actionOpen")->setProperty("Caption", P::text("&Open order...")));
    ASSERT_TRUE(host.find("menuRecent")->setProperty("Caption", P::text("Recent &files")));
    ASSERT_TRUE(host.find("menuView")->setProperty("Visible", P::boolean(false)));
    ASSERT_TRUE(host.find("actionQuit")->setProperty("Enabled", P::boolean(false)));
    ASSERT_TRUE(host.find("actionStatusBar")->setProperty("Checked", P::boolean(false)));
    EXPECT_FALSE(action(form.get(), "actionQuit")->isEnabled());
    EXPECT_FALSE(action(form.get(), "actionStatusBar")->isChecked());

    std::string difference;
    // One changed property brings the control's whole block: only the caption of actionOpen was
    // set, yet its Name and Tag lines are expected too.
    mergeLayouts(fullDumpOf(host), defaults, difference);
    EXPECT_NE(difference.find("\r\nBEGIN actionOpen\r\nactionOpen,Name\r\n\"\",Tag\r\n"
                              "\"&Open order...\",Caption\r\nEND_CONTROL\r\n"),
        std::string::npos)
        << difference;

    auto fresh = loadFixture("mainwindow.ui");
    QtHostForm freshHost(fresh.get());
    applyToRealForm(freshHost, difference);
    EXPECT_EQ(action(fresh.get(), "actionOpen")->text(), "&Open order...");
    EXPECT_EQ(fresh->findChild<QMenu *>("menuRecent")->title(), "Recent &files");
    // A menu's own isVisible tells whether it is popped up. Whether it is offered in the menu bar
    // is a matter of its menuAction.
    EXPECT_FALSE(fresh->findChild<QMenu *>("menuView")->menuAction()->isVisible());
    // The dumps agree although actionQuit is disabled and actionStatusBar unchecked on the first
    // form only, as neither state is written to a dump.
    EXPECT_EQ(fullDumpOf(freshHost), fullDumpOf(host));

    // Unloading the form puts the menus back as designed.
    ASSERT_TRUE(host.unloadForm());
    EXPECT_EQ(action(form.get(), "actionOpen")->text(), "&Open...");
    EXPECT_TRUE(form->findChild<QMenu *>("menuView")->menuAction()->isVisible());
    // Enabled and Checked must come back as well, although no dump could supply them.
    EXPECT_TRUE(action(form.get(), "actionQuit")->isEnabled());
    EXPECT_TRUE(action(form.get(), "actionStatusBar")->isChecked());
}

TEST(QtRealForms, AnActionThatCannotBeCheckedRefusesACheck)
{
    auto form = loadFixture("mainwindow.ui");
    QtHostForm host(form.get());
    EXPECT_EQ(host.find("actionSave")->setProperty("Checked", P::boolean(true)).error(),
        errors::invalidValue());
    EXPECT_FALSE(action(form.get(), "actionSave")->isChecked());
    // Only a true value is refused. False already describes such an action, so setting it succeeds
    // and changes nothing.
    EXPECT_TRUE(host.find("actionSave")->setProperty("Checked", P::boolean(false)));
}

TEST(QtRealForms, UnnamedWidgetsTheHostPlacedAreNamedAlikeOnEveryRun)
{
    // Numbers count per class within the parent, and named widgets take none: the field called
    // name is skipped, so the second line edit is LineEdit1. A label is named after its field and
    // listed before it.
    const std::vector<std::string> expected = {"name_Label", "name", "Widget_LineEdit1_Label",
        "Widget_LineEdit1", "Widget_GroupBox1", "Widget_GroupBox1_CheckBox1",
        "Widget_GroupBox1_CheckBox2", "Widget_SpinBox1_Label", "Widget_SpinBox1",
        "Widget_ScrollArea1", "Widget_ScrollArea1_Label1", "Widget_DialogButtonBox1",
        "Widget_DialogButtonBox1_Ok", "Widget_DialogButtonBox1_Cancel"};
    // The second run uses a new form in the same process, so a counter that lived on between hosts
    // would show up as higher numbers.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto form = codeForm();
        QtHostForm host(form.get());
        EXPECT_EQ(controlNames(host), expected);
        // The form has no object name either, so its class name without the Q stands in, and the
        // defaults file is named from that.
        EXPECT_EQ(host.formName(), "Widget");
        EXPECT_EQ(host.getProperty("Name").value(), P::text("Widget"));
        EXPECT_EQ(SaveEngine::defaultsFileOf(host, "Widget").value(), "Widget.def");
        // The inner parts of Qt's own widgets keep their names; a button
        // box's buttons are named after the box and their standard button.
        EXPECT_EQ(form->findChild<QSpinBox *>()->findChild<QLineEdit *>()->objectName(),
            "qt_spinbox_lineedit");
        for (auto *button : form->findChild<QDialogButtonBox *>()->buttons())
            EXPECT_TRUE(button->objectName().startsWith("Widget_DialogButtonBox1_"));
    }
}

TEST(QtRealForms, UnnamedMenusAndItemsAreNamedAfterTheirMenu)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel("Orders"));
    QMenu *file = window.menuBar()->addMenu("&File");
    file->addAction("&Open");
    file->addSeparator();
    file->addMenu("&Recent")->addAction("orders.db");
    QtHostForm host(&window);
    // Menus and actions are counted apart under their parent, and the separator takes no number:
    // below Menu1, Open is Action1 and Recent is Menu1 again, with its own Action1 inside.
    EXPECT_EQ(controlNames(host),
        (std::vector<std::string> {"MainWindow_Label1", "MainWindow_MenuBar1",
            "MainWindow_MenuBar1_Menu1", "MainWindow_MenuBar1_Menu1_Action1",
            "MainWindow_MenuBar1_Menu1_Menu1", "MainWindow_MenuBar1_Menu1_Menu1_Action1"}));
    EXPECT_EQ(host.find("MainWindow_MenuBar1_Menu1_Menu1")->getProperty("Caption").value(),
        P::text("&Recent"));
}

TEST(QtRealForms, APromotedWidgetOnAPlainBaseIsAControlWithItsBasesProperties)
{
    auto form = loadFixture("mainwindow.ui");
    QtHostForm host(form.get());
    const auto names = controlNames(host);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
        (std::vector<std::string> {"chart", "chartTitle", "lines", "menubar", "toolBar"}));
    HostControl &chart = *host.find("chart");
    EXPECT_GT(chart.getProperty("Height").value().asInteger(), 0);
    ASSERT_TRUE(chart.setProperty("Visible", P::boolean(false)));
    // isHidden is asked because the form is never shown: isVisible would be false even without the
    // change.
    EXPECT_TRUE(form->findChild<QWidget *>("chart")->isHidden());
    // A plain QWidget has no text to show, so there is nothing for Caption to read.
    EXPECT_EQ(chart.getProperty("Caption").error(), errors::noSuchProperty());
}

// A grid without rows reads its first column's value as empty and takes that
// value (which a layout file gives back as 0) from its own dump.
TEST(QtRealForms, AnEmptyGridTakesItsOwnDump)
{
    auto form = loadFixture("mainwindow.ui");
    QtHostForm host(form.get());
    HostControl &grid = *host.find("lines");
    const std::string dump = fullDumpOf(host);
    EXPECT_NE(dump.find("\"\",Columns(Cycle)"), std::string::npos);
    EXPECT_TRUE(grid.setIndexed("Columns", 0, P::integer(0)));
    EXPECT_TRUE(grid.setIndexed("Columns", 0, P::text("")));
    // Zero and the empty text are accepted because they match what an empty grid already reads.
    // Real text has no row to go into and is refused, and the accepted writes must not add a row
    // either.
    EXPECT_EQ(grid.setIndexed("Columns", 0, P::text("Pens")).error(), errors::invalidValue());
    EXPECT_EQ(form->findChild<QTableWidget *>("lines")->rowCount(), 0);
    applyToRealForm(host, dump);
    // Applying a form's own dump must change nothing, the empty grid's line included.
    EXPECT_EQ(fullDumpOf(host), dump);
}
