// The Colors and Tools pages and "Edit Help" on the designer window, driven
// by objectName with scripted prompts.
#include "designerdriver.h"

#include "support/filetesting.h"
#include "support/memoryhost.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace morvane {
namespace {

using testing::MemoryControl;
using testing::MemoryForm;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
using P = PropertyValue;
using Kind = ScriptedPrompts::Kind;
using Messages = std::vector<std::string>;

// Colour numbers carry red in the low byte. 0x00A0FF is therefore red 0xFF, green 0xA0 and blue
// 0x00, which is why the samples are compared with QColor(0xFF, 0xA0, 0x00).
constexpr std::uint32_t Orange = 0x00A0FF;

// Runs the designer against a form held in memory, inside a temporary current directory. SetUp
// fills in state but does not open the window: a test calls open() itself, after it has written
// the files the window is to find.
struct PagesTest : ::testing::Test, testing::DesignerDriver
{
    TempDir dir;
    // Has to stay below dir, because members are built in the order of declaration and this one
    // needs dir.path().
    testing::CurrentDirectory current {dir.path()};
    MemoryForm form {"Orders"};

    // Gives the form two labels and two text fields, one of each pair with text and one empty. The
    // colour tests rely on that difference, and on the order in which the controls are added.
    void SetUp() override
    {
        // With a defaults file in place the opening is not taken for the first one, which would
        // only record the defaults.
        writeBytes(dir / "Orders.def", " 0 \r\n");
        state.targetForm = &form;
        state.baseName = "Orders";
        form.declare("ForeColor", P::integer(0));
        colored(form.add("Label1")).declare("Caption", P::text("Customer"));
        colored(form.add("Label2")).declare("Caption", P::text(""));
        colored(form.add("Text1")).declare("Text", P::text("Smith"));
        colored(form.add("Text2")).declare("Text", P::text(""));
    }
    // The window lives in the DesignerDriver base, which is destroyed after this fixture's own
    // members. Closing it here keeps it from outliving the form that state.targetForm points to.
    void TearDown() override { window.reset(); }

    // Starts a control white with black text and hands it back, so that a further declare can be
    // chained to the call.
    static MemoryControl &colored(MemoryControl &c)
    {
        return c.declare("BackColor", P::integer(0xFFFFFF))
            .declare("ForeColor", P::integer(0))
            .declare("DragMode", P::integer(0));
    }
    // Names the controls whose property equals the colour exactly, in the form's own order, so a
    // test can compare the result with an ordered list. The form itself is not looked at.
    std::vector<std::string> withColor(const char *property, std::uint32_t color)
    {
        std::vector<std::string> names;
        for (int i = 0; i < form.controlCount(); ++i)
            if (form.control(i).value(property) == P::integer(color))
                names.push_back(form.control(i).controlName());
        return names;
    }
    // Reads the colour from the label's palette, not from painted pixels, so the label need not be
    // on show.
    QColor sample(const char *name, QPalette::ColorRole role)
    {
        return child<QLabel>(name)->palette().color(role);
    }
    // Counts the program starts among the recorded prompts; each comparison adds 0 or 1. A failed
    // start counts as well, since the request is what gets recorded.
    size_t started()
    {
        size_t n = 0;
        for (const auto &s : prompts.shown())
            n += s.kind == Kind::StartProgram;
        return n;
    }
    QComboBox *shortcuts() { return child<QComboBox>("Combo3"); }
    QStringList entries()
    {
        QStringList list;
        for (int i = 0; i < shortcuts()->count(); ++i)
            list << shortcuts()->itemText(i);
        return list;
    }
};

TEST_F(PagesTest, TextFieldsBackgroundReachesEmptyTextForegroundDoesNot)
{
    open();
    // The answer is queued before the click because the chooser takes it while the click is still
    // being handled.
    prompts.answer(std::optional<std::uint32_t>(Orange));
    click("SSPanel3(0)");
    EXPECT_EQ(withColor("BackColor", Orange), (std::vector<std::string> {"Text1", "Text2"}));
    EXPECT_EQ(sample("Label3(0)", QPalette::Window), QColor(0xFF, 0xA0, 0x00));

    prompts.answer(std::optional<std::uint32_t>(Orange));
    click("SSPanel5");
    EXPECT_EQ(withColor("ForeColor", Orange), std::vector<std::string> {"Text1"});
    EXPECT_EQ(sample("Label3(1)", QPalette::WindowText), QColor(0xFF, 0xA0, 0x00));

    prompts.answer(std::optional<std::uint32_t>(Orange));
    click("SSPanel4");
    // Text1 is still orange from the step before. The labels' button adds Label1 but not Label2,
    // whose Caption is empty.
    EXPECT_EQ(withColor("ForeColor", Orange), (std::vector<std::string> {"Label1", "Text1"}));
    prompts.answer(std::optional<std::uint32_t>(0x00FF00));
    click("back");
    // The form's own background is read directly, because withColor looks at the controls alone.
    EXPECT_EQ(form.value("BackColor"), P::integer(0x00FF00));
    EXPECT_TRUE(prompts.messages().empty());
}

// As first built, cancelling the chooser applied its current colour (black)
// to the whole group: the form turned black because the user said no.
TEST_F(PagesTest, CancellingTheColourChooserChangesNothing)
{
    open();
    for (const char *name : {"back", "SSPanel2", "SSPanel3(0)", "SSPanel4", "SSPanel5"}) {
        SCOPED_TRACE(name);
        click(name); // the scripted chooser answers nothing: cancelled
        // The controls start with white backgrounds, so one found at 0 would have been painted by
        // the cancelled chooser.
        EXPECT_TRUE(withColor("BackColor", 0).empty());
        EXPECT_EQ(withColor("ForeColor", 0).size(), 4u);
        EXPECT_EQ(form.value("BackColor"), P::integer(0));
    }
    EXPECT_EQ(sample("Label3(1)", QPalette::Window), QColor(Qt::white));
}

TEST_F(PagesTest, ForegroundSampleKeepsItsTextReadable)
{
    open();
    // White text makes the sample's background turn black. Doing this first matters: the black
    // text that follows must then turn the background white again, rather than find it white from
    // the start.
    prompts.answer(std::optional<std::uint32_t>(0xFFFFFF));
    click("SSPanel4");
    EXPECT_EQ(sample("Label3(1)", QPalette::Window), QColor(Qt::black));
    prompts.answer(std::optional<std::uint32_t>(0));
    click("SSPanel5");
    EXPECT_EQ(sample("Label3(1)", QPalette::Window), QColor(Qt::white)) << "black on black";
    EXPECT_EQ(sample("Label3(1)", QPalette::WindowText), QColor(Qt::black));
}

TEST_F(PagesTest, ThreeShortcutsPlusOneSaveAsFourLinesNoneStarted)
{
    // The name is in an unusual letter case, and the saved list is read back under the same name:
    // saving goes to the file that was found. The entry with a blank in its path must stay one
    // entry.
    writeBytes(dir / "morv.INI", "/usr/bin/gedit\r\n/opt/My Tools/calc\r\n/bin/ls\r\n");
    open();
    EXPECT_EQ(entries(), (QStringList {"/usr/bin/gedit", "/opt/My Tools/calc", "/bin/ls"}));
    // Opening fills the list but chooses nothing, so the box shows its placeholder.
    EXPECT_EQ(shortcuts()->currentText(), "");
    EXPECT_EQ(shortcuts()->placeholderText(), "Shortcut's");

    prompts.answer(std::optional<std::string>("/usr/bin/xterm"));
    click("SSCommand1(0)");
    // The added entry becomes the current one, yet the count below shows that this does not start
    // it.
    EXPECT_EQ(shortcuts()->currentText(), "/usr/bin/xterm");
    click("SSCommand1(2)");
    EXPECT_EQ(readBytes(dir / "morv.INI"),
        "/usr/bin/gedit\r\n/opt/My Tools/calc\r\n/bin/ls\r\n/usr/bin/xterm\r\n");
    EXPECT_EQ(started(), 0u);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PagesTest, EveryShortcutDeletedLeavesAnEmptyFile)
{
    writeBytes(dir / "MORV.ini", "/bin/ls\r\n/bin/cat\r\n");
    open();
    for (int i = 0; i < 2; ++i) {
        // Delete works on the chosen entry. Once the first is gone the second moves up to row 0,
        // so the same index serves both rounds.
        shortcuts()->setCurrentIndex(0);
        click("SSCommand1(1)");
    }
    EXPECT_EQ(shortcuts()->count(), 0);
    click("SSCommand1(2)");
    // An empty list is written as no bytes, without a lone line end.
    EXPECT_EQ(readBytes(dir / "MORV.ini"), "");
    EXPECT_EQ(started(), 0u);
}

TEST_F(PagesTest, AddCancelledAndDeleteWithNothingChosenChangeNothing)
{
    writeBytes(dir / "MORV.ini", "/bin/ls\r\n");
    open();
    click("SSCommand1(0)"); // the scripted dialog is cancelled
    click("SSCommand1(1)"); // no entry chosen
    EXPECT_EQ(entries(), QStringList {"/bin/ls"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompts.messages().empty());
}

// The list could not be written (a folder stands where the file goes): the
// user hears of it and keeps the list to try again.
TEST_F(PagesTest, AFailedSaveSaysSoAndKeepsTheList)
{
    std::filesystem::create_directory(dir / "MORV.ini");
    open();
    prompts.answer(std::optional<std::string>("/usr/bin/xterm"));
    click("SSCommand1(0)");
    click("SSCommand1(2)");
    // Stops the test if nothing was reported, since front() on an empty list is undefined.
    ASSERT_EQ(prompts.messages().size(), 1u);
    // rfind with position 0 tests for a prefix. The reason that follows is left open and merely
    // printed on failure.
    EXPECT_EQ(prompts.messages().front().rfind("The shortcut list could not be saved: ", 0), 0u)
        << prompts.messages().front();
    EXPECT_EQ(entries(), QStringList {"/usr/bin/xterm"});
    EXPECT_TRUE(window->isVisible());
}

// With Qt's combo box as it is, arrow keys and the wheel on the closed box
// choose entries one by one: each would have started a program.
TEST_F(PagesTest, AShortcutStartsOnlyWhenPicked)
{
    writeBytes(dir / "MORV.ini", "/bin/ls\r\n/opt/My Tools/calc\r\n/bin/cat\r\n");
    open();
    // The box sits on this page, and it has to be visible to take the focus and the keys.
    child<QTabWidget>("SSTab1")->setCurrentIndex(4);
    shortcuts()->setFocus();
    QTest::keyClick(shortcuts(), Qt::Key_Down);
    QTest::keyClick(shortcuts(), Qt::Key_Down);
    QTest::keyClick(shortcuts(), Qt::Key_Up);
    QTest::keyClick(shortcuts(), Qt::Key_End);
    // Typing a character searches the entries by their first letters, one more way to change the
    // choice without picking.
    QTest::keyClicks(shortcuts(), "/");
    // An angle of 120 is one notch of an ordinary wheel. The event goes straight to the closed
    // box.
    QWheelEvent wheel(QPointF(5, 5), shortcuts()->mapToGlobal(QPointF(5, 5)), QPoint(),
        QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shortcuts(), &wheel);
    EXPECT_EQ(started(), 0u);
    // Without this check, zero starts could also mean that the keys never reached the box.
    EXPECT_NE(shortcuts()->currentIndex(), -1) << "the keys did move through the list";

    // Setting the index chooses the entry without picking it; the Return key that follows is what
    // starts it.
    shortcuts()->setCurrentIndex(1);
    QTest::keyClick(shortcuts(), Qt::Key_Return);
    ASSERT_EQ(started(), 1u);
    EXPECT_EQ(prompts.shown().back().text, "/opt/My Tools/calc");

    // A click on an entry of the open list.
    shortcuts()->showPopup();
    // The popup has to be open first, so that the view has laid out its rows and visualRect gives
    // a real place to click. Row 2 is /bin/cat.
    QAbstractItemView *list = shortcuts()->view();
    const QRect item = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_EQ(started(), 2u);
    EXPECT_EQ(prompts.shown().back().text, "/bin/cat");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PagesTest, AShortcutThatCannotStartDoesNothingVisible)
{
    writeBytes(dir / "MORV.ini", "/nowhere/program\r\n");
    open();
    child<QTabWidget>("SSTab1")->setCurrentIndex(4);
    shortcuts()->setFocus();
    shortcuts()->setCurrentIndex(0);
    // The refusal answers the request to start the program. The count of 1 shows the attempt was
    // made, and the empty message list that its failure stayed silent.
    prompts.answer(Status(HostError(errors::FileNotFound, "File not found: /nowhere/program")));
    QTest::keyClick(shortcuts(), Qt::Key_Return);
    EXPECT_EQ(started(), 1u);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(entries(), QStringList {"/nowhere/program"});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PagesTest, PrintingFailureShowsItsMessageAndTheWindowStays)
{
    open();
    // The two buttons fail by different ways: this one through the form's own printing,
    // SSPanel14(0) through a scripted prompt. Both must end in the same message.
    form.printFailure = HostError(482, "Printer error");
    click("SSPanel14(1)");
    EXPECT_EQ(prompts.messages(), Messages {" 482Printer error Occured. Canceling Action"});
    // Empties the record so that the next comparison sees the second message alone.
    prompts.clear();
    prompts.answer(Status(HostError(482, "Printer error")));
    click("SSPanel14(0)");
    EXPECT_EQ(prompts.messages(), Messages {" 482Printer error Occured. Canceling Action"});
    EXPECT_TRUE(window->isVisible());
    form.printFailure.reset();
    click("SSPanel14(1)");
    // The earlier failed attempt was not counted, so one success gives 1.
    EXPECT_EQ(form.printedCount, 1);
}

TEST_F(PagesTest, EditHelpOpensTheHelpListEditorModally)
{
    form.add("Combo4")
        .declare("Tag", P::text("*colours.txt,create.Combo4"))
        .declare("Style", P::integer(0))
        .declare("Text", P::text(""));
    writeBytes(dir / "colours.txt", "Red\r\nGreen\r\n");
    open();
    showProperties();
    choose(QStringLiteral("Combo4"));
    ASSERT_TRUE(child<QPushButton>("SSPanel10")->isVisible());
    // An ASSERT inside the lambda leaves the lambda only, so this flag tells whether its last line
    // was reached.
    bool ran = false;
    // The click on SSPanel10 does not return while the modal editor is open. The timer is set
    // beforehand and fires inside the editor's event loop.
    QTimer::singleShot(0, [&] {
        QWidget *editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->objectName(), "comboedit");
        auto *text = editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
        EXPECT_EQ(text->toPlainText(), "Red\nGreen");
        text->setPlainText("Red\nGreen\nBlue");
        QTest::mouseClick(
            editor->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        ran = true;
    });
    click("SSPanel10");
    EXPECT_TRUE(ran);
    // The text set in the editor has no final line end, but the file gets CR LF after each line,
    // the last one included.
    EXPECT_EQ(readBytes(dir / "colours.txt"), "Red\r\nGreen\r\nBlue\r\n");
    EXPECT_EQ(form.find("Combo4")->value("Tag"), P::text("*colours.txt,create.Combo4"));
    EXPECT_TRUE(window->isVisible());
}

// The pages on the example order form through the Qt adapter, past the
// first opening (which only records the defaults).
struct OrderFormPagesTest : testing::OrderFormTest
{
    void SetUp() override
    {
        // Overriding SetUp replaces the base's version, so it has to be called explicitly.
        testing::OrderFormTest::SetUp();
        writeBytes(dir.path() / "frmOrders.def", " 0 \r\n");
    }
};

TEST_F(OrderFormPagesTest, AllTextFieldsColoursEveryTextBoxAndComboBox)
{
    open();
    // 0xC0FFFF is red 0xFF, green 0xFF and blue 0xC0, the pale yellow expected in the pixels
    // below.
    prompts.answer(std::optional<std::uint32_t>(0xC0FFFF));
    click("SSPanel3(0)");
    for (const char *name : {"Text2", "Text3", "Text4", "Combo1"}) {
        SCOPED_TRACE(name);
        auto *w = widget->findChild<QWidget *>(QString::fromLatin1(name));
        // Beside the field's right end, clear of its text and frame.
        const QRect field = qobject_cast<QComboBox *>(w)
            ? static_cast<QComboBox *>(w)->lineEdit()->geometry()
            : w->rect();
        // Looks at a painted pixel, six in from the right edge and halfway down. For a combo box
        // the line edit's area is used, which leaves out the arrow button.
        const QPoint spot(field.right() - 6, field.center().y());
        EXPECT_EQ(w->grab().toImage().pixelColor(spot), QColor(0xFF, 0xFF, 0xC0));
    }
    const QImage label = widget->findChild<QWidget *>(QStringLiteral("Label2"))->grab().toImage();
    // A label must not take the colour meant for text fields.
    EXPECT_NE(label.pixelColor(1, 1), QColor(0xFF, 0xFF, 0xC0));
}

// The example form's combo box names its help list, shipped beside it, and
// the editor opens that list from the designer.
TEST_F(OrderFormPagesTest, TheExampleComboOpensItsHelpList)
{
    // The editor works on a copy in the test's directory, so the shipped list stays untouched.
    std::filesystem::copy_file(
        MORVANE_TEST_DATA "/../../examples/products.txt", dir.path() / "products.txt");
    open();
    showProperties();
    choose(QStringLiteral("Combo1"));
    ASSERT_TRUE(child<QPushButton>("SSPanel10")->isVisible());
    // Filled in while the editor is open and compared after it has closed.
    QString name, lines;
    QTimer::singleShot(0, [&] {
        QWidget *editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        name = editor->findChild<QLineEdit *>(QStringLiteral("Text2"))->text();
        lines = editor->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->toPlainText();
        QTest::mouseClick(
            editor->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    click("SSPanel10");
    EXPECT_EQ(name, "products.txt");
    EXPECT_EQ(lines, "Widget\nGadget\nSprocket\nFlange");
}

} // namespace
} // namespace morvane
