#include "qthost/qtunits.h"

#include <QWidget>

#include <cmath>

namespace morvane {

double logicalDpi(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 0;
    return dpi > 0 ? double(dpi) : 96.0;
}

int twipsToPixels(double twips, double dpi)
{
    return int(std::lround(twips * dpi / 1440.0));
}

std::int64_t pixelsToTwips(int pixels, double dpi)
{
    return std::llround(double(pixels) * 1440.0 / dpi);
}

std::int64_t colorToNumber(const QColor &color)
{
    const QRgb rgb = color.rgb();
    return std::int64_t(qRed(rgb)) + 256 * std::int64_t(qGreen(rgb))
        + 65536 * std::int64_t(qBlue(rgb));
}

std::optional<QColor> numberToColor(double number)
{
    if (!(number >= 0 && number <= 0xFFFFFF) || number != std::trunc(number))
        return std::nullopt;
    const auto v = std::uint32_t(number);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace morvane
