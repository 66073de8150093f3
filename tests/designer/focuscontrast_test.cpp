// The designer for eyes that need contrast: the text on the designer's own
// fixed colours reaches 4.5:1, with the system's colours light or dark, and
// the focus is marked at 3:1 against what lies on both sides of the mark, on
// every control of every page, as the window is drawn.
#include "designer/contrast.h"
#include "designer/focusring.h"
#include "designerdriver.h"

#include <QImage>
#include <QLabel>
#include <QTabBar>

#include <gtest/gtest.h>

#include <fstream>

namespace morvane {
namespace {

TEST(Contrast, FollowsTheRelativeLuminanceFormula)
{
    const struct
    {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, QColor(128, 128, 128), 3.95}, // the notice as it was
        {Qt::black, QColor(128, 128, 128), 5.32},
        {Qt::white, QColor(255, 0, 0), 4.00},
        {Qt::black, QColor(255, 255, 0), 19.56},
        {QColor(119, 119, 119), Qt::white, 4.48},
        {QColor(40, 90, 200), QColor(40, 90, 200), 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a.name().toStdString() + " on " + c.b.name().toStdString());
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.006);
        EXPECT_DOUBLE_EQ(contrastRatio(c.a, c.b), contrastRatio(c.b, c.a));
    }
    EXPECT_EQ(readableOn(QColor(128, 128, 128), Qt::white), QColor(Qt::black));
    EXPECT_EQ(readableOn(QColor(0, 0, 128), Qt::white), QColor(Qt::white));
    EXPECT_EQ(readableOn(QColor(255, 255, 0), QColor(0, 0, 160)), QColor(0, 0, 160));
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 45));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(60, 60, 60));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return p;
}

struct FocusContrastTest : testing::OrderFormTest
{
    void SetUp() override
    {
        OrderFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
    }
    QTabWidget *tabs() { return child<QTabWidget>("SSTab1"); }
};

TEST_F(FocusContrastTest, TextOnTheDesignersOwnColoursCanBeRead)
{
    const QPalette system = QApplication::palette();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark system colours" : "the style's colours");
        if (dark)
            QApplication::setPalette(darkPalette());
        open();
        window->buildAllPages();
        window->showPasswordPrompt(); // the yellow label and the red box
        int checked = 0;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            const QString name = w->objectName();
            // The samples show the user's own colours.
            if (!w->property("morvaneTwips").isValid() || name.startsWith(QStringLiteral("Label3")))
                continue;
            const QPalette p = w->palette();
            QPalette::ColorRole text = w->foregroundRole();
            QPalette::ColorRole back = w->backgroundRole();
            if (qobject_cast<QPushButton *>(w)) {
                text = QPalette::ButtonText;
                back = QPalette::Button;
            } else if (!w->autoFillBackground()) {
                continue; // the style's own colours
            }
            ++checked;
            EXPECT_GE(contrastRatio(p.color(text), p.color(back)), kTextContrast)
                << name.toStdString() << ": " << p.color(text).name().toStdString() << " on "
                << p.color(back).name().toStdString();
        }
        EXPECT_GT(checked, 30);
        window.reset();
    }
    QApplication::setPalette(system);
}

// The least contrast of the ring's colour, as drawn, against the pixels just
// outside and just inside it, over the sides of the ring that lie inside the
// window; 0 when no side does.
double ringContrast(QWidget *window, const FocusRing &ring)
{
    const QImage image = window->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto at = [&](QPoint p) {
        const QPoint device = (QPointF(p) * ratio).toPoint();
        return image.rect().contains(device) ? std::optional(image.pixelColor(device))
                                             : std::nullopt;
    };
    const QRect inner = ring.markedRect();
    const int w = ring.ringWidth();
    const QPoint middle = inner.center();
    // Per side: a point on the ring, the step outwards.
    const std::pair<QPoint, QPoint> sides[] = {
        {QPoint(middle.x(), inner.top() - 1 - w / 2), QPoint(0, -1)},
        {QPoint(middle.x(), inner.bottom() + 1 + w / 2), QPoint(0, 1)},
        {QPoint(inner.left() - 1 - w / 2, middle.y()), QPoint(-1, 0)},
        {QPoint(inner.right() + 1 + w / 2, middle.y()), QPoint(1, 0)},
    };
    double least = 21;
    int seen = 0;
    for (auto [onRing, out] : sides) {
        const auto mark = at(onRing);
        const auto outside = at(onRing + out * (w / 2 + 2));
        const auto inside = at(onRing - out * (w - w / 2 + 1));
        if (!mark || !outside || !inside)
            continue;
        ++seen;
        least = std::min({least, contrastRatio(*mark, *outside), contrastRatio(*mark, *inside)});
    }
    return seen >= 2 ? least : 0;
}

TEST_F(FocusContrastTest, TheFocusIsMarkedOnEveryControlOfEveryPage)
{
    open();
    auto *ring = window->findChild<FocusRing *>();
    ASSERT_TRUE(ring);
    const auto expectMarked = [&](QWidget *w, const std::string &what) {
        SCOPED_TRACE(
            what + " " + w->objectName().toStdString() + " " + w->metaObject()->className());
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
        ASSERT_TRUE(ring->isVisible());
        const QRect shown(w->mapTo(window.get(), QPoint()), w->size());
        EXPECT_TRUE(shown.intersects(ring->markedRect()));
        EXPECT_GE(ringContrast(window.get(), *ring), kFocusContrast);
    };
    for (int page = 0; page < 5; ++page) {
        tabs()->setCurrentIndex(page);
        if (page == 2)
            choose(QStringLiteral("TDBGrid1"));
        if (page == 3)
            click("SSPanel6"); // the new field's boxes
        QCoreApplication::processEvents();
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisibleTo(window.get()) && (w->focusPolicy() & Qt::TabFocus)
                && !w->focusProxy() && w->isEnabled())
                expectMarked(w, "page " + std::to_string(page));
    }
    // The tab strip marks the current tab; the grid its current cell.
    QTabBar *strip = tabs()->tabBar();
    strip->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(ring->markedRect().topLeft(),
        strip->mapTo(window.get(), strip->tabRect(strip->currentIndex()).topLeft()));
    // Whole, each side as wide as the ring, though the strip starts at the
    // window's top: the ring keeps within the window there.
    const QImage shownStrip = window->grab().toImage();
    if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES"))
        shownStrip.save(
            QStringLiteral("%1/focus-tab-strip.png").arg(QString::fromLocal8Bit(folder)));
    const QRect ringArea = ring->geometry();
    EXPECT_TRUE(window->rect().contains(ringArea)) << ringArea.y();
    // Read in the picture's own pixels, which a scaled screen multiplies.
    const qreal scale = shownStrip.devicePixelRatio();
    const auto device = [scale](int v) { return int(v * scale); };
    const QPoint middle(device(ringArea.center().x()), device(ringArea.center().y()));
    const struct
    {
        const char *side;
        QPoint edge, inward;
    } sides[] = {
        {"top", {middle.x(), device(ringArea.top())}, {0, 1}},
        {"bottom", {middle.x(), device(ringArea.bottom() + 1) - 1}, {0, -1}},
        {"left", {device(ringArea.left()), middle.y()}, {1, 0}},
        {"right", {device(ringArea.right() + 1) - 1, middle.y()}, {-1, 0}},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(side.side);
        for (int i = 0; i < device(ring->ringWidth()); ++i)
            EXPECT_EQ(shownStrip.pixelColor(side.edge + side.inward * i), ring->color()) << i;
    }
    tabs()->setCurrentIndex(2);
    grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid(), Qt::Key_Down);
    QCoreApplication::processEvents();
    const QRect cell = grid()->visualRect(grid()->currentIndex());
    EXPECT_EQ(ring->markedRect(),
        QRect(grid()->viewport()->mapTo(window.get(), cell.topLeft()), cell.size()));
    EXPECT_GE(ringContrast(window.get(), *ring), kFocusContrast);
    if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES"))
        window->grab().save(
            QStringLiteral("%1/focus-grid-cell.png").arg(QString::fromLocal8Bit(folder)));
}

} // namespace
} // namespace morvane
