#pragma once

#include <QColor>

#include <cstdint>
#include <optional>

class QWidget;

namespace morvane {

// Twips are 1/1440 inch. Pixels convert through the logical DPI of the
// screen a widget is on (96 on the offscreen platform: 15 twips a pixel).
double logicalDpi(const QWidget *widget);
int twipsToPixels(double twips, double dpi);
// Whole twips when the division comes out even, else rounded to the nearest.
std::int64_t pixelsToTwips(int pixels, double dpi);

// Colours as files and users know them: red + 256 * green + 65536 * blue.
std::int64_t colorToNumber(const QColor &color);
// Fails (nullopt) for numbers outside 0 to 0xFFFFFF.
std::optional<QColor> numberToColor(double number);

} // namespace morvane
