/*
 * Measures how well two colours can be told apart and picks black or white where a preferred
 * colour is too faint. Both pickers rest on contrastRatio, which compares luminances and so gives
 * the same result in either argument order.
 */
#include "designer/contrast.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

double linearChannel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
        + 0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &background, const QColor &preferred)
{
    if (preferred.isValid() && contrastRatio(preferred, background) >= kTextContrast)
        return preferred;
    return standsOutFrom({background});
}

QColor standsOutFrom(std::initializer_list<QColor> surroundings)
{
    double black = 21;
    double white = 21;
    // Keeps the worst case for each candidate. Against mid grey (128) black reaches about 5.3 and
    // white about 3.9, so black wins; a tie also gives black.
    for (const QColor &c : surroundings) {
        black = std::min(black, contrastRatio(Qt::black, c));
        white = std::min(white, contrastRatio(Qt::white, c));
    }
    return black >= white ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace morvane
