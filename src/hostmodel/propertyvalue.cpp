/*
 * Builds, replaces, compares and prints tagged values. The kind decides which member carries the
 * payload; integers and booleans share m_int, and an object holds its default value through a
 * shared pointer to const, so copies of an object share it. The factories start from an empty
 * value, while the assign functions clear whatever the former kind left behind. toText and
 * operator== branch on the kind and go through an object to its default.
 */
#include "hostmodel/propertyvalue.h"

#include <charconv>
#include <cmath>

namespace morvane {

PropertyValue PropertyValue::integer(std::int64_t v)
{
    PropertyValue p;
    p.m_kind = Kind::Integer;
    p.m_int = v;
    return p;
}

PropertyValue PropertyValue::floating(double v)
{
    PropertyValue p;
    p.m_kind = Kind::Floating;
    p.m_double = v;
    return p;
}

PropertyValue PropertyValue::boolean(bool v)
{
    PropertyValue p;
    p.m_kind = Kind::Boolean;
    p.m_int = v ? 1 : 0;
    return p;
}

PropertyValue PropertyValue::text(std::string v)
{
    PropertyValue p;
    p.m_kind = Kind::Text;
    p.m_text = std::move(v);
    return p;
}

// Nesting stays one level deep: object(object(integer(5))) holds integer 5 directly, so
// defaultValue() needs no loop to get past objects.
PropertyValue PropertyValue::object(PropertyValue defaultValue)
{
    PropertyValue p;
    p.m_kind = Kind::Object;
    // A scalar is moved in; an object given as the default lends its own default.
    p.m_default = std::make_shared<const PropertyValue>(defaultValue.kind() == Kind::Object
            ? defaultValue.defaultValue()
            : std::move(defaultValue));
    return p;
}

void PropertyValue::assignInteger(std::int64_t v) noexcept
{
    m_kind = Kind::Integer;
    m_int = v;
    m_double = 0;
    m_text.clear();
    m_default.reset();
}

void PropertyValue::assignFloating(double v) noexcept
{
    m_kind = Kind::Floating;
    m_int = 0;
    m_double = v;
    m_text.clear();
    m_default.reset();
}

void PropertyValue::assignText(std::string_view v)
{
    m_kind = Kind::Text;
    m_int = 0;
    m_double = 0;
    // The copy is made before the reset below, so v may point into the text of the old default
    // value.
    m_text.assign(v);
    m_default.reset();
}

const PropertyValue &PropertyValue::defaultValue() const noexcept
{
    return m_kind == Kind::Object ? *m_default : *this;
}

std::string formatNumber(double v)
{
    // The limit lies just under the int64 maximum of about 9.22e18, so the cast cannot overflow;
    // 3.0 gives "3" and -0.0 gives "0".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return std::to_string(static_cast<std::int64_t>(v));
    char buf[64];
    // Shortest text that reads back to the same double.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::optional<double> parseAssignedNumber(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // "&H1F&" gives 31 and "&O17" gives 15; a bare "&H" is too short for this branch and then
    // fails as a decimal.
    if (text.size() > 2 && text[0] == '&'
        && (text[1] == 'H' || text[1] == 'h' || text[1] == 'O' || text[1] == 'o')) {
        const int base = (text[1] == 'H' || text[1] == 'h') ? 16 : 8;
        std::string_view digits = text.substr(2);
        if (!digits.empty() && digits.back() == '&')
            digits.remove_suffix(1);
        std::uint64_t v = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
        if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
            return std::nullopt;
        return double(v);
    }
    // from_chars takes a minus but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::string PropertyValue::toText() const
{
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Integer:
        return std::to_string(m_int);
    case Kind::Floating:
        return formatNumber(m_double);
    case Kind::Boolean:
        return m_int ? "True" : "False";
    case Kind::Text:
        return m_text;
    case Kind::Object:
        return m_default->toText();
    }
    return {};
}

// Kinds must match first, so integer 1 differs from floating 1.0 and from True; objects are equal
// when their defaults are, wherever those are stored.
bool operator==(const PropertyValue &a, const PropertyValue &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case PropertyValue::Kind::Empty:
        return true;
    case PropertyValue::Kind::Integer:
    case PropertyValue::Kind::Boolean:
        return a.m_int == b.m_int;
    case PropertyValue::Kind::Floating:
        return a.m_double == b.m_double;
    case PropertyValue::Kind::Text:
        return a.m_text == b.m_text;
    case PropertyValue::Kind::Object:
        return *a.m_default == *b.m_default;
    }
    return false;
}

} // namespace morvane
