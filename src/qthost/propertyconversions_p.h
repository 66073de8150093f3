#pragma once

// Not part of the API: how an assigned value becomes a number, a flag or a
// text, as a host converts it on assignment, and how Qt values become file values.

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::detail {

std::optional<double> numberFrom(const PropertyValue &value);
std::optional<bool> booleanFrom(const PropertyValue &value);
QString textFrom(const PropertyValue &value);
PropertyValue textValue(const QString &text);

// Blanks and tabs off both ends.
std::string_view trimmed(std::string_view t);

// The same conversions as results: 13 when the value is no number or flag, 6
// when it does not fit an int; intIn adds 380 outside lo..hi.
Result<int> intFrom(const PropertyValue &value);
Result<int> intIn(const PropertyValue &value, int lo, int hi);
Result<bool> boolFrom(const PropertyValue &value);

// The most a count the adapter takes may be, so that no layout file can ask
// Qt for more than it can build: Qt's table keeps one slot per cell, and a
// tab strip lays out all its pages again for each page added. A form is
// painted whole into an image of its size, so its sides are bounded too.
namespace bounds {
inline constexpr int FormSide = 8192; // pixels, more than any screen shows
inline constexpr int GridColumns = 1024;
inline constexpr int GridRows = 1000000;
inline constexpr int GridCells = 1000000; // rows times columns
inline constexpr int TabPages = 256;
} // namespace bounds

// A count from lo to most: 13 when the value is no number, 6 when it does
// not fit an int, 380 naming the bound ("at most 1024 columns") outside.
Result<int> countIn(const PropertyValue &value, int lo, int most, const char *what);
// 380 naming the bound when `count` exceeds `most`.
Status withinBound(std::int64_t count, int most, const char *what);

// A column's width given in twips, as pixels at `dpi`: 13 when the value is
// no number, 380 when it is negative or wider than 100,000 pixels.
Result<int> columnWidthFrom(const PropertyValue &value, double dpi);

// A number as the files show it: whole numbers without a fraction.
PropertyValue integer(std::int64_t v);
PropertyValue number(double v);

} // namespace morvane::detail
