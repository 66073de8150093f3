#include "layout/valuereader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace morvane {
namespace {

std::vector<std::string> allValues(std::string_view bytes)
{
    std::vector<std::string> values;
    ValueReader reader(bytes);
    while (!reader.atEnd())
        values.emplace_back(reader.readValue());
    return values;
}

using Values = std::vector<std::string>;

// The same values taken a line pair at a time where the reader allows it.
std::vector<std::string> valuesByPairs(std::string_view bytes)
{
    std::vector<std::string> values;
    ValueReader reader(bytes);
    while (!reader.atEnd()) {
        std::string_view first;
        std::string_view second;
        if (reader.readSimplePair(first, second)) {
            values.emplace_back(first);
            values.emplace_back(second);
        } else {
            values.emplace_back(reader.readValue());
        }
    }
    return values;
}

TEST(ValueReader, SplitsLinesIntoValues)
{
    using namespace std::string_literals;
    const struct
    {
        const char *name;
        std::string bytes;
        Values values;
    } cases[] = {
        {"header numbers lose their blanks", " 0 ,False, 1 ,\"\", 0 \r\n",
            {"0", "False", "1", "", "0"}},
        {"quoted value keeps comma and blanks", "\" a, b \",Caption\r\n", {" a, b ", "Caption"}},
        {"blanks before and after quotes", "  \"q\"  ,Tag\r\n", {"q", "Tag"}},
        // A line end inside a value reads as LF, whichever the file has.
        {"quoted value spans a line end", "\"one\r\ntwo\",Caption\r\nEND_CONTROL\r\n",
            {"one\ntwo", "Caption", "END_CONTROL"}},
        {"a bare LF inside a value reads as it always did", "\"one\ntwo\",Caption\r\nx",
            {"one\ntwo", "Caption", "x"}},
        {"a lone CR inside a value reads as LF", "\"one\rtwo\",Caption\rx",
            {"one\ntwo", "Caption", "x"}},
        {"an empty line inside a value is kept", "\"one\r\n\r\n\ntwo\r\n\",Caption",
            {"one\n\n\ntwo\n", "Caption"}},
        {"stray quote before a quoted line ends at its line end",
            "\"open,Caption\r\n\" 321 \",Top\r\n", {"open,Caption", " 321 ", "Top"}},
        {"stray quote before a later quote ends at its line end", "\"a\r\nb\"c,d",
            {"a", "b\"c", "d"}},
        {"quoted value spans lines up to a quote ending the value", "\"a\r\nb\"  \r\nc",
            {"a\nb", "c"}},
        {"unclosed quote ends at its line end", "\"open,Caption\r\nnext,Label\r\n",
            {"open,Caption", "next", "Label"}},
        {"text after a closing quote is the next value", "\"abc\"def,Tag", {"abc", "def", "Tag"}},
        {"quoted value ends the line", "\"x\"\r\ny", {"x", "y"}},
        {"LF alone ends a line", "a,b\nc\n", {"a", "b", "c"}},
        {"CR alone ends a line", "a,b\rc\r", {"a", "b", "c"}},
        {"empty lines are passed over", "a\r\n\r\n\n\rb\r\n\r\n", {"a", "b"}},
        {"trailing comma gives an empty value", "a,\r\nb", {"a", "", "b"}},
        {"empty values between commas", ",,x", {"", "", "x"}},
        {"line of blanks is one empty value", "a\r\n   \r\nb", {"a", "", "b"}},
        {"tabs are blanks", "\t7\t,Width", {"7", "Width"}},
        {"NUL is ordinary text", "a\0b,c"s, {"a\0b"s, "c"}},
        {"high bytes are ordinary text", "\xe9t\xe9,Caption", {"\xe9t\xe9", "Caption"}},
        {"no line end at the end", "BEGIN Text1", {"BEGIN Text1"}},
        {"two quotes inside a quoted value are one",
            "\"Use separate \"\"Tracker status\"\" filter\",Caption\r\n",
            {"Use separate \"Tracker status\" filter", "Caption"}},
        {"a value of one quote, then an empty one", "\"\"\"\",\"\",Tag", {"\"", "", "Tag"}},
        {"quotes at both ends of a value over two lines",
            "\"\"\"a\r\nb\"\"\" ,Caption\r\nEND_CONTROL", {"\"a\nb\"", "Caption", "END_CONTROL"}},
        {"a pair on a later line does not close a stray quote", "\"open\r\n\"\",Tag\r\n",
            {"open", "", "Tag"}},
        {"unclosed quote keeps its pairs as one", "\"a\"\"b,c\r\nnext", {"a\"b,c", "next"}},
        // Written before quotes were doubled: the first quote still closes.
        {"a quote alone inside still closes the value", "\"say \"hi\" now\",Caption",
            {"say ", "hi\" now\"", "Caption"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allValues(c.bytes), c.values);
        // Padded past the pair reader's two blocks, so that it is tried.
        const std::string padded = c.bytes + "\r\n" + std::string(130, 'x');
        EXPECT_EQ(valuesByPairs(padded), allValues(padded));
    }
}

// Lines of quotes, commas, blanks and line ends, across the pair reader's
// window of 32 bytes and its blocks of 64: read by pairs or one value at a
// time, the values agree.
TEST(ValueReader, PairsGiveTheValuesOfSingleReading)
{
    const std::string_view alphabet = "\",, \t\r\naaaaBBBB1234";
    std::mt19937 random(20261214);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        const size_t length = random() % 400;
        for (size_t i = 0; i < length; ++i)
            bytes += alphabet[random() % alphabet.size()];
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ASSERT_EQ(valuesByPairs(bytes), allValues(bytes));
    }

    // Lines shaped like a layout file's, most of them simple pairs, some
    // with a blank, a quote or a comma out of place, of lengths that end
    // them on either side of the window and of the blocks.
    auto pick = [&](std::string_view options) { return options[random() % options.size()]; };
    auto word = [&](size_t most) { return std::string(random() % (most + 1), pick("aB1 ,\"")); };
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        for (int line = 0, lines = int(random() % 12); line < lines; ++line) {
            const bool quoted = random() % 3 != 0;
            bytes += std::string(random() % 6 == 0, ' ') + (quoted ? "\"" : "")
                + std::string(random() % 30, 'v') + word(2) + (quoted ? "\"" : "")
                + std::string(random() % 8 == 0, ' ') + "," + std::string(random() % 8 == 0, ' ')
                + std::string(random() % 24, 'L') + word(1);
            bytes += std::string_view("\r\n\r\n\n\r").substr(random() % 4, random() % 3);
        }
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ASSERT_EQ(valuesByPairs(bytes), allValues(bytes));
    }

    // A pair is taken only in the plain forms, and whole.
    const std::string lines
        = "\" 120 \",Left\r\nText1,Name\r\n\" x\" ,Tag\r\n" + std::string(128, 'y');
    ValueReader reader(lines);
    std::string_view first;
    std::string_view second;
    ASSERT_TRUE(reader.readSimplePair(first, second));
    EXPECT_EQ(first, " 120 ");
    EXPECT_EQ(second, "Left");
    ASSERT_TRUE(reader.readSimplePair(first, second));
    EXPECT_EQ(first, "Text1");
    EXPECT_EQ(second, "Name");
    EXPECT_FALSE(reader.readSimplePair(first, second)); // a blank after the quote
    EXPECT_EQ(reader.readValue(), " x");
    EXPECT_EQ(reader.readValue(), "Tag");

    // A value read again from its start.
    ValueReader again(lines);
    ASSERT_TRUE(again.readSimplePair(first, second));
    again.rewindTo(second);
    EXPECT_EQ(again.readValue(), "Left");
    EXPECT_EQ(again.readValue(), "Text1");
}

TEST(ValueReader, EndIsReachedWithTheLastValue)
{
    ValueReader reader("a,b\r\n\r\n");
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.readValue(), "a");
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.readValue(), "b");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.readValue(), "");
    EXPECT_TRUE(reader.atEnd());

    ValueReader empty("\r\n\n");
    EXPECT_TRUE(empty.atEnd());
}

TEST(ValueReader, ReadsWholeLines)
{
    ValueReader reader("first, line\r\nsecond\rthird\n");
    EXPECT_EQ(reader.readValue(), "first");
    EXPECT_EQ(reader.readLine(), " line");
    EXPECT_EQ(reader.readLine(), "second");
    EXPECT_EQ(reader.readLine(), "third");
    EXPECT_TRUE(reader.atEnd());
}

// An entry is a line, or the lines a quoted value runs over: what one
// "value,label" pair of a record takes in the file.
TEST(ValueReader, EntriesHoldTheLinesOfTheirValues)
{
    const struct
    {
        const char *name;
        const char *bytes;
        Values entries;
    } cases[] = {
        {"plain lines", "BEGIN L\r\nL,Name\nEND_CONTROL", {"BEGIN L", "L,Name", "END_CONTROL"}},
        {"a caption over three lines", "\"a\r\nb, c\r\nd\",Caption\r\n\" 1 \",Top\r\n",
            {"\"a\r\nb, c\r\nd\",Caption", "\" 1 \",Top"}},
        {"a header whose caption breaks", " 0 ,\"x\ny\", 0 \r\nBEGIN A",
            {" 0 ,\"x\ny\", 0 ", "BEGIN A"}},
        {"a stray quote ends with its line", "\"open,Caption\r\n\" 3 \",Top",
            {"\"open,Caption", "\" 3 \",Top"}},
        {"doubled quotes over lines", "\"<p a=\"\"1\"\">\r\n</p>\",Caption\r\nEND_CONTROL",
            {"\"<p a=\"\"1\"\">\r\n</p>\",Caption", "END_CONTROL"}},
        {"empty lines between entries", "a\r\n\r\nb\r\n", {"a", "b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ValueReader reader(c.bytes);
        Values entries;
        while (!reader.atEnd())
            entries.emplace_back(reader.readEntry());
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(ValueReader, ValuesPointIntoTheCallersBytes)
{
    const std::string bytes = "\"abc\",Tag";
    ValueReader reader(bytes);
    const std::string_view v = reader.readValue();
    EXPECT_EQ(v.data(), bytes.data() + 1);
}

// A value whose quotes were doubled is made whole in the reader's storage and
// stays there while later values are read (the reader holds a record's name
// and tag while it reads on).
TEST(ValueReader, ValuesWithDoubledQuotesStayValid)
{
    std::string bytes;
    for (int i = 0; i < 40; ++i)
        bytes += "\"v" + std::to_string(i) + " \"\"q\"\"\",Caption\r\n";
    ValueReader reader(bytes);
    std::vector<std::string_view> held;
    while (!reader.atEnd()) {
        held.push_back(reader.readValue());
        (void)reader.readValue();
    }
    ASSERT_EQ(held.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(held[size_t(i)], "v" + std::to_string(i) + " \"q\"");
}

} // namespace
} // namespace morvane
