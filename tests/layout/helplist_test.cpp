// Help lists are taken in within the bounds of the settings: whole lines only.
#include "layout/helplist.h"

#include "files/filelayer.h"
#include "settings/settings.h"
#include "support/filetesting.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

// Sets the help-list bounds for one test.
class Bounds
{
public:
    // The initialisers read the old bounds before the body overwrites them. The settings are
    // shared by the whole program, so they have to be put back.
    Bounds(int lines, size_t bytes)
        : m_lines(settings().helpListMaxLines)
        , m_bytes(settings().helpListMaxBytes)
    {
        settings().helpListMaxLines = lines;
        settings().helpListMaxBytes = bytes;
    }
    // Runs also when a failed assertion leaves the test early, so the bounds do not leak into the
    // next test.
    ~Bounds()
    {
        settings().helpListMaxLines = m_lines;
        settings().helpListMaxBytes = m_bytes;
    }

private:
    int m_lines;
    size_t m_bytes;
};

TEST(HelpListBounds, WholeLinesWithinBothBounds)
{
    const struct
    {
        const char *name;
        int lines;
        size_t bytes;
        std::string file, kept;
        // True when something of the file was left out. With a bound of 8 bytes,
        // "abc\r\ndefgh\r\n" is seen as "abc\r\ndef", and the unfinished second line is dropped.
        // With 4 bytes the CR is seen without its LF, so not even the first line is kept.
        bool cut;
    } rows[] = {
        {"within both", 3, 100, "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", false},
        {"last line without its end", 3, 100, "a\r\nb\r\nc", "a\r\nb\r\nc", false},
        {"one line too many", 2, 100, "a\r\nb\r\nc\r\n", "a\r\nb\r\n", true},
        {"one line too many, no end", 2, 100, "a\nb\nc", "a\nb\n", true},
        {"lone CRs and LFs count as line ends", 2, 100, "a\rb\nc", "a\rb\n", true},
        {"bytes cut inside a line drop it", 9, 8, "abc\r\ndefgh\r\n", "abc\r\n", true},
        {"bytes cut between CR and LF", 9, 4, "abc\r\ndef", "", true},
        {"bytes cut just after a line end", 9, 5, "abc\r\ndef", "abc\r\n", true},
        {"exactly the bytes", 9, 5, "abc\r\n", "abc\r\n", false},
        {"a first line longer than the bound", 9, 3, "abcdef\r\n", "", true},
        {"empty lines count", 2, 100, "\r\n\r\n\r\n", "\r\n\r\n", true},
        {"empty file", 2, 100, "", "", false},
    };
    testing::TempDir dir;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one row only; the old bounds are back before the next row sets its own.
        Bounds bounds(row.lines, row.bytes);
        testing::writeBytes(dir / "list.txt", row.file);
        Result<HelpListBytes> list = readHelpListFile(dir / "list.txt", defaultFileLayer());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->bytes, row.kept);
        EXPECT_EQ(list->cut, row.cut);
    }
}

// A list of 20 MB of empty lines is read no further than the bound.
TEST(HelpListBounds, AHugeListIsNeverReadWhole)
{
    testing::TempDir dir;
    testing::writeBytes(dir / "huge.txt", std::string(20 * 1024 * 1024, '\n'));
    // A fresh Settings object supplies the expected default bound, without repeating its number
    // here.
    const Settings defaults;
    Result<HelpListBytes> list = readHelpListFile(dir / "huge.txt", defaultFileLayer());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->cut);
    // Each line is a single LF, so the number of bytes kept equals the number of lines.
    EXPECT_EQ(list->bytes.size(), size_t(defaults.helpListMaxLines));
    EXPECT_EQ(readHelpListFile(dir / "missing.txt", defaultFileLayer()).error().number(),
        errors::FileNotFound);
}

} // namespace
} // namespace morvane
