/*
 * Checks which edges of a control a press grabs, and where a dragged control lands, against tables
 * of literal rectangles. Each landing case packs its inputs into a DropRequest through request(),
 * passes it to landing(), and compares the returned geometry or guides. The cases share no state,
 * so they can run in any order. The PrintTo overloads serve only to make a failed comparison
 * readable.
 */
#include "qthost/droptarget_p.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvane::detail {

// Must stay in Guide's own namespace, where GoogleTest finds it by argument-dependent lookup. A
// vertical guide has a fixed x, hence the "x=": {Qt::Vertical, 100, 0, 220} prints as "x=100
// [0,220]".
void PrintTo(const Guide &g, std::ostream *os)
{
    *os << (g.orientation == Qt::Vertical ? "x=" : "y=") << g.position << " [" << g.from << ","
        << g.to << "]";
}

} // namespace morvane::detail

// Qt can be built inside a custom namespace, and the overload has to sit beside QRect there to be
// found. In a default Qt build these macros expand to nothing.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
QT_END_NAMESPACE

namespace morvane::detail {
namespace {

// The 80x24 rows pin the margin at 6 pixels: x = 74 is 80 - 6 and grabs the right edge, x = 73
// does not. In the 6x6 control the margin is 2, so (3,3) still misses every edge. A point outside
// grabs nothing, even when it lies close to one.
TEST(DropTarget, GrabbedEdgesByWhereThePressLands)
{
    const struct
    {
        const char *name;
        QSize size;
        QPoint grabbed;
        unsigned edges;
    } rows[] = {
        {"top left corner", {80, 24}, {0, 0}, LeftEdge | TopEdge},
        {"bottom right corner", {80, 24}, {79, 23}, RightEdge | BottomEdge},
        {"top right corner", {80, 24}, {76, 2}, RightEdge | TopEdge},
        {"middle", {80, 24}, {40, 12}, NoEdge},
        {"top edge", {80, 24}, {40, 0}, TopEdge},
        {"right edge, first pixel of the margin", {80, 24}, {74, 12}, RightEdge},
        {"just inside the right margin", {80, 24}, {73, 12}, NoEdge},
        // A small control keeps a middle: its margin is a third of it, at least 2.
        {"small control's corner", {6, 6}, {1, 1}, LeftEdge | TopEdge},
        {"small control's middle", {6, 6}, {3, 3}, NoEdge},
        {"outside", {80, 24}, {-1, 5}, NoEdge},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(grabbedEdges(row.size, row.grabbed), row.edges);
    }
}

// `grabbed` is relative to the control's top left, `point` is in the coordinates of `start`, and a
// grid of 0 turns grid snapping off. The maximum size is not a parameter; a test that needs one
// sets it on the result.
DropRequest request(DropMode mode, QRect start, QPoint grabbed, QPoint point, int grid,
    QList<QRect> neighbours = {}, unsigned edges = NoEdge)
{
    DropRequest r;
    r.mode = mode;
    r.start = start;
    r.grabbed = grabbed;
    r.point = point;
    r.grid = grid;
    r.neighbours = std::move(neighbours);
    r.edges = edges;
    return r;
}

struct LandingRow
{
    const char *name;
    DropRequest request;
    QRect geometry;
};

// The unsnapped top left is point minus grabbed: (103,58) - (5,5) = (98,53), which grid 8 rounds
// to (96,56). A tie rounds up, so 4 becomes 8. The size stays that of `start`.
TEST(DropTarget, AMoveLandsWhereTheGrabbedPointIsDropped)
{
    const QRect start(10, 10, 80, 24);
    const LandingRow rows[] = {
        {"snapped to the grid", request(DropMode::Move, start, {5, 5}, {103, 58}, 8),
            {96, 56, 80, 24}},
        {"grid off", request(DropMode::Move, start, {5, 5}, {103, 58}, 0), {98, 53, 80, 24}},
        {"nearest grid line below half way", request(DropMode::Move, start, {0, 0}, {3, 4}, 8),
            {0, 8, 80, 24}},
        {"off the form's top left", request(DropMode::Move, start, {0, 0}, {-13, -3}, 8),
            {-16, 0, 80, 24}},
        // A neighbour's edge within reach wins over the grid line nearer to it.
        {"pulled onto a neighbour's left edge",
            request(DropMode::Move, start, {0, 0}, {201, 150}, 8, {{203, 300, 40, 20}}),
            {203, 152, 80, 24}},
        {"neighbour out of reach",
            request(DropMode::Move, start, {0, 0}, {209, 150}, 8, {{203, 300, 40, 20}}),
            {208, 152, 80, 24}},
        {"right edge onto a neighbour's left (side by side)",
            request(DropMode::Move, start, {0, 0}, {38, 300}, 8, {{120, 300, 40, 24}}),
            {40, 300, 80, 24}},
        {"centre onto a neighbour's centre",
            request(DropMode::Move, {0, 0, 40, 24}, {0, 0}, {142, 20}, 8, {{100, 300, 120, 24}}),
            {140, 24, 40, 24}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(landing(row.request).geometry, row.geometry);
    }
}

TEST(DropTarget, GuidesMarkEveryLineSharedWithANeighbour)
{
    // Same width as the neighbour, moved onto its column: left, right and
    // centre are shared; the guide spans both controls.
    const auto same = landing(
        request(DropMode::Move, {10, 10, 80, 24}, {0, 0}, {203, 101}, 8, {{200, 200, 80, 24}}));
    EXPECT_EQ(same.geometry, QRect(200, 104, 80, 24));
    // The comparison depends on order: left, right, centre. Ends are exclusive, so the right line
    // is 200 + 80 = 280, not QRect::right(), and the span runs from the moved top 104 to the
    // neighbour's bottom 224.
    EXPECT_EQ(same.guides,
        (QList<Guide> {{Qt::Vertical, 200, 104, 224}, {Qt::Vertical, 280, 104, 224},
            {Qt::Vertical, 240, 104, 224}}));

    // Two neighbours sharing one line make one guide over all three.
    const auto two = landing(request(DropMode::Move, {0, 0, 40, 20}, {0, 0}, {98, 50}, 0,
        {{100, 0, 30, 20}, {100, 200, 50, 20}}));
    EXPECT_EQ(two.geometry, QRect(100, 50, 40, 20));
    EXPECT_EQ(two.guides, (QList<Guide> {{Qt::Vertical, 100, 0, 220}}));

    // Snapping to the grid alone draws no guide.
    EXPECT_TRUE(
        landing(request(DropMode::Move, {0, 0, 40, 20}, {0, 0}, {300, 300}, 8, {{100, 0, 30, 20}}))
            .guides.isEmpty());
}

TEST(DropTarget, AResizeMovesTheGrabbedEdges)
{
    // The exclusive right and bottom edges are 96 and 40. Points below are often written as start
    // + grabbed + distance dragged: a drag of 37 takes the right edge to 133, which snaps to 136
    // and gives width 120. It is the edge that snaps, not the width.
    const QRect start(16, 16, 80, 24);
    const LandingRow rows[] = {
        {"right edge, snapped",
            request(DropMode::Resize, start, {78, 10}, {16 + 78 + 37, 26}, 8, {}, RightEdge),
            {16, 16, 120, 24}},
        {"right edge, grid off",
            request(DropMode::Resize, start, {78, 10}, {16 + 78 + 37, 26}, 0, {}, RightEdge),
            {16, 16, 117, 24}},
        {"left edge keeps the right",
            request(DropMode::Resize, start, {1, 10}, {4, 26}, 8, {}, LeftEdge), {0, 16, 96, 24}},
        {"bottom right corner",
            request(DropMode::Resize, start, {79, 23}, {16 + 79 + 20, 16 + 23 + 30}, 8, {},
                RightEdge | BottomEdge),
            {16, 16, 104, 56}},
        {"top edge keeps the bottom",
            request(DropMode::Resize, start, {40, 0}, {56, 5}, 8, {}, TopEdge), {16, 8, 80, 32}},
        // Grabbed away from the edges (a drop), it stretches from the bottom right.
        {"middle grab stretches the bottom right",
            request(DropMode::Resize, start, {40, 12}, {56 + 20, 28 + 20}, 8), {16, 16, 104, 48}},
        {"never smaller than 8 pixels",
            request(DropMode::Resize, start, {78, 10}, {-200, 26}, 8, {}, RightEdge),
            {16, 16, 8, 24}},
        {"left edge past the right keeps 8 pixels",
            request(DropMode::Resize, start, {1, 10}, {300, 26}, 8, {}, LeftEdge), {88, 16, 8, 24}},
        {"pulled onto a neighbour's edge",
            request(DropMode::Resize, start, {78, 10}, {16 + 78 + 42, 26}, 8, {{139, 100, 40, 20}},
                RightEdge),
            {16, 16, 123, 24}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(landing(row.request).geometry, row.geometry);
    }

    // The limit wins over the grid: the right edge stops at 16 + 100 = 116, which is no multiple
    // of 8.
    auto limited = request(DropMode::Resize, start, {78, 10}, {400, 26}, 8, {}, RightEdge);
    limited.maximumSize = {100, 100};
    EXPECT_EQ(landing(limited).geometry, QRect(16, 16, 100, 24));

    const auto guided = landing(request(
        DropMode::Resize, start, {78, 10}, {16 + 78 + 42, 26}, 8, {{139, 100, 40, 20}}, RightEdge));
    EXPECT_EQ(guided.guides, (QList<Guide> {{Qt::Vertical, 139, 16, 120}}));
}

} // namespace
} // namespace morvane::detail
