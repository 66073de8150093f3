/*
 * Checks that textLines cuts text at CR LF, LF or a lone CR and returns the lines without their
 * ends. A single loop runs one table of inputs through it.
 */
#include "layout/textlines.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

TEST(TextLines, EndAtCrLfLfOrLoneCr)
{
    using Lines = std::vector<std::string_view>;
    struct Case
    {
        const char *name;
        std::string bytes;
        // A line end closes a line and opens none after it, so "a\nb\n" gives two lines.
        Lines lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"lone cr", "a\rb", {"a", "b"}},
        {"last line without end", "a\r\nb", {"a", "b"}},
        {"empty lines", "\r\n\n\r", {"", "", ""}},
        // LF CR is two line ends, not one.
        {"lf cr", "a\n\rb", {"a", "", "b"}},
        {"empty", "", {}},
        {"blanks kept", " a \r\n", {" a "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textLines(c.bytes), c.lines);
    }
}

} // namespace
} // namespace morvane
