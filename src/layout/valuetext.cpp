#include "layout/valuetext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace morvane {

namespace {

// Blanks inside a number are skipped, as the files' readers always did.
bool isBlankInNumber(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void appendNumber(std::string &out, double v)
{
    char buf[48];
    char *p = buf;
    if (!(v < 0))
        *p++ = ' ';
    std::to_chars_result res;
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18)
        res = std::to_chars(p, buf + sizeof buf, static_cast<std::int64_t>(v));
    else
        res = std::to_chars(p, buf + sizeof buf, v); // shortest text that reads back the same
    p = res.ptr;
    *p++ = ' ';
    out.append(buf, p);
}

void appendInteger(std::string &out, std::int64_t v)
{
    char buf[32];
    char *p = buf;
    if (v >= 0)
        *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, v).ptr;
    *p++ = ' ';
    out.append(buf, p);
}

// &H and &O numbers take the width of the smallest signed type they fit,
// 16 bits then 32, so that &HFFFF is -1 and &H8000000F a system colour.
double radixNumber(std::string_view text, size_t pos, unsigned radix)
{
    std::uint64_t v = 0;
    bool overflow = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (isBlankInNumber(c))
            continue;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            break;
        if (digit >= radix)
            break;
        if (v > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        else
            v = v * radix + digit;
    }
    if (overflow || v > 0xFFFFFFFFu)
        return double(v); // too wide for any host type; the set decides
    if (v <= 0xFFFF)
        return double(std::int16_t(std::uint16_t(v)));
    return double(std::int32_t(std::uint32_t(v)));
}

} // namespace

void appendValueText(std::string &out, const PropertyValue &value)
{
    const PropertyValue &v = value.defaultValue();
    switch (v.kind()) {
    case PropertyValue::Kind::Empty:
    case PropertyValue::Kind::Object:
        return;
    case PropertyValue::Kind::Integer:
        appendInteger(out, v.asInteger());
        return;
    case PropertyValue::Kind::Floating:
        appendNumber(out, v.asFloating());
        return;
    case PropertyValue::Kind::Boolean:
        out += v.asBoolean() ? "True" : "False";
        return;
    case PropertyValue::Kind::Text:
        out += v.asText();
        return;
    }
}

std::string valueText(const PropertyValue &value)
{
    std::string out;
    appendValueText(out, value);
    return out;
}

double numberOf(std::string_view text)
{
    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && isBlankInNumber(text[pos]))
            ++pos;
    };
    skipBlanks();
    if (pos < text.size() && text[pos] == '&') {
        ++pos;
        if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h'))
            return radixNumber(text, pos + 1, 16);
        if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o'))
            return radixNumber(text, pos + 1, 8);
        return 0;
    }

    // Most values are plain whole numbers (" 120 ", "-45 "): read them in one
    // pass; anything else (a point, an exponent, other text, many digits)
    // takes the full reading below.
    {
        size_t p = pos;
        const bool negative = p < text.size() && text[p] == '-';
        if (p < text.size() && (text[p] == '-' || text[p] == '+'))
            ++p;
        std::int64_t whole = 0;
        int digitsSeen = 0;
        for (; p < text.size(); ++p) {
            const char c = text[p];
            if (c >= '0' && c <= '9') {
                if (++digitsSeen > 18)
                    break; // past what a 64-bit whole number surely holds
                whole = whole * 10 + (c - '0');
            } else if (!isBlankInNumber(c)) {
                break;
            }
        }
        if (p == text.size() && digitsSeen > 0)
            return negative && whole != 0 ? -double(whole) : double(whole);
    }

    // Gather the significant digits into a compact "d.ddd" form with a
    // separate decimal exponent, so that blanks anywhere and any number of
    // digits cost no allocation; from_chars then rounds correctly.
    constexpr size_t MaxDigits = 40;
    char digits[MaxDigits];
    size_t digitCount = 0;
    long long exponent = 0; // value = 0.digits * 10^exponent
    bool negative = false;
    bool sawDigit = false;

    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    auto takeDigit = [&](char c, bool fraction) {
        sawDigit = true;
        if (digitCount == 0 && c == '0') {
            if (fraction)
                --exponent; // leading zeros of a fraction move the point
            return;
        }
        if (digitCount < MaxDigits)
            digits[digitCount++] = c;
        if (!fraction)
            ++exponent;
    };
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9')
            takeDigit(c, false);
        else if (!isBlankInNumber(c))
            break;
    }
    if (pos < text.size() && text[pos] == '.') {
        for (++pos; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (c >= '0' && c <= '9')
                takeDigit(c, true);
            else if (!isBlankInNumber(c))
                break;
        }
    }
    if (!sawDigit || digitCount == 0)
        return 0.0;

    const bool hasExponent = pos < text.size()
        && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd');
    if (!hasExponent && exponent == static_cast<long long>(digitCount) && digitCount <= 18) {
        // A plain whole number, as the files mostly hold: nothing to round.
        std::int64_t whole = 0;
        for (size_t i = 0; i < digitCount; ++i)
            whole = whole * 10 + (digits[i] - '0');
        return negative ? -double(whole) : double(whole);
    }
    if (hasExponent) {
        ++pos;
        skipBlanks();
        bool expNegative = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            expNegative = text[pos] == '-';
            ++pos;
        }
        long long e = 0;
        for (; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (c >= '0' && c <= '9') {
                if (e < 100000)
                    e = e * 10 + (c - '0');
            } else if (!isBlankInNumber(c)) {
                break;
            }
        }
        exponent += expNegative ? -e : e;
    }

    // "0.<digits>e<exponent>"
    char buf[MaxDigits + 32];
    char *p = buf;
    *p++ = '0';
    *p++ = '.';
    for (size_t i = 0; i < digitCount; ++i)
        *p++ = digits[i];
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, exponent).ptr;
    double v = 0;
    const auto res = std::from_chars(buf, p, v);
    if (res.ec == std::errc::result_out_of_range)
        v = exponent > 0 ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -v : v;
}

} // namespace morvane
