#include "hostmodel/translation.h"

#include <gtest/gtest.h>

using namespace morvane;

// Patterns are filled in one pass: a translation may reorder the arguments,
// and what an argument holds (a path with "%2" in it) is never read again.
TEST(FillText, ReplacesEachPlaceholderOnceInAnyOrder)
{
    const struct
    {
        const char *name, *pattern;
        std::initializer_list<std::string_view> arguments;
        const char *expected;
    } cases[] = {
        {"in order", "Couldn't find file '%1'.", {"a.mdb"}, "Couldn't find file 'a.mdb'."},
        {"reordered", "%2 in %1", {"table", "field"}, "field in table"},
        {"argument holds a placeholder", "%1: %2", {"100%2", "x"}, "100%2: x"},
        {"missing argument stays", "%1 and %3", {"a", "b"}, "a and %3"},
        {"percent alone", "50% of %1", {"it"}, "50% of it"},
        {"trailing percent", "%1%", {"9"}, "9%"},
        {"no placeholder", "Overflow", {}, "Overflow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fillText(c.pattern, c.arguments), c.expected);
    }
}

namespace {

std::string bracketed(const char *context, const char *text)
{
    return std::string("[") + context + "|" + text + "]";
}

} // namespace

// Without a translator a shown text is the English text; with one, each call
// goes through it with its context.
TEST(ShownText, GoesThroughTheInstalledTranslator)
{
    EXPECT_EQ(shownText("morvane::errors", "Overflow"), "Overflow");
    setTextTranslator(&bracketed);
    EXPECT_EQ(shownText("morvane::errors", "Overflow"), "[morvane::errors|Overflow]");
    EXPECT_EQ(shownText("ctx", std::string("owned")), "[ctx|owned]");
    setTextTranslator(nullptr);
    EXPECT_EQ(shownText("morvane::errors", "Overflow"), "Overflow");
}
