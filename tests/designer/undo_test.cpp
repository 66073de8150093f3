// Undo and redo of the designer's changes to the live form, through the
// real window: the buttons that name the step, the keys, and the history
// that outlives the window.
#include "access/masterpassword.h"
#include "designer/controlcreation.h"
#include "designer/formhistory.h"
#include "designer/undocommands.h"
#include "designerdriver.h"
#include "files/filelayer.h"
#include "qthost/qtunits.h"
#include "support/memoryhost.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <array>
#include <fstream>

namespace morvane {
namespace {

// Changes a sample order form through the real designer window and checks that undo and redo bring
// back both the form and what the window shows. The window tests share a fixture whose open() must
// come before the window is used, and the Properties page must be shown before a property is
// edited. The steps collect in a history that stays with the form while open() builds or reopens
// windows, so a test can carry on with earlier steps after reopening. The last test leaves the
// window out and runs the steps directly on an in-memory form.
struct UndoTest : testing::OrderFormTest
{
    void SetUp() override
    {
        OrderFormTest::SetUp();
        // With no defaults file, opening the designer only records the defaults and closes again.
        // This file is there beforehand so that open() leaves a window to work with.
        std::ofstream("frmOrders.def") << " 0 \r\n";
    }
    template <typename T> T *onForm(const char *name)
    {
        // Searches the edited form, while child() searches the designer. The distinction matters
        // because names such as Text1 occur in both. The result is null when the form has no such
        // widget.
        return widget->findChild<T *>(QString::fromLatin1(name));
    }
    // Opens the Properties page on `control` and types `text` into `row`.
    void edit(const char *control, const char *row, const QString &text)
    {
        typeInRow(QString::fromLatin1(control), QString::fromLatin1(row), text);
    }
    QString undoText() { return spoken("cmdUndo"); }
    QString redoText() { return spoken("cmdRedo"); }
    void keys(QKeyCombination combination)
    {
        // The key goes to the window itself, not to an open editor, so this exercises the window's
        // own shortcuts.
        QTest::keyClick(window.get(), combination.key(), combination.keyboardModifiers());
    }
    std::uint32_t backColor(const char *name)
    {
        // Base is the palette role behind the text of an entry field, so this suits line edits and
        // not labels or buttons.
        return std::uint32_t(colorToNumber(onForm<QWidget>(name)->palette().color(QPalette::Base)));
    }
};

TEST_F(UndoTest, PropertyEditUndoneAndRedoneByButtonsAndKeys)
{
    open();
    showProperties();
    auto *label = onForm<QLabel>("Label2");
    EXPECT_EQ(undoText(), "Undo");
    // With no step recorded, the button carries the bare word and is disabled; once there is a
    // step, the text names it.
    EXPECT_FALSE(child<QPushButton>("cmdUndo")->isEnabled());

    edit("Label2", "Caption", QStringLiteral("Client:"));
    ASSERT_EQ(label->text(), "Client:");
    EXPECT_EQ(undoText(), "Undo Caption of Label2");

    // Each way of undoing and redoing, in turn; the grid shows the value.
    const struct
    {
        const char *how;
        std::function<void()> undo, redo;
    } ways[] = {
        {"buttons", [&] { click("cmdUndo"); }, [&] { click("cmdRedo"); }},
        {"Ctrl+Z, Ctrl+Shift+Z", [&] { keys(Qt::CTRL | Qt::Key_Z); },
            [&] { keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z); }},
        {"Ctrl+Z, Ctrl+Y", [&] { keys(Qt::CTRL | Qt::Key_Z); },
            [&] { keys(Qt::CTRL | Qt::Key_Y); }},
    };
    // Each pass ends with the edit made again, so the next way starts from the same state of one
    // step done and none to redo.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        way.undo();
        EXPECT_EQ(label->text(), "Customer:");
        // The grid is read as well as the label, because undoing must also refresh the row that is
        // on display.
        EXPECT_EQ(valueAt(rowOf(QStringLiteral("Caption"))), "Customer:");
        EXPECT_EQ(redoText(), "Redo Caption of Label2");
        EXPECT_FALSE(child<QPushButton>("cmdUndo")->isEnabled());
        way.redo();
        EXPECT_EQ(label->text(), "Client:");
        EXPECT_EQ(valueAt(rowOf(QStringLiteral("Caption"))), "Client:");
        EXPECT_EQ(undoText(), "Undo Caption of Label2");
    }
    EXPECT_TRUE(prompts.messages().empty());
}

// Edits merge only while they follow one another on the same property of the same control; a step
// for another control ends the run.
TEST_F(UndoTest, ConsecutiveEditsOfOnePropertyMergeOthersDoNot)
{
    open();
    showProperties();
    auto *label = onForm<QLabel>("Label2");
    auto *text3 = onForm<QLineEdit>("Text3");
    const QString text3Before = text3->text();
    edit("Label2", "Caption", QStringLiteral("A"));
    edit("Label2", "Caption", QStringLiteral("B"));
    edit("Label2", "Caption", QStringLiteral("C"));
    ASSERT_EQ(window->history()->count(), 1);
    edit("Text3", "Text", QStringLiteral("x"));
    edit("Label2", "Caption", QStringLiteral("D"));
    // The edit of Text3 comes between C and D, so D starts a new step: A to C is one, x the
    // second, D the third.
    ASSERT_EQ(window->history()->count(), 3);

    click("cmdUndo");
    // Undoing D gives C, the value the merged step ended on, and not the text from before that
    // step.
    EXPECT_EQ(label->text(), "C");
    click("cmdUndo");
    EXPECT_EQ(text3->text(), text3Before) << "the Text marker goes with the edit";
    click("cmdUndo");
    EXPECT_EQ(label->text(), "Customer:") << "the three merged edits are one step";

    // Edited back to where it began: no step at all.
    edit("Label2", "Caption", QStringLiteral("E"));
    // This edit merges with E, and the merged step would lead from Customer: to Customer:, so it
    // is dropped. All the earlier steps are already undone, which leaves nothing to undo.
    edit("Label2", "Caption", QStringLiteral("Customer:"));
    EXPECT_FALSE(window->history()->canUndo());
}

TEST_F(UndoTest, BulkRecolourIsOneStep)
{
    open();
    const char *fields[] = {"Text2", "Text3", "Text4"};
    std::vector<std::uint32_t> before;
    // The colours are kept field by field, so the undo is checked against what each field had and
    // not against one common colour.
    for (const char *name : fields)
        before.push_back(backColor(name));
    // Answers are queued before the click, because the dialog asks for its answer while the click
    // is being handled.
    prompts.answer(std::optional<std::uint32_t>(0x80FFFF));
    click("SSPanel3(0)");
    for (const char *name : fields)
        ASSERT_EQ(backColor(name), 0x80FFFFu) << name;
    // One click recolours several fields but records a single step, so one Ctrl+Z has to bring
    // them all back.
    EXPECT_EQ(undoText(), "Undo BackColor of all text fields");
    ASSERT_EQ(window->history()->count(), 1);

    keys(Qt::CTRL | Qt::Key_Z);
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(backColor(fields[i]), before[i]) << fields[i];
    keys(Qt::CTRL | Qt::Key_Y);
    for (const char *name : fields)
        EXPECT_EQ(backColor(name), 0x80FFFFu) << name;
}

// The Colors page's samples show the colours of the step the form is at.
TEST_F(UndoTest, ColorSamplesFollowUndoAndRedo)
{
    open();
    // Returns the background sample first and the text sample second. It looks the labels up on
    // each call, so it also works on the window of a later open().
    const auto samples = [&] {
        const QPalette back = child<QLabel>("Label3(0)")->palette();
        const QPalette fore = child<QLabel>("Label3(1)")->palette();
        return std::array {colorToNumber(back.color(QPalette::Window)),
            colorToNumber(fore.color(QPalette::WindowText))};
    };
    const auto atStart = samples();
    prompts.answer(std::optional<std::uint32_t>(0x80FFFF));
    click("SSPanel3(0)");
    const auto yellowBack = samples();
    prompts.answer(std::optional<std::uint32_t>(0x0000C0));
    click("SSPanel4");
    const auto redText = samples();
    ASSERT_EQ(yellowBack[0], 0x80FFFF);
    ASSERT_EQ(redText[1], 0x0000C0);

    // The text colour was chosen last and goes first, which leaves the yellow background; the
    // second undo returns to the starting colours.
    click("cmdUndo");
    EXPECT_EQ(samples(), yellowBack);
    click("cmdUndo");
    EXPECT_EQ(samples(), atStart);
    click("cmdRedo");
    EXPECT_EQ(samples(), yellowBack);
    click("cmdRedo");
    EXPECT_EQ(samples(), redText);

    // A new designer on the same history still follows it.
    open();
    // The history still stands after both steps, so one undo in the new window must arrive at the
    // state with only the background changed.
    click("cmdUndo");
    EXPECT_EQ(samples(), yellowBack);
}

TEST_F(UndoTest, CtrlZInAnOpenEditorUndoesTheTypingFirst)
{
    open();
    showProperties();
    auto *label = onForm<QLabel>("Label2");
    edit("Label2", "Caption", QStringLiteral("Client:"));

    // Clicking the row opens the editor on the present value, Client:, and the typed letters are
    // not yet part of any step.
    clickRow(rowOf(QStringLiteral("Caption")));
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "xy");
    // This goes to the editor and not through keys(), since the editor gets the first chance to
    // use Ctrl+Z for its own typing.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "Client:") << "the typing is taken back";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(label->text(), "Client:") << "the form is not touched yet";

    // Nothing typed left to take back: the edit closes and the step goes.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(label->text(), "Customer:");
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(UndoTest, HistoryOutlivesTheWindowAndASave)
{
    // The password is stored in advance, as a save without one would first ask the user to set it
    // up.
    ASSERT_TRUE(
        MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));
    open();
    showProperties();
    auto *label = onForm<QLabel>("Label2");
    edit("Label2", "Caption", QStringLiteral("Client:"));
    // Kept to compare with the history of the next window: it must be the same object, not a copy
    // with equal steps.
    FormHistory *history = window->history();
    ASSERT_TRUE(history && history->unsaved());

    // Saved: the step stays, and undoing it makes the form unsaved again.
    prompts.answer(std::optional<std::string> {"Orders.ini"});
    clickWithPassword("SSPanel8", "pw");
    ASSERT_FALSE(window->isVisible());
    EXPECT_FALSE(history->unsaved());

    open();
    EXPECT_EQ(window->history(), history);
    EXPECT_EQ(undoText(), "Undo Caption of Label2");
    click("cmdUndo");
    EXPECT_EQ(label->text(), "Customer:");
    EXPECT_TRUE(history->unsaved());
}

TEST_F(UndoTest, RestoreShowsTheDefaultsAtOnceAndIsUndone)
{
    ASSERT_TRUE(
        MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd").store("pw"));
    // The form is shown so that the later check can tell that restoring the defaults leaves it on
    // screen.
    widget->show();
    // The assertion returns from this lambda only, not from the test, so a failure here is
    // reported and the test goes on.
    const auto enter = [&](const char *button) {
        clickWithPassword(button, "pw");
        ASSERT_FALSE(window->isVisible());
    };
    open();
    showProperties();
    auto *label = onForm<QLabel>("Label2");
    edit("Label2", "Caption", QStringLiteral("Client:"));
    prompts.answer(std::optional<std::string> {"Orders.ini"});
    enter("SSPanel8");
    ASSERT_TRUE(std::filesystem::exists("Orders.ini"));

    // Unsaved on top of the saved layout: a colour and a new control.
    open();
    prompts.answer(std::optional<std::uint32_t>(0x80FFFF));
    click("SSPanel3(0)");
    QComboBox *arrays = child<QComboBox>("Combo2");
    arrays->setCurrentIndex(arrays->findText(QStringLiteral("Text1")));
    // Setting the index from code does not emit activated, which Qt sends for a user's choice, so
    // the signal is emitted by hand to create the control.
    emit arrays->activated(arrays->currentIndex());
    ASSERT_NE(onForm<QWidget>("Text1_1"), nullptr);
    const std::uint32_t builtColor = 0xFFFFFF;

    open();
    enter("SSPanel7");
    EXPECT_FALSE(std::filesystem::exists("Orders.ini"));
    EXPECT_EQ(label->text(), "Customer:") << "the defaults at once, not after a restart";
    EXPECT_EQ(backColor("Text3"), builtColor);
    EXPECT_EQ(form.find("Text1", 1), nullptr);
    // The control has already left the form's list, but its widget is removed by a deferred
    // delete. Delivering those events here lets the next line find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(onForm<QWidget>("Text1_1"), nullptr);
    EXPECT_TRUE(widget->isVisible());

    open();
    // The whole restore is one step on top of the earlier ones, and right after it the form counts
    // as saved.
    EXPECT_EQ(undoText(), "Undo Restore All Form Defaults");
    EXPECT_FALSE(window->history()->unsaved());
    click("cmdUndo");
    // One undo brings back the saved caption together with the colour and the control that were
    // never saved, and the form is unsaved again.
    EXPECT_EQ(label->text(), "Client:");
    EXPECT_EQ(backColor("Text3"), 0x80FFFFu);
    EXPECT_NE(onForm<QWidget>("Text1_1"), nullptr);
    EXPECT_TRUE(window->history()->unsaved());
}

// A picture chosen for a label takes the place of its text, and one for a
// button sets its icon: undone, each control shows what it showed before.
TEST_F(UndoTest, PictureChangeUndone)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save("logo.png"));
    open();
    showProperties();
    // Text and picture are compared together, since a label given a picture loses its text and
    // undo has to return both.
    struct Shown
    {
        QString text;
        bool picture;
        bool operator==(const Shown &) const = default;
    };
    const auto shown = [&](const char *name) {
        if (auto *label = onForm<QLabel>(name))
            return Shown {label->text(), !label->pixmap().isNull()};
        // A name that is not a label is taken to be a push button; any other kind of widget would
        // give a null pointer here.
        auto *button = onForm<QPushButton>(name);
        return Shown {button->text(), !button->icon().isNull()};
    };
    for (const char *name : {"Label2", "Command2"}) {
        SCOPED_TRACE(name);
        const Shown before = shown(name);
        ASSERT_FALSE(before.picture);
        choose(QString::fromLatin1(name));
        prompts.answer(std::optional<std::string> {"logo.png"});
        clickRow(rowOf(QStringLiteral("Picture")));
        const Shown after = shown(name);
        ASSERT_TRUE(after.picture);
        EXPECT_EQ(undoText(), QStringLiteral("Undo Picture of %1").arg(QLatin1String(name)));
        click("cmdUndo");
        EXPECT_EQ(shown(name), before);
        click("cmdRedo");
        EXPECT_EQ(shown(name), after);
        // Undoing a second time checks that the redo left the step able to go back again.
        click("cmdUndo");
        EXPECT_EQ(shown(name), before);
    }
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(UndoTest, CreatedControlAndGridColumnUndone)
{
    open();
    QComboBox *arrays = child<QComboBox>("Combo2");
    arrays->setCurrentIndex(arrays->findText(QStringLiteral("Text1")));
    emit arrays->activated(arrays->currentIndex());
    ASSERT_NE(form.find("Text1", 1), nullptr);
    // Creating a control changes the form's caption as well, so the new caption is kept to check
    // that it goes and comes back with the control.
    const QString reminder = widget->windowTitle();
    EXPECT_EQ(undoText(), "Undo New control Text1(1)");

    auto *grid = onForm<QTableWidget>("TDBGrid1");
    const int columns = grid->columnCount();
    showProperties();
    choose(QStringLiteral("TDBGrid1"));
    click("SSPanel11(2)");
    ASSERT_EQ(grid->columnCount(), columns + 1);
    EXPECT_EQ(undoText(), "Undo New column of TDBGrid1");

    // Steps are undone newest first, so the column goes before the control.
    click("cmdUndo");
    EXPECT_EQ(grid->columnCount(), columns);
    click("cmdUndo");
    EXPECT_EQ(form.find("Text1", 1), nullptr);
    EXPECT_NE(widget->windowTitle(), reminder) << "the reminder goes with the control";
    click("cmdRedo");
    ASSERT_NE(form.find("Text1", 1), nullptr);
    // The control made by redo must carry the same marker in its Tag, which names the control it
    // was created from.
    EXPECT_EQ(form.find("Text1", 1)->widget()->property("Tag").toString(), ",create.Text1");
    EXPECT_EQ(widget->windowTitle(), reminder);
    click("cmdRedo");
    EXPECT_EQ(grid->columnCount(), columns + 1);
}

// The steps by themselves, on a form of the memory host: each is undone and
// made again through the host model, finding its control by name and number.
TEST(UndoCommandsTest, EachKindOfStepUndoesAndRedoes)
{
    using testing::MemoryForm;
    MemoryForm form;
    form.declare("Caption", PropertyValue::text("Orders"));
    form.add("Text1", 0)
        .declare("BackColor", PropertyValue::integer(1))
        .declare("Left", PropertyValue::integer(0))
        .declare("Top", PropertyValue::integer(0))
        .declare("Width", PropertyValue::integer(100))
        .declare("Height", PropertyValue::integer(50))
        .declare("Visible", PropertyValue::boolean(false))
        .declare("Tag", PropertyValue::text(""));
    // Attached before any change, so that the steps below are recorded in this history.
    FormHistory &history = FormHistory::attach(form);
    // Detaches at the end of the scope, even when an assertion leaves the test early. It is
    // declared after the form and so is destroyed before it.
    struct Detach
    {
        MemoryForm &form;
        ~Detach() { FormHistory::detach(form); }
    } detach {form};

    ASSERT_TRUE(editProperty(form, 0, "BackColor", 0, PropertyValue::integer(7)));
    EXPECT_EQ(history.undoText(), "BackColor of Text1(0)");

    HostControl &text1 = form.control(0);
    const ControlGeometry was = *ControlGeometry::of(text1);
    ASSERT_TRUE(text1.setProperty("Left", PropertyValue::integer(300)));
    // The move has already been made when it is recorded, so the old geometry, read beforehand,
    // has to be passed in.
    GeometryCommand::record(form, text1, 0, GeometryCommand::Kind::Move, was);
    EXPECT_EQ(history.undoText(), "Move of Text1(0)");

    // Finds the control by its index on every call, so it also works after a control was removed
    // and made again. The property must exist, as the result is dereferenced.
    const auto value = [&](int control, const char *name) {
        return form.control(control).getProperty(name)->toText();
    };
    // The move is undone first, taking Left from 300 to 0, then the recolouring, taking BackColor
    // from 7 to 1. The two redos run in the opposite order.
    history.undo();
    EXPECT_EQ(value(0, "Left"), "0");
    history.undo();
    EXPECT_EQ(value(0, "BackColor"), "1");
    history.redo();
    history.redo();
    EXPECT_EQ(value(0, "BackColor"), "7");
    EXPECT_EQ(value(0, "Left"), "300");

    // A created control goes, and comes back with its marker; the form's
    // caption follows.
    DesignState state;
    state.targetForm = &form;
    // The form has one control, so the last index is 0 and the new control lands at index 1.
    state.lastControlIndex = form.controlCount() - 1;
    state.savedCaption = "Orders";
    ASSERT_EQ(createControl(state, "Text1", ""), 1);
    ASSERT_EQ(form.controlCount(), 2);
    EXPECT_EQ(history.undoText(), "New control Text1(1)");
    history.undo();
    EXPECT_EQ(form.controlCount(), 1);
    EXPECT_EQ(form.getProperty("Caption")->toText(), "Orders");
    history.redo();
    ASSERT_EQ(form.controlCount(), 2);
    EXPECT_EQ(value(1, "Tag"), ",create.Text1");
    // Text1(0) is declared invisible, yet the control made from it is visible, after a redo too.
    EXPECT_EQ(value(1, "Visible"), "True");
    EXPECT_NE(form.getProperty("Caption")->toText(), "Orders");
}

} // namespace
} // namespace morvane
