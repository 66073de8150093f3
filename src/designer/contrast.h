#pragma once

#include <QColor>

#include <initializer_list>

namespace morvane {

// Contrast between colours as the WCAG measures it: from 1 (the same
// luminance) to 21 (black on white). Text needs 4.5, a focus mark 3.

// The relative luminance of an opaque colour, from 0 (black) to 1 (white).
double relativeLuminance(const QColor &color);
// (lighter + 0.05) / (darker + 0.05).
double contrastRatio(const QColor &a, const QColor &b);

constexpr double kTextContrast = 4.5;
constexpr double kFocusContrast = 3.0;

// `preferred` where it reaches kTextContrast on `background`, else black or
// white, whichever stands out more.
QColor readableOn(const QColor &background, const QColor &preferred);
// Black or white, whichever has the higher least contrast against all of
// `surroundings`.
QColor standsOutFrom(std::initializer_list<QColor> surroundings);

} // namespace morvane
