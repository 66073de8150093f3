#include "qthost/qtunits.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdint>

namespace morvane {

namespace {

// Bumped whenever a screen appears, goes or changes its size or DPI.
std::uint64_t &screenGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

void watchScreen(QScreen *screen)
{
    auto bump = [] { ++screenGeneration(); };
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, qApp, bump);
    QObject::connect(screen, &QScreen::geometryChanged, qApp, bump);
    QObject::connect(screen, &QScreen::virtualGeometryChanged, qApp, bump);
}

void watchScreens()
{
    static bool watching = false;
    if (watching || !qGuiApp)
        return;
    watching = true;
    auto bump = [] { ++screenGeneration(); };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qApp, [](QScreen *s) {
        ++screenGeneration();
        watchScreen(s);
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qApp, bump);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qApp, bump);
    for (QScreen *s : QGuiApplication::screens())
        watchScreen(s);
}

// What a widget's DPI depends on: its window, where that window is and on
// which screen it shows, and the screens themselves.
struct DpiKey
{
    const QWidget *top = nullptr;
    const QWindow *handle = nullptr;
    const QScreen *screen = nullptr;
    QRect geometry;
    std::uint64_t generation = ~std::uint64_t(0);
    bool operator==(const DpiKey &) const = default;
};

} // namespace

double logicalDpi(const QWidget *widget)
{
    if (!widget)
        return 96.0;
    // Finding the screen of a window that was never shown searches the
    // screens by position on every call; geometry is converted edge by edge,
    // control by control, so the answer is kept until something it depends on moves.
    watchScreens();
    const auto asked = [widget] {
        const int dpi = widget->logicalDpiX();
        return dpi > 0 ? double(dpi) : 96.0;
    };
    const QWidget *top = widget->window();
    if (widget != top && widget->windowHandle())
        return asked(); // a native child has a screen of its own
    const QWindow *handle = top->windowHandle();
    // A window not created yet may have been given a screen that nothing
    // here can see; with several screens its DPI is asked each time.
    if (!handle && QGuiApplication::screens().size() > 1)
        return asked();
    const DpiKey key {
        top, handle, handle ? handle->screen() : nullptr, top->geometry(), screenGeneration()};
    static DpiKey known;
    static int knownDpi = 0;
    if (!(key == known)) {
        knownDpi = widget->logicalDpiX();
        known = key;
    }
    return knownDpi > 0 ? double(knownDpi) : 96.0;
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
