/*
 * Checks two opposite conversions: valueText and appendValueText turn a property value into text,
 * and numberOf turns text into a double. Tables pin the exact text written and the number read
 * from well-formed, partial and malformed input. The last test joins both directions, so a change
 * to how numbers are written must stay readable by numberOf.
 */
#include "layout/valuetext.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace morvane {
namespace {

using P = PropertyValue;

TEST(ValueText, WritesEachKindAsTheFilesExpect)
{
    const struct
    {
        const char *name;
        PropertyValue value;
        const char *text;
    } cases[] = {
        {"positive number gets a blank on each side", P::integer(600), " 600 "},
        {"negative number only a trailing blank", P::integer(-120), "-120 "},
        {"zero", P::integer(0), " 0 "},
        {"fraction with a point", P::floating(8.25), " 8.25 "},
        {"negative fraction", P::floating(-0.5), "-0.5 "},
        {"whole floating number without point", P::floating(3.0), " 3 "},
        {"negative zero is not negative", P::floating(-0.0), " 0 "},
        {"true", P::boolean(true), "True"},
        {"false", P::boolean(false), "False"},
        {"text unchanged, comma and blanks kept", P::text(" a,b "), " a,b "},
        {"font object by its name", P::object(P::text("MS Sans Serif")), "MS Sans Serif"},
        {"picture object by its handle number", P::object(P::integer(42)), " 42 "},
        {"empty as nothing", P(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueText(c.value), c.text);
        // Starting from "x" shows that appendValueText adds to what the string already holds
        // rather than replacing it.
        std::string appended = "x";
        appendValueText(appended, c.value);
        EXPECT_EQ(appended, std::string("x") + c.text);
    }
}

TEST(NumberOf, ReadsTheLeadingNumber)
{
    const double max = std::numeric_limits<double>::max();
    const struct
    {
        const char *text;
        // Hex with the top bit of 16 or 32 bits set turns negative: &HFFFF is 65535 - 65536 = -1,
        // while &H10000 needs 17 bits and stays 65536.
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"True", 0},
        {" 600 ", 600},
        {"-120 ", -120},
        {"+5", 5},
        {"- 5", -5}, // blanks are ignored everywhere, after the sign too
        {"1 2 3", 123},
        {"8.25", 8.25},
        {".5", 0.5},
        {"-.5", -0.5},
        {"0.001", 0.001},
        {"12abc", 12},
        {"1,5", 1},
        {" 2 ).Width", 2},
        {"Cycle)", 0},
        {"1E3", 1000},
        {"1e-2", 0.01},
        {"2D2", 200},
        {"2.5E+ 1", 25},
        {"7E", 7},
        {"7Easy", 7},
        {"-", 0},
        {"--5", 0},
        {".", 0},
        {"&H10", 16},
        {"&hff", 255},
        {"&HFFFF", -1}, // fits 16 bits: a signed 16-bit value
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&H8000000F", -2147483633}, // 32 bits: a system colour
        {"&HFF&", 255},
        {"&O17", 15},
        {"&o 7 7", 63},
        {"&O8", 0},
        {"&H", 0},
        {"&X1", 0},
        {"&", 0},
        {"1e400", max}, // too large: the largest number rather than infinity
        {"-1e400", -max},
        {"1e-400", 0},
        {"1e99999999999", max},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("text: ") + c.text);
        EXPECT_EQ(numberOf(c.text), c.value);
    }
}

TEST(NumberOf, LongDigitRunsStayExact)
{
    EXPECT_EQ(numberOf("1" + std::string(300, '0')), 1e300);
    EXPECT_EQ(numberOf("0." + std::string(300, '0') + "1"), 1e-301);
    EXPECT_EQ(numberOf(std::string(1000, '0') + "42"), 42);
    // Both sides must round these 60 digits to the same double, so an error gathered digit by
    // digit would show here.
    EXPECT_EQ(numberOf("123456789012345678901234567890123456789012345678901234567890"),
        123456789012345678901234567890123456789012345678901234567890.0);
    EXPECT_EQ(numberOf("1" + std::string(400, '0')), std::numeric_limits<double>::max());
}

TEST(NumberOf, ReadsBackEveryWrittenNumber)
{
    const double values[] = {0, 1, -1, 600, -74880, 8.25, 1.0 / 3, -2.5e-7, 1e20, 1.5e300, 65535,
        1e-5, 0.1, -0.1, 12345678.875};
    for (double v : values) {
        SCOPED_TRACE(v);
        // The comparison is exact, so the text must carry enough digits to give 1.0 / 3 back
        // unchanged; the blanks valueText puts around a number are ignored in reading.
        EXPECT_EQ(numberOf(valueText(PropertyValue::floating(v))), v);
    }
    // This integer is 2^53 + 1, which a double cannot hold: it lies halfway between two doubles
    // and rounds to the even one, 2^53.
    EXPECT_EQ(numberOf(valueText(PropertyValue::integer(9007199254740993))), 9007199254740992.0);
}

} // namespace
} // namespace morvane
