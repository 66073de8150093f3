// The designer window driven headless by its controls' names.
#include "designer/designerwindow.h"
#include "designerdriver.h"

#include "activation/kivrun.h"
#include "designer/designer.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "support/memoryhost.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace morvane {
namespace {

using testing::MemoryControl;
using testing::MemoryForm;
using testing::PropertyMap;
using P = PropertyValue;

// These texts are compared with the window's messages as whole strings, so a change of one letter
// or comma on either side fails the tests that use them. This one appears on a click on a row that
// holds no property.
const std::string NotValid
    = "Sorry, this property is not valid for this control, therefore you can not change it";
// Expected when a value chosen or typed in the dropdown editor cannot be written to the control.
const std::string DropdownRefused = "An error occured trying to set property, either not a valid "
                                    "selection or can not be set at Run Time.";
// The counterpart for the line editor, expected when its text does not suit the property, such as
// "abc" for Left.
const std::string TextRefused
    = "An error occured trying to set property, be sure you made a valid selection.";

// Adds a text box with one property for each kind of row the tests click: colour, dropdown,
// number, picture and plain text. The control is returned by reference so that a test can chain
// further declarations or declare a property anew, as with a read-only Enabled. BackColor must
// stay the first row and Visible the last, since the tests take them as the ends of the valid
// rows.
MemoryControl &addTextBox(MemoryForm &form, const std::string &name)
{
    return form.add(name)
        .declare("BackColor", P::integer(0xFFFFFF))
        .declare("DataField", P::text("Customer"))
        .declare("DragMode", P::integer(1))
        .declare("Enabled", P::boolean(true))
        .declare("Left", P::integer(120))
        .declare("Picture", P::object(P::integer(0)))
        .declare("ScrollBars", P::integer(0))
        .declare("Text", P::text("Smith"))
        .declare("Visible", P::boolean(true));
}

// A window on a form in a fresh working directory that already holds the
// form's defaults file, so the window stays open.
struct WindowTest : ::testing::Test, testing::DesignerDriver
{
    QTemporaryDir dir;
    // Taken while the fixture is constructed, before SetUp changes the directory, so TearDown can
    // go back to it.
    std::filesystem::path previous = std::filesystem::current_path();
    MemoryForm form {"Orders"};

    void SetUp() override
    {
        // Every relative name used from here on, such as Orders.def, orders.db or Morvane.FRM, now
        // falls in the temporary directory and cannot touch another test's files.
        std::filesystem::current_path(dir.path().toStdString());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a window is opened.
        std::ofstream("Orders.def") << " 0 \r\n";
        // The state only points at the form, and both values have to be in place before open(),
        // which loads the window from them.
        state.targetForm = &form;
        state.baseName = "Orders";
    }
    void TearDown() override
    {
        // The window comes from the base class, whose members outlive those declared here. Without
        // this reset it would still exist while the form it works on is already destroyed.
        window.reset();
        // The directory is left before QTemporaryDir removes it, as some platforms refuse to
        // delete a process's current directory.
        std::filesystem::current_path(previous);
    }
};

// Pins the object names the other tests look controls up by, along with captions, initial
// visibility and positions. Expected positions are given in twips and pass through the window's
// own conversion, so they hold at whatever resolution the test runs.
TEST_F(WindowTest, ControlsCarryTheirNamesTextsStartStatesAndTwipsGeometry)
{
    addTextBox(form, "Text1");
    open();
    auto *tab = child<QTabWidget>("SSTab1");
    ASSERT_EQ(tab->count(), 5);
    EXPECT_EQ(tab->tabText(0), "Colors");
    EXPECT_EQ(tab->tabText(4), "Tools");
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_EQ(window->objectName(), "prop");
    EXPECT_EQ(window->windowTitle(), "Morvane");

    auto px = [](int twips) { return DesignerWindow::twipsToPixels(twips); };
    // The window's least size is its design size (taller by what taller tabs
    // need); there the bottom strip sits at its twips from the window's
    // corner, moved down by that.
    window->resize(window->minimumSize());
    EXPECT_EQ(window->width(), px(6615));
    const int taller = window->height() - px(4500);
    EXPECT_GE(taller, 0);
    EXPECT_EQ(child<QPushButton>("SSPanel8")->geometry(),
        QRect(px(4560), px(3600) + taller, px(2010), px(435)));
    EXPECT_EQ(child<QPushButton>("SScanc")->text(), "Cancel ");
    EXPECT_EQ(child<QPushButton>("SSCommand1(0)")->text(), "Add  Shortcut");
    EXPECT_EQ(child<QLineEdit>("Text2(0)")->text(), "Text2");

    struct Start
    {
        const char *name;
        // Whether the control itself is left unhidden, regardless of whether its page is the one
        // being shown.
        bool visibleOnItsPage;
    } starts[] = {{"Label2", false}, {"kivpass", false}, {"ProgressBar1", false}, {"Label1", true},
        {"Text1", false}, {"Combo1", false}, {"Text2(0)", false}, {"SSPanel11(0)", false},
        {"SSPanel10", false}, {"ok", false}, {"Label7(1)", false}, {"SSPanel12(1)", true},
        {"CboAll", true}, {"Combo3", true}};
    for (const Start &s : starts) {
        QWidget *w = window->findChild<QWidget *>(QString::fromLatin1(s.name));
        ASSERT_NE(w, nullptr) << s.name;
        // isHidden() tells a control hidden on its own account from one that is merely on an
        // unselected page. isVisible() would be false for both, and the rows expecting true would
        // fail for controls on other tabs.
        EXPECT_EQ(!w->isHidden(), s.visibleOnItsPage) << s.name;
    }
    // Page controls sit at their twips from the page's corner, less the
    // tabs' own 300, their widths in proportion to the page's.
    const QWidget *restore = child<QPushButton>("SSPanel7");
    tab->setCurrentIndex(1);
    // The page's real width over the design width. With 15 twips to the pixel, 6615 twips are 441
    // pixels; on a page 430 pixels wide, the button's 6525 twips (435 pixels) shrink to about 424.
    // The tolerance of 1 below takes up rounding. Vertical positions are not scaled.
    const double scale = restore->parentWidget()->width() / double(px(6615));
    EXPECT_EQ(restore->y(), px(540 - 300));
    EXPECT_EQ(restore->height(), px(495));
    EXPECT_NEAR(restore->x(), px(45) * scale, 1);
    EXPECT_NEAR(restore->width(), px(6525) * scale, 1);
}

// A page is built when it is first shown: it comes up as it would have, had
// it been built with the window, its controls where they belong and Tab
// going from the tab strip into it; the control list is filled from the
// opening on, whatever page the window shows.
TEST_F(WindowTest, APageBuiltWhenFirstShownLooksAndTabsAsOneBuiltWithTheWindow)
{
    addTextBox(form, "Text1");
    addTextBox(form, "Text2");
    // The reference window, with all its pages built before loading. It shares state and prompts
    // with the driven window, and each control of the driven window is compared with its namesake
    // here.
    DesignerWindow built(state, prompts);
    built.buildAllPages();
    built.load();
    built.show();
    open();
    // Widths on a page follow the page's width, so both windows need the same size before their
    // geometry can be compared.
    built.resize(window->size());
    // Keyboard focus goes to the active window; without this the focus check at the end of the
    // loop would have no dependable focus widget.
    QApplication::setActiveWindow(window.get());
    // Two text boxes and the form itself, counted before any other page has been selected.
    EXPECT_EQ(window->findChild<QComboBox *>(QStringLiteral("CboAll"))->count(), 3);

    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    auto *builtTabs = built.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    // Starts at 1 because page 0 is already showing when the window opens.
    for (int i = 1; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        // A real click on the tab, so the page is built along the path a user would take, while
        // the reference window is simply switched by index.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        ASSERT_EQ(tabs->currentIndex(), i);
        builtTabs->setCurrentIndex(i);
        // Only the page's direct children are compared; the inner widgets of combo boxes and text
        // editors belong to Qt and need no names of their own.
        const QList<QWidget *> controls
            = builtTabs->widget(i)->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_FALSE(controls.empty());
        for (const QWidget *expected : controls) {
            const auto *w = tabs->widget(i)->findChild<QWidget *>(expected->objectName());
            ASSERT_NE(w, nullptr) << expected->objectName().toStdString();
            EXPECT_EQ(w->isVisible(), expected->isVisible()) << w->objectName().toStdString();
            EXPECT_EQ(w->geometry(), expected->geometry()) << w->objectName().toStdString();
            EXPECT_EQ(w->font(), expected->font()) << w->objectName().toStdString();
        }
        // Widgets created late join the end of the focus chain unless they are placed in it
        // deliberately. One Tab from the strip must therefore land on some control inside the page
        // just built.
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
        EXPECT_TRUE(tabs->widget(i)->isAncestorOf(QApplication::focusWidget()));
    }
}

// The state and the form are first filled with leftovers of an earlier session, so that each check
// below shows a value that loading changed rather than one that was right already.
TEST_F(WindowTest, LoadClearsModesTakesOffTheReminderAndListsTheControls)
{
    addTextBox(form, "Text1");
    // Given an index, this label counts as a control array, which makes it the one entry of Combo2
    // below; Text1, added without an index, is not listed there.
    form.add("Label1", 0)
        .declare("Caption", P::text("Customer"))
        .declare("Visible", P::boolean(false));
    // The reminder text wraps the real caption in parentheses; loading is expected to keep only
    // what stands between them, here "Orders".
    form.declare(
        "Caption", P::text("Move Controls Feature On - Remember to Lock and Save (Orders)"));
    state.moveModeOn = DesignState::True;
    state.resizeModeOn = DesignState::True;
    state.elementIndex = 4;
    open();
    EXPECT_EQ(state.moveModeOn, DesignState::False);
    EXPECT_EQ(state.resizeModeOn, DesignState::False);
    EXPECT_EQ(state.elementIndex, 0);
    // The position of the last control, counted from 0, so 1 for two controls.
    EXPECT_EQ(state.lastControlIndex, 1);
    EXPECT_EQ(state.startDirectory, std::filesystem::current_path().string());
    EXPECT_EQ(form.value("Caption"), P::text("Orders"));
    // addTextBox declared DragMode as 1; loading sets it back to 0.
    EXPECT_EQ(form.control(0).value("DragMode"), P::integer(0));
    EXPECT_EQ(child<QPushButton>("SSPanel12(1)")->text(),
        "Rebuild Default Properties File for Form:Orders");

    auto *selector = child<QComboBox>("CboAll");
    ASSERT_EQ(selector->count(), 3);
    // An entry is the name, the bracketed texts the control has (here its data field and its
    // text), a mark if it is invisible, and its position. The form follows the controls at the
    // next position, 2.
    EXPECT_EQ(selector->itemText(0), "Text1[Customer][Smith]  0");
    EXPECT_EQ(selector->itemText(1), "Label1[Customer] (Invisible)  1");
    EXPECT_EQ(selector->itemText(2), "Orders  2");
    auto *arrays = child<QComboBox>("Combo2");
    ASSERT_EQ(arrays->count(), 1);
    EXPECT_EQ(arrays->itemText(0), "Label1");
    EXPECT_EQ(child<QComboBox>("dbType")->itemText(1), "dbText");
}

// Parentheses alone must not be taken for the reminder. In "Orders) (draft" the closing one, at
// offset 6, comes before the opening one at 8, so cutting between them would give a negative
// length; "Orders (draft" has no closing one at all.
TEST_F(WindowTest, CaptionsWithoutAReminderStayAlone)
{
    for (const char *caption : {"Orders) (draft", "Orders (draft", "Orders"}) {
        SCOPED_TRACE(caption);
        form.declare("Caption", P::text(caption));
        // Each pass opens the window anew on the same form and state, with only the caption
        // changed.
        open();
        EXPECT_EQ(form.value("Caption"), P::text(caption));
    }
}

// The message comes even though nothing was edited, and a pending restore request is dropped, so
// it cannot act on a later opening.
TEST_F(WindowTest, CancelAlwaysShowsItsMessageAndCloses)
{
    addTextBox(form, "Text1");
    open();
    state.restoreRequest = RestoreDefaultRequest;
    click("SScanc");
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {"Changes have not been saved."});
    EXPECT_EQ(state.restoreRequest, "");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(WindowTest, TextBoxRowsAndTheEmptyRowsBelowThem)
{
    addTextBox(form, "Text1");
    open();
    showProperties();
    choose(0);
    EXPECT_EQ(grid()->item(0, 0)->text(), "BackColor");
    EXPECT_EQ(valueAt(rowOf("Enabled")), "True");
    // The driver's row numbers count from 1, with 0 meaning that no such row exists, while the
    // table's items count from 0; hence the minus 1. Column 0 holds the name, 1 the value and 2
    // the description.
    EXPECT_EQ(grid()->item(rowOf("Visible") - 1, 2)->text().left(39),
        "Indicates if this control is visible, n");
    const int last = rowOf("Visible");
    EXPECT_TRUE(window->rowValid(last));
    EXPECT_FALSE(window->rowValid(last + 1));
    EXPECT_EQ(window->rowType(rowOf("ScrollBars")), "Combo");
    // The grid keeps blank rows below the last property, so a user can click one; the click below
    // must give the message and open neither editor.
    EXPECT_GE(grid()->rowCount(), 99);

    clickRow(last + 1);
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {NotValid});
    EXPECT_FALSE(child<QLineEdit>("Text1")->isVisible());
    EXPECT_FALSE(child<QComboBox>("Combo1")->isVisible());
}

// Enter is the commit key in the line editor: the editor closes, the control takes the value and
// the grid row follows.
TEST_F(WindowTest, EnterInTheTextEditorCommitsWithoutALineBreak)
{
    addTextBox(form, "Text1");
    open();
    showProperties();
    choose(0);
    const int row = rowOf("Text");
    clickRow(row);
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "Smith");
    EXPECT_EQ(child<QPlainTextEdit>("Text2(1)")->toPlainText().left(22), "The current text value");
    editor->selectAll();
    QTest::keyClicks(editor, "Jones");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    // The control receives the text with an asterisk in front, whereas the grid shows it without.
    EXPECT_EQ(form.control(0).value("Text"), P::text("*Jones"));
    EXPECT_EQ(valueAt(row), "Jones");
    EXPECT_TRUE(prompts.messages().empty());

    // The description box swallows Enter too.
    auto *description = child<QPlainTextEdit>("Text2(1)");
    description->setFocus();
    QTest::keyClick(description, Qt::Key_Return);
    EXPECT_FALSE(description->toPlainText().contains(QLatin1Char('\n')));
    EXPECT_TRUE(grid()->hasFocus());
}

// One line editor serves all text rows, so clicking another row must first commit what it holds
// for the old row and only then load the new one.
TEST_F(WindowTest, ClickingAnotherRowCommitsTheOpenEditor)
{
    addTextBox(form, "Text1");
    open();
    showProperties();
    choose(0);
    clickRow(rowOf("Left"));
    auto *editor = child<QLineEdit>("Text1");
    editor->setText("abc");
    clickRow(rowOf("Text"));
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {TextRefused});
    // The refused text leaves both the control and its grid row at the old 120.
    EXPECT_EQ(form.control(0).value("Left"), P::integer(120));
    EXPECT_EQ(valueAt(rowOf("Left")), "120");

    // The Text row's editor is open now; a valid number for Left afterwards.
    ASSERT_TRUE(editor->isVisible());
    // Closes the Text row with its value unedited, so that the next click on Left starts from a
    // closed editor.
    QTest::keyClick(editor, Qt::Key_Return);
    clickRow(rowOf("Left"));
    editor->setText("480");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(form.control(0).value("Left"), P::integer(480));
    EXPECT_EQ(valueAt(rowOf("Left")), "480");
}

// Covers both ends of a dropdown commit: a choice from the list that is written, and a typed value
// that a read-only property refuses.
TEST_F(WindowTest, DropdownCommitsTheValueBeforeTheHyphen)
{
    addTextBox(form, "Text1").declare("Enabled", P::boolean(true), /*readOnly=*/true);
    open();
    showProperties();
    choose(0);
    const int row = rowOf("ScrollBars");
    clickRow(row);
    auto *combo = child<QComboBox>("Combo1");
    ASSERT_TRUE(combo->isVisible());
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), "4 - Automatic");
    combo->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
    // test sends it itself. Entry 2 is "1 - Horizontal": the part before the hyphen, 1, goes to
    // the control, and the row shows the whole entry.
    emit combo->activated(2);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(form.control(0).value("ScrollBars"), P::integer(1));
    EXPECT_EQ(valueAt(row), "1 - Horizontal");

    const int enabled = rowOf("Enabled");
    clickRow(enabled);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "False");
    combo->lineEdit()->selectAll();
    // Typed in lower case and confirmed with Enter, this takes the keyboard path. Enabled was
    // declared read-only, so the write fails, the message appears, the row keeps True and the
    // editor still closes.
    QTest::keyClicks(combo->lineEdit(), "false");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {DropdownRefused});
    EXPECT_EQ(valueAt(enabled), "True");
    EXPECT_FALSE(combo->isVisible());
}

// An empty optional stands for a cancelled dialog. Answers have to be queued before the click,
// because the dialog is asked for while the click is being handled.
TEST_F(WindowTest, CancelledDialogsChangeNothing)
{
    addTextBox(form, "Text1");
    open();
    showProperties();
    choose(0);
    const int color = rowOf("BackColor");
    prompts.answer(std::optional<std::uint32_t> {}); // cancelled
    clickRow(color);
    EXPECT_EQ(form.control(0).value("BackColor"), P::integer(0xFFFFFF));
    // The value appears in decimal and again as eight hex digits: 0xFFFFFF is 16777215, padded to
    // 00FFFFFF.
    EXPECT_EQ(valueAt(color), "16777215 &H00FFFFFF&");

    prompts.answer(std::optional<std::uint32_t> {255});
    clickRow(color);
    EXPECT_EQ(form.control(0).value("BackColor"), P::integer(255));
    EXPECT_EQ(valueAt(color), "255 &H000000FF&");

    prompts.answer(std::optional<std::string> {}); // file dialog cancelled
    clickRow(rowOf("Picture"));
    prompts.answer(std::optional<std::string> {"missing.bmp"});
    clickRow(rowOf("Picture"));
    // A single message for two clicks: the cancelled file dialog stays silent, and only the file
    // that cannot be loaded reports an error. The picture is unchanged after both.
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"Error: 481Invalid picture Sorry, can't be set at run time."});
    EXPECT_EQ(form.control(0).value("Picture"), P::object(P::integer(0)));
}

// A colour's value shows whole: swatch, number and &H...& form, also one
// longer than those the column was first fitted to.
TEST_F(WindowTest, ColourValuesShowWhole)
{
    addTextBox(form, "Text1");
    open();
    showProperties();
    choose(0);
    // As the style draws the cell: its text beside the swatch, within the
    // text margins, not elided.
    const auto fits = [&](int row) {
        const QTableWidgetItem *item = grid()->item(row - 1, 1);
        QStyleOptionViewItem option;
        option.initFrom(grid());
        option.font = grid()->font();
        option.text = item->text();
        option.icon = QIcon(item->data(Qt::DecorationRole).value<QPixmap>());
        option.decorationSize = item->data(Qt::DecorationRole).value<QPixmap>().size();
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        option.rect = QRect(0, 0, grid()->columnWidth(1), grid()->rowHeight(row - 1));
        // The style works out the space left for text once the swatch is placed, so the check
        // follows whatever style is in use instead of assuming pixel widths.
        const QRect text
            = grid()->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, grid());
        // Item views keep this margin on both sides of the text inside that rectangle, so it is
        // taken off twice below.
        const int margin
            = grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1;
        return QFontMetrics(option.font).horizontalAdvance(option.text)
            <= text.width() - 2 * margin;
    };
    const int back = rowOf("BackColor");
    ASSERT_EQ(valueAt(back), "16777215 &H00FFFFFF&");
    EXPECT_TRUE(fits(back));
    // 0x8000000F has its top bit set and must read as the unsigned 2147483663. That is two digits
    // more than 16777215, so a column fitted only to the first value would cut it off.
    prompts.answer(std::optional<std::uint32_t> {0x8000000F});
    clickRow(back);
    ASSERT_EQ(valueAt(back), "2147483663 &H8000000F&");
    EXPECT_TRUE(fits(back));
}

// The element index picks which column of the grid control the ColumnS(Cycle) rows describe. The
// buttons step it and refill the property grid at once, while typing changes the state immediately
// and refills the grid only when the box is left.
TEST_F(WindowTest, ElementIndexBoxAndButtons)
{
    PropertyMap column;
    column["Caption"].value = P::text("Item");
    PropertyMap second;
    second["Caption"].value = P::text("Qty");
    form.add("TDBGrid1").declare("AllowAddNew", P::boolean(true)).declareColumns({column, second});
    open();
    showProperties();
    choose(0);
    auto *box = child<QLineEdit>("Text2(0)");
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(child<QPushButton>("SSPanel11(2)")->isVisible());
    EXPECT_EQ(child<QPushButton>("SSPanel11(0)")->text(), "Increase Index");
    EXPECT_EQ(child<QLabel>("Label4(3)")->text(), "Index");
    EXPECT_EQ(valueAt(rowOf("ColumnS(Cycle).Caption")), "Item");

    click("SSPanel11(0)");
    EXPECT_EQ(state.elementIndex, 1);
    // Numbers put into the box by the buttons carry a leading blank in the place of a sign.
    EXPECT_EQ(box->text(), " 1");
    EXPECT_EQ(valueAt(rowOf("ColumnS(Cycle).Caption")), "Qty");
    click("SSPanel11(0)");
    // The index is now 2, past the two columns, so the row disappears; the driver returns 0 for
    // it.
    EXPECT_EQ(rowOf("ColumnS(Cycle).Caption"), 0);
    // Three steps down from 2 go to 1, 0 and 0 again: the button stops at zero.
    for (int i = 0; i < 3; ++i)
        click("SSPanel11(1)");
    EXPECT_EQ(state.elementIndex, 0);
    EXPECT_EQ(box->text(), " 0");

    box->setFocus();
    box->selectAll();
    // Typing, unlike the button, may go below zero. The row for column 0 is still listed until
    // Enter refills the grid for index -3, which has no column.
    QTest::keyClicks(box, "-3");
    EXPECT_EQ(state.elementIndex, -3);
    EXPECT_EQ(rowOf("AllowAddNew"), 1);
    EXPECT_NE(rowOf("ColumnS(Cycle).Caption"), 0);
    QTest::keyClick(box, Qt::Key_Return); // leaves the box: the grid is filled again
    EXPECT_EQ(rowOf("ColumnS(Cycle).Caption"), 0);
    // Typed text is rounded to a whole number, text without a number counts as 0, and large values
    // are held at 32767, the top of a signed 16-bit integer.
    box->setText("1.6");
    EXPECT_EQ(state.elementIndex, 2);
    box->setText("abc");
    EXPECT_EQ(state.elementIndex, 0);
    box->setText("99999");
    EXPECT_EQ(state.elementIndex, 32767);
}

// Mended: the selector reaches controls past position 99.
TEST_F(WindowTest, SelectorAddressesEveryControl)
{
    // Positions 0 to 119 are labels and 120 is the form, so both choices below need all three
    // digits of the position. WindowState is a row that only the form is expected to have.
    for (int i = 0; i < 120; ++i)
        form.add("Label" + std::to_string(i)).declare("Caption", P::text("L" + std::to_string(i)));
    open();
    showProperties();
    choose(110);
    EXPECT_EQ(state.selectedControlIndex, 110);
    EXPECT_EQ(valueAt(rowOf("Caption")), "L110");
    choose(120);
    EXPECT_EQ(state.selectedControlIndex, 120);
    EXPECT_NE(rowOf("WindowState"), 0);
}

// A form of many controls and a status caption in rich text, as a main
// window has: the list shows the caption's words on one line and scrolls
// within a part of the screen.
TEST_F(WindowTest, SelectorShowsPlainTextInAListOfBoundedHeight)
{
    // Tags are dropped and the line break becomes a blank, whereas the lone "<" in the next
    // caption is not markup and must survive.
    form.add("statusCaption")
        .declare("Caption", P::text("<b>Ready</b>\nLine 4"))
        .declare("Visible", P::boolean(true));
    form.add("price").declare("Caption", P::text("a < b")).declare("Visible", P::boolean(true));
    for (int i = 0; i < 300; ++i)
        form.add("Label" + std::to_string(i)).declare("Caption", P::text("L" + std::to_string(i)));
    open();
    showProperties();
    auto *selector = child<QComboBox>("CboAll");
    EXPECT_EQ(selector->itemText(0), "statusCaption[Ready Line 4]  0");
    EXPECT_EQ(selector->itemText(1), "price[a < b]  1");
    selector->showPopup();
    QWidget *popup = selector->view()->window();
    ASSERT_TRUE(popup->isVisible());
    // The list has 303 entries, the form included, yet the popup must stay lower than 25 rows.
    EXPECT_LT(popup->height(), selector->view()->sizeHintForRow(0) * 25);
    selector->hidePopup();
    choose(0);
    EXPECT_EQ(state.selectedControlIndex, 0);
}

// Adds a real SQLite file in the temporary directory, a data control at position 0 that points to
// it, and a text box at position 1 bound to that data control.
struct DatabaseTest : WindowTest
{
    void SetUp() override
    {
        // Has to run first, since it changes the working directory in which orders.db is then
        // created.
        WindowTest::SetUp();
        {
            // The connection and the query live in their own block because removeDatabase()
            // requires that no object using the connection is left.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "designer-test");
            db.setDatabaseName("orders.db");
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(
                q.exec("CREATE TABLE Orders (Customer TEXT, Item TEXT, \"Ship-Date\" TEXT)"));
            ASSERT_TRUE(q.exec("CREATE TABLE Customers (Name TEXT)"));
        }
        QSqlDatabase::removeDatabase("designer-test");
        form.add("Data1")
            .declare("DatabaseName", P::text("orders.db"))
            .declare("RecordSource", P::text("Orders"));
        addTextBox(form, "Text1").declare("DataSource", P::text("Data1"));
    }
};

// DataField offers the columns of the data control's table, RecordSource the tables of its
// database, and DataSource the data controls on the form.
TEST_F(DatabaseTest, DataFieldAndRecordSourceListTheDatabase)
{
    open();
    showProperties();
    choose(1);
    const int field = rowOf("DataField");
    clickRow(field);
    auto *combo = child<QComboBox>("Combo1");
    ASSERT_TRUE(combo->isVisible());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Ship-Date");
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    // The text before the hyphen is written.
    EXPECT_EQ(form.control(1).value("DataField"), P::text("Ship"));

    choose(0);
    clickRow(rowOf("RecordSource"));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Customers");
    // Enter closes the RecordSource editor with its value as it stands before another control is
    // chosen.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);

    choose(1);
    clickRow(rowOf("DataSource"));
    EXPECT_EQ(combo->itemText(0), "Data1");
}

TEST_F(DatabaseTest, DataBaseNameTakesTheChosenFile)
{
    open();
    showProperties();
    choose(0);
    // The row is spelled DataBaseName and the control's property DatabaseName; the row still has
    // to be found and its value written to that property.
    const int row = rowOf("DataBaseName");
    ASSERT_NE(row, 0);
    prompts.answer(std::optional<std::string> {}); // cancelled: nothing changes
    clickRow(row);
    EXPECT_EQ(form.control(0).value("DatabaseName"), P::text("orders.db"));
    prompts.answer(std::optional<std::string> {"archive.db"});
    clickRow(row);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, "orders.db"); // preset with the current value
    EXPECT_EQ(form.control(0).value("DatabaseName"), P::text("archive.db"));
    EXPECT_EQ(state.currentDatabase, "archive.db");
    EXPECT_EQ(valueAt(row), "archive.db");
    // Choosing a file must leave the process in the start directory, on which the other relative
    // names depend.
    EXPECT_EQ(std::filesystem::current_path().string(), state.startDirectory);
}

TEST_F(WindowTest, FontRowListsTheSystemFonts)
{
    addTextBox(form, "Text1").declare("Font", P::object(P::text("MS Sans Serif")));
    open();
    showProperties();
    choose(0);
    clickRow(rowOf("Font"));
    auto *combo = child<QComboBox>("Combo1");
    ASSERT_TRUE(combo->isVisible());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, QFontDatabase::families());
    // The dropdown is editable, so it can show the control's present font even when the system has
    // no such family in its list.
    EXPECT_EQ(combo->currentText(), "MS Sans Serif");
}

// The state's database and table are overwritten after opening and before the text box is chosen,
// so the field list is looked up with the faulty names. Each failure must show its message and
// leave the dropdown closed.
TEST_F(DatabaseTest, AMissingTableOrDatabaseShowsTheError)
{
    struct Case
    {
        const char *database, *table, *message;
    } cases[] = {
        {"orders.db", "Missing",
            "Error: 3265Item not found in this collection. Sorry, can't be set at run time."},
        // A table name is a value, never SQL: nothing is run, nothing is dropped.
        {"orders.db", "Orders'); DROP TABLE Orders; --",
            "Error: 3265Item not found in this collection. Sorry, can't be set at run time."},
        {"nothere.db", "Orders",
            "Error: 3024Couldn't find file 'nothere.db'. Sorry, can't be set at run time."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // The prompts outlive each window, so earlier messages are cleared to let every pass
        // expect exactly one.
        prompts.clear();
        open();
        showProperties();
        state.currentDatabase = c.database;
        state.currentRecordSource = c.table;
        choose(1);
        clickRow(rowOf("DataField"));
        EXPECT_EQ(prompts.messages(), std::vector<std::string> {c.message});
        EXPECT_FALSE(child<QComboBox>("Combo1")->isVisible());
    }
    // Opening again takes the names from the data control once more, and the three columns show
    // that the table is still there after the cases above.
    open();
    showProperties();
    choose(1);
    clickRow(rowOf("DataField"));
    EXPECT_EQ(child<QComboBox>("Combo1")->count(), 3);
}

// Goes through the public entry point, which uses the shared designer state and prompts instead of
// the fixture's window.
TEST_F(WindowTest, ShowRunsTheWindowAndReportsTheModes)
{
    addTextBox(form, "Text1");
    setDesignerPrompts(&prompts);
    designState().moveModeOn = DesignState::True;
    // The window is modal: cancel it from inside its own loop.
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        ASSERT_EQ(modal->objectName(), "prop");
        QTest::mouseClick(modal->findChild<QPushButton *>("SScanc"), Qt::LeftButton);
    });
    KivRun kiv;
    Result<std::string> shown = kiv.Show(&form, "Orders");
    // The global pointer is cleared before the first assertion that could leave the test, as the
    // prompts object dies with the fixture.
    setDesignerPrompts(nullptr);
    ASSERT_TRUE(shown);
    // Loading the window cleared the move mode.
    EXPECT_EQ(*shown, "");
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {"Changes have not been saved."});
}

// "Build Source Code" collects the two file names, and Apply then runs the
// generator in the start directory while the window stays open.
TEST_F(WindowTest, BuildSourceCodeThenApplyRunsTheGenerator)
{
    const std::filesystem::path data = MORVANE_TEST_DATA "/generator";
    // The copies take the names the window proposes by default, so closing both file dialogs is
    // enough to select them.
    std::filesystem::copy_file(data / "kivgrid.prn", "Output.prn");
    std::filesystem::copy_file(data / "kivgrid.frm", "Morvane.FRM");
    // Reads in binary mode so that line endings are compared as they are on disk.
    auto bytes = [](const std::filesystem::path &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes("Morvane.FRM");
    open();
    child<QTabWidget>("SSTab1")->setCurrentIndex(3);

    click("SSPanel12(0)"); // both dialogs closed: the proposed names stay
    EXPECT_EQ(child<QLabel>("Label7(0)")->text(), "Output.prn");
    EXPECT_EQ(child<QLabel>("Label7(1)")->text(), "Morvane.FRM");
    EXPECT_TRUE(child<QLabel>("Label7(0)")->isVisible());
    EXPECT_TRUE(child<QPushButton>("ok")->isVisible());
    EXPECT_FALSE(child<QWidget>("dbType")->isVisible());
    // One prompt comes before the two file dialogs, which is why the checks below start at index
    // 1.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[1].kind, ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(prompts.shown()[2].text, "Morvane.FRM");

    // Clears the earlier prompts so that the generator's two questions are found at 0 and 1, and
    // answers No to both.
    prompts.clear();
    prompts.answer(Prompts::Answer::No).answer(Prompts::Answer::No);
    click("ok");
    ASSERT_GE(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].title, "Force Entries");
    EXPECT_EQ(prompts.shown()[1].title, "Createable / Programmable Objects");
    // The generator keeps the old form in Morvane.bak, and its output ends up both in Morvane.new
    // and in Morvane.FRM.
    EXPECT_EQ(bytes("Morvane.bak"), before);
    EXPECT_NE(bytes("Morvane.FRM"), before);
    EXPECT_EQ(bytes("Morvane.FRM"), bytes("Morvane.new"));
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace morvane
