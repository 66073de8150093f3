// The help-list editor driven headless by its controls' names.
#include "helpeditor/helpeditorwindow.h"

#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace morvane {
namespace {

using testing::MemoryForm;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
using P = PropertyValue;
using Shown = ScriptedPrompts::Kind;

// Fixture that runs the editor on a form of three controls inside a temporary folder. That folder
// is also the current directory, so a bare name such as Combo4.TXT lands there and the checks find
// it as dir / name. The window is the last member and so is destroyed before the state, form and
// prompts it was opened with.
struct HelpEditor : ::testing::Test
{
    TempDir dir;
    testing::CurrentDirectory current {dir.path()};
    MemoryForm form {"Orders"};
    DesignState state;
    ScriptedPrompts prompts;
    std::unique_ptr<HelpEditorWindow> window;

    void SetUp() override
    {
        // The order of the add calls fixes the indexes: Text1 is 0, Combo4 is 1 and Combo5 is 2.
        // Index 1 stays the selected control unless a test changes it before open().
        form.add("Text1").declare("Text", P::text(""));
        form.add("Combo4").declare("Tag", P::text("")).declare("Style", P::integer(0));
        form.add("Combo5").declareUnreadable("Tag");
        state.targetForm = &form;
        state.selectedControlIndex = 1;
    }
    void TearDown() override { window.reset(); }

    void open()
    {
        // A second call within one test builds the new window first and then destroys the old one,
        // edits and all, while the form, files and prompts carry over. The loops over cases rely
        // on this, so each has to reset what an earlier case left behind.
        window = std::make_unique<HelpEditorWindow>(state, prompts);
        window->load();
        window->show();
        // Qt gives keyboard focus only within the active window. Many tests work by moving the
        // focus out of the name box, so they need the window active.
        QApplication::setActiveWindow(window.get());
    }
    template <typename T> T *child(const char *name)
    {
        // EXPECT rather than ASSERT, because the ASSERT macros leave the function with a bare
        // return and so only compile in void functions. The streamed name tells which lookup
        // failed.
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // These are names inside the editor window: Text2 is the file name box and Text1 the list. The
    // form under edit has a control called Text1 too, which is a different object.
    QLineEdit *nameBox() { return child<QLineEdit>("Text2"); }
    QPlainTextEdit *text() { return child<QPlainTextEdit>("Text1"); }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void typeName(const QString &name)
    {
        // Selecting the old name first makes the typed keys replace it. The focus is left in the
        // box, so the new name is taken up only once the caller moves the focus away, by setFocus
        // on the list or by clicking a button.
        nameBox()->setFocus();
        nameBox()->selectAll();
        QTest::keyClicks(nameBox(), name);
    }
    void edit(const QString &lines)
    {
        text()->setFocus();
        text()->setPlainText(lines);
    }
    // The default is the index of Combo4, the control whose Tag a save is expected to change.
    std::string tag(int control = 1) { return form.control(control).value("Tag").asText(); }
};

TEST_F(HelpEditor, ControlsGeometryTabOrderAndFocus)
{
    open();
    EXPECT_EQ(window->objectName(), "comboedit");
    EXPECT_EQ(window->windowTitle(), "Kiv Combo Help File Edit");
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Combo Text File Name:");
    EXPECT_EQ(child<QPushButton>("Command1")->text(), "Save");
    EXPECT_EQ(child<QPushButton>("Command2")->text(), "Cancel");
    // 15 twips a pixel on the offscreen screen's 96 DPI.
    EXPECT_EQ(window->size(), QSize(446, 276));
    EXPECT_EQ(text()->geometry(), QRect(15, 22, 411, 223));
    EXPECT_EQ(child<QPushButton>("Command1")->geometry(), QRect(25, 247, 114, 25));
    EXPECT_EQ(child<QPushButton>("Command2")->geometry(), QRect(311, 248, 114, 25));
    EXPECT_EQ(nameBox()->geometry(), QRect(127, 0, 156, 21));
    EXPECT_TRUE(text()->font().bold());
    EXPECT_EQ(text()->font().pointSizeF(), 12);
    EXPECT_EQ(nameBox()->font().pointSizeF(), 8.25);

    // The focus starts on the list, which is last in the order below, so four Tabs go once round
    // and end where they began. The first step also shows that Tab leaves the list instead of
    // typing a tab character into it.
    EXPECT_EQ(QApplication::focusWidget(), text());
    const char *order[] = {"Command1", "Command2", "Text2", "Text1"};
    for (const char *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
    }
}

TEST_F(HelpEditor, EmptyTagNamesTheControlsOwnFileAndSaveCreatesIt)
{
    open();
    // With an empty Tag the name is made from the control's own name, Combo4 plus .TXT. No such
    // file exists yet, and the last check shows that opening says nothing about it.
    EXPECT_EQ(nameBox()->text(), "Combo4.TXT");
    EXPECT_EQ(text()->toPlainText(), "");
    edit("North\nSouth");
    click("Command1");
    // The list separates lines with a bare line feed; the file gets CR LF after each line, the
    // last one included.
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "North\r\nSouth\r\n");
    EXPECT_EQ(tag(), "*Combo4.TXT");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(HelpEditor, TagsWithMarkersAfterTheName)
{
    struct Case
    {
        // The file name runs from the star to the first comma or percent sign. A save keeps the
        // part from the comma on, so ",create.Combo4" survives, but drops "%9" when no comma
        // follows.
        const char *tag, *name, *savedTag;
    } cases[] = {
        {"*colours.txt,create.Combo4", "colours.txt", "*colours.txt,create.Combo4"},
        {"*list.txt%9", "list.txt", "*list.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        writeBytes(dir / c.name, "Red\r\nGreen\r\nBlue\r\n");
        // SetUp runs once for the whole test, not per case, so each case puts its own Tag in place
        // before the window reads it.
        ASSERT_TRUE(form.control(1).setProperty("Tag", P::text(c.tag)));
        open();
        EXPECT_EQ(nameBox()->text(), c.name);
        EXPECT_EQ(text()->toPlainText(), "Red\nGreen\nBlue");
        click("Command1");
        EXPECT_EQ(tag(), c.savedTag);
        EXPECT_EQ(readBytes(dir / c.name), "Red\r\nGreen\r\nBlue\r\n")
            << "three lines, nothing more";
    }
}

TEST_F(HelpEditor, ANewNameLoadsThatFileOrKeepsTheTextAndSaveCreatesIt)
{
    // Combo4.TXT is the file the editor starts on. It is there to prove, at the end, that saving
    // under another name does not touch it.
    writeBytes(dir / "Combo4.TXT", "North\r\n");
    writeBytes(dir / "towns.txt", "Leeds\r\nYork\r\n");
    open();
    typeName("towns.txt");
    // Moving the focus to the list is what makes the editor take up the typed name and load the
    // file.
    text()->setFocus();
    EXPECT_EQ(text()->toPlainText(), "Leeds\nYork");

    typeName("new.txt");
    text()->setFocus();
    EXPECT_EQ(text()->toPlainText(), "Leeds\nYork") << "no such file: the text stays";
    click("Command1");
    EXPECT_EQ(readBytes(dir / "new.txt"), "Leeds\r\nYork\r\n");
    EXPECT_EQ(tag(), "*new.txt");
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "North\r\n");
    EXPECT_TRUE(prompts.shown().empty()) << "nothing was edited, so nothing is asked";
}

// As first built, clicking Save with the focus still in the name box loaded
// the file over the user's edits and saved the old content.
TEST_F(HelpEditor, SaveFromTheNameBoxKeepsTheEdits)
{
    writeBytes(dir / "Combo4.TXT", "North\r\n");
    open();
    edit("North\nEast");
    // The click takes the focus out of the name box, just as a real one would. Since the name has
    // not changed, leaving the box must not read the file again, or East would be lost before the
    // save.
    nameBox()->setFocus();
    click("Command1");
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "North\r\nEast\r\n");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(HelpEditor, ANewNameOverEditsAsksFirst)
{
    writeBytes(dir / "Combo4.TXT", "North\r\n");
    writeBytes(dir / "towns.txt", "Leeds\r\n");
    struct Case
    {
        const char *name;
        Prompts::Answer answer;
        const char *textAfter;
    } cases[] = {
        {"yes keeps the edits", Prompts::Answer::Yes, "North\nEast"},
        {"no loads the file", Prompts::Answer::No, "Leeds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The count of shown prompts has to start from zero in each case. It also proves that
        // open() can throw away the first case's window, edits included, without asking anything.
        prompts.clear();
        prompts.answer(c.answer);
        open();
        edit("North\nEast");
        typeName("towns.txt");
        text()->setFocus();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].text,
            "The list holds changes that are not saved.\n\nYes keeps them, to be saved as "
            "towns.txt; No loads towns.txt in their place.");
        EXPECT_EQ(prompts.shown()[0].buttons, Prompts::Buttons::YesNo);
        EXPECT_EQ(text()->toPlainText(), c.textAfter);
        // Leaving the box again with the same name asks nothing more.
        nameBox()->setFocus();
        text()->setFocus();
        EXPECT_EQ(prompts.shown().size(), 1u);
    }
    // Neither answer saves by itself: Yes only keeps the edits in the window.
    EXPECT_EQ(readBytes(dir / "towns.txt"), "Leeds\r\n");
}

TEST_F(HelpEditor, CancelLeavesTagAndFileAlone)
{
    writeBytes(dir / "Combo4.TXT", "North\r\n");
    open();
    edit("South");
    typeName("other.txt");
    prompts.answer(Prompts::Answer::Yes)
        .answer(Prompts::Answer::Yes); // keep the edits, then lose them
    // Two questions come from this one click. Pressing the button first takes the focus from the
    // name box, which asks about the edits under the new name other.txt, and then Cancel asks
    // whether to close and lose them. The answers queued above are used in that order.
    click("Command2");
    EXPECT_EQ(prompts.shown().size(), 2u) << "closing with edits asks";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(tag(), "");
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "North\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
}

TEST_F(HelpEditor, UnreadableTagShowsTheDesignTexts)
{
    // Index 2 is Combo5, whose Tag cannot be read. The name box then keeps its design text,
    // "Text2", and is not given a name made from the control, which tells this case from an empty
    // Tag.
    state.selectedControlIndex = 2;
    open();
    EXPECT_EQ(nameBox()->text(), "Text2");
    EXPECT_EQ(text()->toPlainText(), "");
    click("Command1");
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {
            "The help list could not be saved: Property is not available at run time"});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(HelpEditor, AFailedSaveSaysSoAndKeepsTheWindowAndTheEdits)
{
    open();
    // The folder must appear after open(). Were it there before, the editor would report an
    // unreadable list at opening and refuse the save with another message, and the failing write
    // would never be reached.
    std::filesystem::create_directory(dir / "Combo4.TXT");
    edit("North");
    click("Command1");
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"The help list could not be saved: Path/File access error: "
                                  "Combo4.TXT"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(text()->toPlainText(), "North");
    // A Tag naming a file that was not written would point the form at nothing, so it has to stay
    // empty.
    EXPECT_EQ(tag(), "");
}

// Sets the file encoding and the help-list bounds for one test.
struct ScopedSettings
{
    // A copy of the global settings, taken before the test changes the live ones. Restoring in the
    // destructor also covers a test that an ASSERT ends early.
    Settings old = settings();
    ~ScopedSettings() { settings() = old; }
};

// Lines the user did not touch keep their bytes, whatever the encoding makes
// of them; a changed or new line is written in the encoding.
TEST_F(HelpEditor, UntouchedLinesAreWrittenBackByteForByte)
{
    ScopedSettings restore;
    // In Windows-1252 the bytes E9 and EF are é and ï. In UTF-8 neither is valid before what
    // follows it here, so each shows as one U+FFFD. A hex escape runs on through every hex digit
    // after it; \xef stops in time only because v is not one.
    const std::string latin = "caf\xe9\r\nna\xefve\r\nNorth\r\n";
    struct Case
    {
        const char *encoding;
        QString shown; // the list as the editor shows it
        QString edited; // the list as the user leaves it
        // In the last case the first line still reads caf plus U+FFFD, so its old byte E9 goes
        // back, while the retyped naïve is written in UTF-8 with C3 AF. Encoding the shown text
        // instead would put the replacement character in the file.
        std::string saved;
        size_t messages; // at opening: a list not in the encoding says so
    } cases[] = {
        {"Windows-1252", u"café\nnaïve\nNorth"_qs, u"café\nnaïve\nNorth"_qs, latin, 0},
        {"Windows-1252", u"café\nnaïve\nNorth"_qs, u"naïve\nSouth é\ncafé"_qs,
            "na\xefve\r\nSouth \xe9\r\ncaf\xe9\r\n", 0},
        {"UTF-8", u"caf\uFFFD\nna\uFFFDve\nNorth"_qs, u"caf\uFFFD\nna\uFFFDve\nNorth"_qs, latin, 1},
        {"UTF-8", u"caf\uFFFD\nna\uFFFDve\nNorth"_qs, u"caf\uFFFD\nnaïve\nNorth!"_qs,
            "caf\xe9\r\nna\xc3\xafve\r\nNorth!\r\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.edited.toStdString());
        settings().fileEncoding = c.encoding;
        // Each case saves over this file, so the original bytes are put back first. The first save
        // also sets the Tag to *Combo4.TXT, which leads the later cases to the same file.
        writeBytes(dir / "Combo4.TXT", latin);
        prompts.clear();
        open();
        EXPECT_EQ(text()->toPlainText(), c.shown);
        EXPECT_EQ(prompts.shown().size(), c.messages);
        edit(c.edited);
        click("Command1");
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(readBytes(dir / "Combo4.TXT"), c.saved);
    }
}

TEST_F(HelpEditor, ACharacterTheEncodingCannotHoldIsRefused)
{
    ScopedSettings restore;
    settings().fileEncoding = "Windows-1252";
    open();
    text()->setFocus();
    // Key presses with their text, as a keyboard of any layout sends them.
    for (QChar c : u"é€Ωx"_qs) {
        // Key code 0 names no key, so the character can only come from the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(text(), &press);
    }
    // Of the four characters only Ω has no place in Windows-1252; € has one. The refusal drops
    // that one character, and typing goes on with x.
    EXPECT_EQ(text()->toPlainText(), u"é€x"_qs);
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"The character '?' (U+03A9) cannot be written in the file "
                                  "encoding (Windows-1252), so it is not taken."});
    // Text that reached the list another way is refused at Save, not replaced.
    prompts.clear();
    // Setting the whole text bypasses the key presses, so the check made while typing does not see
    // the Ω and Save has to find it.
    edit(u"North\nΩmega"_qs);
    click("Command1");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Combo4.TXT"));
}

// A list that is there but cannot be read opens empty with a message, and
// Save never writes over it; the same for a list cut to the bounds.
TEST_F(HelpEditor, AListNotReadWholeIsNeverWrittenOver)
{
    ScopedSettings restore;
    settings().helpListMaxLines = 2;
    struct Case
    {
        const char *name;
        // A function, so that each obstacle is made only after the previous case's has been
        // removed; all three use the same name.
        std::function<void()> make;
        QString shown;
        const char *opening; // the start of the message at opening
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo((dir / "Combo4.TXT").c_str(), 0600), 0); }, "",
            "The help list cannot be read, so it is not shown and Save will not write over it: "
            "Not a regular file: Combo4.TXT"},
        {"a folder", [&] { std::filesystem::create_directory(dir / "Combo4.TXT"); }, "",
            "The help list cannot be read, so it is not shown and Save will not write over it: "
            "Path/File access error: Combo4.TXT"},
        {"longer than the bound", [&] { writeBytes(dir / "Combo4.TXT", "a\r\nb\r\nc\r\n"); },
            "a\nb",
            "The help list Combo4.TXT is longer than the editor takes (2 lines, 1048576 bytes): "
            "only its first lines are shown, and Save will not write over the whole list with "
            "them."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a pipe, a folder with its contents or a plain file alike, and is content when
        // there is nothing to remove.
        std::filesystem::remove_all(dir / "Combo4.TXT");
        std::filesystem::remove_all(dir / "copy.txt");
        c.make();
        // Opening a pipe that has no writer would block the test, so only a regular file is read
        // for the comparison.
        const std::string before = std::filesystem::is_regular_file(dir / "Combo4.TXT")
            ? readBytes(dir / "Combo4.TXT")
            : std::string();
        prompts.clear();
        open();
        EXPECT_EQ(text()->toPlainText(), c.shown);
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0], c.opening);
        edit("x\ny");
        click("Command1");
        EXPECT_TRUE(window->isVisible());
        // The messages pile up within a case: index 0 is the one from opening, index 1 the refusal
        // to save. ASSERT guards the indexing that follows.
        ASSERT_EQ(prompts.messages().size(), 2u);
        EXPECT_EQ(prompts.messages()[1],
            "The help list Combo4.TXT was not read whole, so Save does not write over it; save "
            "the list under another name.");
        if (std::filesystem::is_regular_file(dir / "Combo4.TXT"))
            EXPECT_EQ(readBytes(dir / "Combo4.TXT"), before);
        EXPECT_EQ(tag(), "");
        // Under another name it saves.
        prompts.answer(Prompts::Answer::Yes); // keep the edits
        typeName("copy.txt");
        // The click moves the focus first, so the name copy.txt is taken up and the queued Yes
        // keeps x and y before the save runs.
        click("Command1");
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(readBytes(dir / "copy.txt"), "x\r\ny\r\n");
        // The save has set the Tag to *copy.txt. Without this reset the next case would open that
        // name and never meet its own obstacle at Combo4.TXT.
        ASSERT_TRUE(form.control(1).setProperty("Tag", P::text("")));
    }
}

// Cancel, Escape and closing the window ask before edits are lost; without
// edits they ask nothing.
TEST_F(HelpEditor, ClosingWithUnsavedEditsAsks)
{
    writeBytes(dir / "Combo4.TXT", "North\r\n");
    struct Case
    {
        const char *name;
        std::function<void(HelpEditor &)> close;
    } ways[] = {
        {"Cancel", [](HelpEditor &t) { t.click("Command2"); }},
        {"Escape", [](HelpEditor &t) { QTest::keyClick(t.text(), Qt::Key_Escape); }},
        {"the window's close", [](HelpEditor &t) { t.window->close(); }},
    };
    for (const Case &way : ways) {
        SCOPED_TRACE(way.name);
        // No must leave the window open with its text, Yes must close it. The window that No left
        // open is replaced by the next open().
        for (Prompts::Answer answer : {Prompts::Answer::No, Prompts::Answer::Yes}) {
            prompts.clear();
            prompts.answer(answer);
            open();
            edit("South");
            way.close(*this);
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].text,
                "The list holds changes that are not saved.\n\nClose the editor and lose them?");
            // With No as the default button, a hasty Enter keeps the edits.
            EXPECT_EQ(prompts.shown()[0].defaultButton, Prompts::Answer::No);
            EXPECT_EQ(window->isVisible(), answer == Prompts::Answer::No);
            EXPECT_EQ(text()->toPlainText(), "South");
        }
        // The same way of closing once more, now without an edit: no answer is queued because no
        // question may come.
        prompts.clear();
        open();
        way.close(*this);
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "North\r\n");
}

} // namespace
} // namespace morvane
