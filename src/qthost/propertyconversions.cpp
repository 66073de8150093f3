/*
 * Turns an assigned PropertyValue into a double, a flag, a QString or a bounded int, and packs Qt
 * values back into PropertyValues. numberFrom, booleanFrom and textFrom work on the value's
 * defaultValue(), whatever was assigned. The integer checks are stacked on numberFrom: countIn
 * calls intIn, which calls intFrom, and each layer passes an error from below on unchanged before
 * adding its own test. The readers that return an optional give no reason for a failure; intFrom,
 * boolFrom and columnWidthFrom turn it into typeMismatch.
 */
#include "qthost/propertyconversions_p.h"

#include "qthost/fileencoding.h"
#include "qthost/qtunits.h"

#include <cmath>
#include <limits>
#include <string>

namespace morvane::detail {

using P = PropertyValue;

std::string_view trimmed(std::string_view t)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    return t;
}

Result<int> intFrom(const P &value)
{
    auto n = numberFrom(value);
    if (!n)
        return errors::typeMismatch();
    // Tested before rounding, so lround never gets a value outside the int range. The negated form
    // also rejects NaN, which fails both comparisons.
    if (!(*n >= -2147483648.0 && *n <= 2147483647.0))
        return errors::overflow();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(*n));
}

// A whole number from lo to hi: 13 when it is no number, 380 outside.
Result<int> intIn(const P &value, int lo, int hi)
{
    auto n = intFrom(value);
    if (n && (*n < lo || *n > hi))
        return errors::invalidValue();
    return n;
}

Status withinBound(std::int64_t count, int most, const char *what)
{
    if (count <= most)
        return {};
    return errors::tooMany(most, what);
}

Result<int> countIn(const P &value, int lo, int most, const char *what)
{
    // The top is left open here so that withinBound answers for a count that is too large: with
    // most 1024, 2000 passes this line and fails below with the bound named.
    auto n = intIn(value, lo, std::numeric_limits<int>::max());
    if (!n)
        return n;
    if (auto s = withinBound(*n, most, what); !s)
        return s.error();
    return n;
}

Result<bool> boolFrom(const P &value)
{
    auto b = booleanFrom(value);
    if (!b)
        return errors::typeMismatch();
    return *b;
}

P integer(std::int64_t v)
{
    return P::integer(v);
}

P number(double v)
{
    // NaN fails the first test and infinity the second, so neither reaches the integer cast; 3.0
    // becomes the integer 3, 2.5 stays floating.
    return v == std::trunc(v) && std::fabs(v) < 1e15 ? P::integer(std::int64_t(v)) : P::floating(v);
}

std::optional<double> numberFrom(const PropertyValue &value)
{
    const P &v = value.defaultValue();
    switch (v.kind()) {
    case P::Kind::Integer:
    case P::Kind::Floating:
        return v.asFloating();
    case P::Kind::Boolean:
        // True counts as -1, so intFrom yields -1 for it, not 1.
        return v.asBoolean() ? -1.0 : 0.0;
    case P::Kind::Text:
        return parseAssignedNumber(v.asText());
    default:
        return std::nullopt;
    }
}

std::optional<bool> booleanFrom(const PropertyValue &value)
{
    const P &v = value.defaultValue();
    switch (v.kind()) {
    case P::Kind::Boolean:
        return v.asBoolean();
    case P::Kind::Integer:
    case P::Kind::Floating:
        return v.asFloating() != 0;
    case P::Kind::Text: {
        const QString t = QString::fromUtf8(trimmed(v.asText()));
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        if (auto n = parseAssignedNumber(v.asText()))
            return *n != 0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString textFrom(const PropertyValue &value)
{
    const P &v = value.defaultValue();
    if (v.kind() == P::Kind::Text)
        return fromFileBytes(v.asText());
    return QString::fromStdString(v.toText());
}

PropertyValue textValue(const QString &text)
{
    return P::text(toFileBytes(text));
}

Result<int> columnWidthFrom(const PropertyValue &value, double dpi)
{
    const auto twips = numberFrom(value);
    if (!twips)
        return errors::typeMismatch();
    const int px = twipsToPixels(*twips, dpi);
    if (px < 0 || px > 100000)
        return errors::invalidValue();
    return px;
}

} // namespace morvane::detail
