// The help-list editor driven headless by its controls' names.
#include "helpeditor/helpeditorwindow.h"

#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

using testing::MemoryForm;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
using P = PropertyValue;
using Shown = ScriptedPrompts::Kind;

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
        form.add("Text1").declare("Text", P::text(""));
        form.add("Combo4").declare("Tag", P::text("")).declare("Style", P::integer(0));
        form.add("Combo5").declareUnreadable("Tag");
        state.targetForm = &form;
        state.selectedControlIndex = 1;
    }
    void TearDown() override { window.reset(); }

    void open()
    {
        window = std::make_unique<HelpEditorWindow>(state, prompts);
        window->load();
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    template <typename T> T *child(const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit *nameBox() { return child<QLineEdit>("Text2"); }
    QPlainTextEdit *text() { return child<QPlainTextEdit>("Text1"); }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void typeName(const QString &name)
    {
        nameBox()->setFocus();
        nameBox()->selectAll();
        QTest::keyClicks(nameBox(), name);
    }
    void edit(const QString &lines)
    {
        text()->setFocus();
        text()->setPlainText(lines);
    }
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
    EXPECT_EQ(nameBox()->text(), "Combo4.TXT");
    EXPECT_EQ(text()->toPlainText(), "");
    edit("North\nSouth");
    click("Command1");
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
        const char *tag, *name, *savedTag;
    } cases[] = {
        {"*colours.txt,create.Combo4", "colours.txt", "*colours.txt,create.Combo4"},
        {"*list.txt%9", "list.txt", "*list.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        writeBytes(dir / c.name, "Red\r\nGreen\r\nBlue\r\n");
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
    writeBytes(dir / "Combo4.TXT", "North\r\n");
    writeBytes(dir / "towns.txt", "Leeds\r\nYork\r\n");
    open();
    typeName("towns.txt");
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
    EXPECT_EQ(readBytes(dir / "towns.txt"), "Leeds\r\n");
}

TEST_F(HelpEditor, CancelLeavesTagAndFileAlone)
{
    writeBytes(dir / "Combo4.TXT", "North\r\n");
    open();
    edit("South");
    typeName("other.txt");
    prompts.answer(Prompts::Answer::Yes);
    click("Command2");
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(tag(), "");
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "North\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
}

TEST_F(HelpEditor, UnreadableTagShowsTheDesignTexts)
{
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
    std::filesystem::create_directory(dir / "Combo4.TXT");
    open();
    edit("North");
    click("Command1");
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"The help list could not be saved: Path/File access error: "
                                  "Combo4.TXT"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(text()->toPlainText(), "North");
    EXPECT_EQ(tag(), "");
}

} // namespace
} // namespace morvane
