// The help-list editor's file part: names from a Tag, loading, saving.
#include "helpeditor/helplistfile.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace morvane {
namespace {

using testing::FaultyFileLayer;
using testing::MemoryForm;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
using P = PropertyValue;

TEST(HelpListName, ComesFromTheTagOrTheControlName)
{
    struct Case
    {
        // Without a leading star the Tag is taken as a note and the name falls back to the
        // control's, though a part from the comma on is still kept: ",create.Combo4" gives
        // "*Combo4.TXT,create.Combo4". With a star the name ends at the percent sign or comma, so
        // "*a%b,c" names "a" and is saved as "*a,c".
        const char *tag, *fileName, *savedTag;
    } cases[] = {
        {"", "Combo4.TXT", "*Combo4.TXT"},
        // The creation marker after the comma survives the save.
        {"*colours.txt,create.Combo4", "colours.txt", "*colours.txt,create.Combo4"},
        // No comma: the percent part is not kept.
        {"*list.txt%9", "list.txt", "*list.txt"},
        {"*list.txt%9,create.Combo4", "list.txt", "*list.txt,create.Combo4"},
        {"*a%b,c", "a", "*a,c"},
        {"note for the developer", "Combo4.TXT", "*Combo4.TXT"},
        {",create.Combo4", "Combo4.TXT", "*Combo4.TXT,create.Combo4"},
        {"*My Lists/towns.txt", "My Lists/towns.txt", "*My Lists/towns.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(helpListFileName(c.tag, "Combo4"), c.fileName);
        // Passes the expected name, not the one just computed, so a fault in reading the name does
        // not show up a second time here.
        EXPECT_EQ(helpListTag(c.tag, c.fileName), c.savedTag);
    }
}

TEST(HelpListFile, LoadsLinesJoinedByCrLf)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        // Empty text and nullopt differ: a file holding only a line break has one empty line and
        // loads as "", while an empty file has no line and gives nullopt, the same as a missing
        // file.
        std::optional<std::string> text;
    } cases[] = {
        {"three lines", "Red\r\nGreen\r\nBlue\r\n", "Red\r\nGreen\r\nBlue"},
        {"no break after the last line", "Red\r\nGreen", "Red\r\nGreen"},
        {"unix lines", "Red\nGreen\n", "Red\r\nGreen"},
        {"blank line inside", "Red\r\n\r\nBlue\r\n", "Red\r\n\r\nBlue"},
        {"one empty line", "\r\n", ""},
        {"empty file", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir / "colours.txt", c.bytes);
        EXPECT_EQ(loadHelpList(dir / "colours.txt", defaultFileLayer()), c.text);
    }
    TempDir dir;
    EXPECT_EQ(loadHelpList(dir / "missing.txt", defaultFileLayer()), std::nullopt);
}

TEST(HelpListFile, ThreeLinesRoundTripUnchanged)
{
    TempDir dir;
    const std::string bytes = "Red\r\nGreen\r\nBlue\r\n";
    writeBytes(dir / "colours.txt", bytes);
    const std::optional<std::string> text = loadHelpList(dir / "colours.txt", defaultFileLayer());
    ASSERT_TRUE(text);
    // Loading leaves off the break after the last line and saving puts one back. If only one side
    // did so, the list would gain or lose a line on each round trip.
    ASSERT_TRUE(saveHelpList(dir / "colours.txt", *text, defaultFileLayer()));
    EXPECT_EQ(readBytes(dir / "colours.txt"), bytes);
}

TEST(HelpListFile, EveryLineBreakIsWrittenAsCrLf)
{
    TempDir dir;
    // Covers LF, CR LF and a lone CR in one text; CR LF must count as one break, not two.
    ASSERT_TRUE(saveHelpList(dir / "a.txt", "Red\nGreen\r\nBlue\rCyan", defaultFileLayer()));
    EXPECT_EQ(readBytes(dir / "a.txt"), "Red\r\nGreen\r\nBlue\r\nCyan\r\n");
    // A break the user typed after the last line is a line of its own.
    ASSERT_TRUE(saveHelpList(dir / "b.txt", "Red\n", defaultFileLayer()));
    EXPECT_EQ(readBytes(dir / "b.txt"), "Red\r\n\r\n");
    // Empty text is one empty line, so a single CR LF is written, which loads as "" again.
    ASSERT_TRUE(saveHelpList(dir / "c.txt", "", defaultFileLayer()));
    EXPECT_EQ(readBytes(dir / "c.txt"), "\r\n");
}

// Fixture with the same three controls as the editor's tests, at indexes 0 to 2, but calling the
// file functions directly. The temporary folder is the current directory, because the target names
// are relative.
struct HelpListControl : ::testing::Test
{
    TempDir dir;
    testing::CurrentDirectory current {dir.path()};
    MemoryForm form {"Orders"};

    void SetUp() override
    {
        form.add("Text1").declare("Text", P::text(""));
        form.add("Combo4").declare("Tag", P::text("")).declare("Style", P::integer(0));
        form.add("Combo5").declareUnreadable("Tag");
    }
};

TEST_F(HelpListControl, SavingWritesTheFileAndPointsTheTagAtIt)
{
    // The target brings together the control and the name found from its Tag. The save below goes
    // to that control, so file and Tag belong together.
    Result<HelpListTarget> target = helpListTarget(form, 1);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->fileName, "Combo4.TXT");
    ASSERT_TRUE(
        saveHelpListFor(*target->control, "Combo4.TXT", "North\r\nSouth", defaultFileLayer()));
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "North\r\nSouth\r\n");
    EXPECT_EQ(form.control(1).value("Tag"), P::text("*Combo4.TXT"));
}

TEST_F(HelpListControl, UnreadableTagOrMissingControl)
{
    Result<HelpListTarget> target = helpListTarget(form, 2);
    ASSERT_TRUE(target);
    // An unreadable Tag is nullopt, not an empty string; an empty one would have given the name
    // Combo5.TXT.
    EXPECT_EQ(target->tag, std::nullopt);
    EXPECT_EQ(target->fileName, "");
    // Even with a name given outright the save must fail before it creates the file, or a list
    // would be left behind that no Tag points to.
    const Status saved = saveHelpListFor(*target->control, "Combo5.TXT", "x", defaultFileLayer());
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(dir / "Combo5.TXT")) << "nothing written";

    // The form's indexes end at 2, so 3 and -1 are the nearest values outside the range.
    EXPECT_FALSE(helpListTarget(form, 3));
    EXPECT_FALSE(helpListTarget(form, -1));
}

TEST_F(HelpListControl, FailedWriteLeavesTagAndOldFileAlone)
{
    writeBytes(dir / "Combo4.TXT", "Old\r\n");
    FaultyFileLayer files;
    // Makes the write step fail as on a full disk; ENOSPC has to come back as error 61 with the
    // file's name in the text. The old list must survive, and the Tag may change only once the
    // file is written.
    files.failAt(FaultyFileLayer::Call::Write, ENOSPC);
    const Status saved = saveHelpListFor(form.control(1), "Combo4.TXT", "New", files);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().number(), 61);
    EXPECT_EQ(saved.error().description(), "Disk full: Combo4.TXT");
    EXPECT_EQ(readBytes(dir / "Combo4.TXT"), "Old\r\n");
    EXPECT_EQ(form.control(1).value("Tag"), P::text(""));
}

} // namespace
} // namespace morvane
