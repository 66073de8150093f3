// The shortcut list and its file, without the window.
#include "designer/shortcutlist.h"
#include "support/filetesting.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace morvane {
namespace {

using testing::FaultyFileLayer;
using testing::readBytes;
using testing::snapshot;
using testing::TempDir;
using testing::writeBytes;
using Entries = std::vector<std::string>;

// Each row writes raw bytes under one file name and loads the directory, so the table fixes both
// the name matching and the line splitting. Case is ignored but the whole name must match:
// "MORV.ini.bak" yields no entries. A final line break ends the last line and does not start
// another, so "/bin/ls\r\n" is one entry, not two.
TEST(ShortcutList, LoadsOneEntryPerLineWhateverTheFileNameCase)
{
    struct Case
    {
        const char *name;
        const char *file;
        std::string bytes;
        Entries entries;
    } cases[] = {
        {"three lines", "MORV.ini", "/usr/bin/gedit\r\n/opt/My Tools/calc\r\n/bin/ls\r\n",
            {"/usr/bin/gedit", "/opt/My Tools/calc", "/bin/ls"}},
        {"as the load step spells it", "MORV.INI", "/bin/ls\r\n", {"/bin/ls"}},
        {"lower case", "morv.ini", "/bin/ls\r\n", {"/bin/ls"}},
        // Lone line feeds and a last line without a break are lines too.
        {"unix lines", "MORV.ini", "/bin/ls\n/bin/cat", {"/bin/ls", "/bin/cat"}},
        {"blank line kept", "MORV.ini", "/bin/ls\r\n\r\n/bin/cat\r\n", {"/bin/ls", "", "/bin/cat"}},
        {"empty file", "MORV.ini", "", {}},
        {"another name", "MORV.ini.bak", "/bin/ls\r\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop so that a row never sees the file of the row before, whose name may
        // differ only in case.
        TempDir dir;
        writeBytes(dir / c.file, c.bytes);
        EXPECT_EQ(ShortcutList::load(dir.path(), defaultFileLayer()).entries(), c.entries);
    }
}

// load returns a list and no status, so a caller sees the same empty list in both situations here.
TEST(ShortcutList, MissingOrUnreadableFileGivesAnEmptyList)
{
    TempDir dir;
    EXPECT_TRUE(ShortcutList::load(dir.path(), defaultFileLayer()).entries().empty());
    std::filesystem::create_directory(dir / "MORV.ini"); // not a file
    EXPECT_TRUE(ShortcutList::load(dir.path(), defaultFileLayer()).entries().empty());
}

// The snapshot covers the whole directory, so a second file named "MORV.ini" next to "Morv.Ini"
// would fail the comparison.
TEST(ShortcutList, ThreeLoadedPlusOneAddedSaveAsFourLinesInOrder)
{
    TempDir dir;
    writeBytes(dir / "Morv.Ini", "/usr/bin/gedit\r\n/opt/My Tools/calc\r\n/bin/ls\r\n");
    ShortcutList list = ShortcutList::load(dir.path(), defaultFileLayer());
    list.add("/usr/bin/xterm");
    ASSERT_TRUE(list.save(dir.path(), defaultFileLayer()));
    // Written back into the file that was found, not beside it.
    EXPECT_EQ(snapshot(dir.path()),
        (std::map<std::string, std::string> {{"Morv.Ini",
            "/usr/bin/gedit\r\n/opt/My Tools/calc\r\n/bin/ls\r\n/usr/bin/xterm\r\n"}}));
}

TEST(ShortcutList, EveryEntryDeletedLeavesAnEmptyFile)
{
    TempDir dir;
    writeBytes(dir / "MORV.ini", "/bin/ls\r\n/bin/cat\r\n");
    ShortcutList list = ShortcutList::load(dir.path(), defaultFileLayer());
    // The higher index goes first: after remove(0) the remaining entry would be at 0, and
    // remove(1) would be refused.
    EXPECT_TRUE(list.remove(1));
    EXPECT_TRUE(list.remove(0));
    ASSERT_TRUE(list.save(dir.path(), defaultFileLayer()));
    // No entries means zero bytes, without a lone line break.
    EXPECT_EQ(readBytes(dir / "MORV.ini"), "");
}

TEST(ShortcutList, MissingFileIsCreatedOnSave)
{
    TempDir dir;
    ShortcutList list;
    list.add("/bin/ls");
    ASSERT_TRUE(list.save(dir.path(), defaultFileLayer()));
    EXPECT_EQ(
        snapshot(dir.path()), (std::map<std::string, std::string> {{"MORV.ini", "/bin/ls\r\n"}}));
}

// An empty string stands for a cancelled add and is ignored, although load keeps blank lines. With
// one entry only index 0 is valid, so -1 (nothing chosen) and 1 (just past the end) both return
// false.
TEST(ShortcutList, CancelledAddAndDeleteWithoutChoiceChangeNothing)
{
    ShortcutList list;
    list.add("/bin/ls");
    list.add("");
    EXPECT_FALSE(list.remove(-1));
    EXPECT_FALSE(list.remove(1));
    EXPECT_EQ(list.entries(), Entries {"/bin/ls"});
}

TEST(ShortcutList, FailedSaveReportsTheErrorAndKeepsTheOldFile)
{
    TempDir dir;
    writeBytes(dir / "MORV.ini", "/bin/ls\r\n");
    ShortcutList list = ShortcutList::load(dir.path(), defaultFileLayer());
    list.add("/bin/cat");
    FaultyFileLayer files;
    // ENOSPC on the write must surface as error 61, with the full path of the target in the text.
    files.failAt(FaultyFileLayer::Call::Write, ENOSPC);
    const Status saved = list.save(dir.path(), files);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().number(), 61);
    EXPECT_EQ(saved.error().description(), "Disk full: " + (dir / "MORV.ini").string());
    // The old bytes are intact without "/bin/cat", and no partly written file is left beside them.
    EXPECT_EQ(
        snapshot(dir.path()), (std::map<std::string, std::string> {{"MORV.ini", "/bin/ls\r\n"}}));
}

} // namespace
} // namespace morvane
