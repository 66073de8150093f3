/*
 * Computes where a dragged or resized control ends up, and which alignment lines to draw for it. A
 * request gathers the geometry, limits and neighbours from the widgets; from there the arithmetic
 * works on plain values in the parent's coordinates, one axis at a time. Each moving line is first
 * pulled to a neighbour's line and falls back to the grid when none is in reach. Guides are then
 * worked out from the final rectangle, so they show what really lines up. Nothing moves until the
 * landing is applied as a separate step.
 */
#include "qthost/droptarget_p.h"

#include "qthost/layoutslots_p.h"
#include "qthost/qthostform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace morvane::detail {

namespace {

// Edges as they are compared: a rectangle's right is left + width, so two
// controls side by side share a line.
int far(int start, int length)
{
    // QRect::right() would be one less: a control at 10 with width 20 ends at 30 here, the same
    // line as a neighbour starting at 30.
    return start + length;
}

// Rounds to the nearest multiple, halves away from zero: on a grid of 8, 23 gives 24 and 12 gives
// 16. A grid of 0 or less leaves the value as it is.
int snapToGrid(int v, int grid)
{
    return grid > 0 ? int(std::lround(double(v) / grid)) * grid : v;
}

// The shift (within GuideReach, the smallest) that puts one of `lines` on
// a neighbour's line of the same kinds; kinds: 0 near edge, 1 centre, 2 far edge.
struct Line
{
    int position;
    int kind;
};

// A centre pairs with a centre alone, while near and far edges pair freely, which lets a control
// dock beside its neighbour as well as line up with it.
bool alignable(int kindA, int kindB)
{
    return (kindA == 1) == (kindB == 1);
}

// A vertical line is compared by x, a horizontal one by y. A result of 0 differs from no result:
// the line already sits on a neighbour's, and the caller must then not snap it to the grid.
// Between equally short shifts the first one found stays.
std::optional<int> pull(
    const QList<Line> &lines, const QList<QRect> &neighbours, Qt::Orientation orientation)
{
    std::optional<int> best;
    for (const QRect &n : neighbours) {
        const int start = orientation == Qt::Vertical ? n.x() : n.y();
        const int length = orientation == Qt::Vertical ? n.width() : n.height();
        const Line theirs[] = {{start, 0}, {start + length / 2, 1}, {far(start, length), 2}};
        for (const Line &mine : lines) {
            for (const Line &their : theirs) {
                if (!alignable(mine.kind, their.kind))
                    continue;
                const int shift = their.position - mine.position;
                if (std::abs(shift) <= GuideReach && (!best || std::abs(shift) < std::abs(*best)))
                    best = shift;
            }
        }
    }
    return best;
}

QList<Line> movingLines(int start, int length, bool withCentre)
{
    QList<Line> lines {{start, 0}, {far(start, length), 2}};
    if (withCentre)
        lines.append({start + length / 2, 1});
    return lines;
}

// One axis of a move: pulled onto a neighbour's line, else onto the grid.
int placeAlong(int start, int length, const DropRequest &r, Qt::Orientation orientation)
{
    // With a start of 47 and a neighbour's edge at 50, the shift is 3 and the control lands at 50;
    // with no line in reach, a grid of 8 gives 48. Being pulled by the far edge or the centre
    // moves the start by the same shift, so the length is kept.
    if (auto shift = pull(movingLines(start, length, true), r.neighbours, orientation))
        return start + *shift;
    return snapToGrid(start, r.grid);
}

// One moving edge of a resize, pulled or snapped the same way.
int placeEdge(int position, const DropRequest &r, Qt::Orientation orientation)
{
    // Entered as an edge and never as a centre, so a resize ignores the neighbours' centres.
    if (auto shift = pull({{position, 0}, {position, 2}}, r.neighbours, orientation))
        return position + *shift;
    return snapToGrid(position, r.grid);
}

// Several neighbours on one line give a single guide, stretched to span them all.
void addGuide(QList<Guide> &guides, Guide g)
{
    for (Guide &known : guides) {
        if (known.orientation == g.orientation && known.position == g.position) {
            known.from = std::min(known.from, g.from);
            known.to = std::max(known.to, g.to);
            return;
        }
    }
    guides.append(g);
}

// The guides for the lines of `placed` that a neighbour shares.
QList<Guide> guidesFor(const QRect &placed, const DropRequest &r, unsigned edges, bool centres)
{
    QList<Guide> guides;
    for (const QRect &n : r.neighbours) {
        // Both axes in one table, so the loop below serves either. The span runs across the other
        // axis, from the nearer start to the farther end of the two rectangles, so the guide
        // touches both.
        const struct
        {
            Qt::Orientation orientation;
            int start, length, theirStart, theirLength;
            unsigned nearEdge, farEdge;
            int spanFrom, spanTo;
        } axes[] = {
            {Qt::Vertical, placed.x(), placed.width(), n.x(), n.width(), LeftEdge, RightEdge,
                std::min(placed.y(), n.y()),
                std::max(far(placed.y(), placed.height()), far(n.y(), n.height()))},
            {Qt::Horizontal, placed.y(), placed.height(), n.y(), n.height(), TopEdge, BottomEdge,
                std::min(placed.x(), n.x()),
                std::max(far(placed.x(), placed.width()), far(n.x(), n.width()))},
        };
        for (const auto &a : axes) {
            QList<Line> mine;
            if (edges & a.nearEdge)
                mine.append({a.start, 0});
            if (edges & a.farEdge)
                mine.append({far(a.start, a.length), 2});
            if (centres)
                mine.append({a.start + a.length / 2, 1});
            const Line theirs[] = {{a.theirStart, 0}, {a.theirStart + a.theirLength / 2, 1},
                {far(a.theirStart, a.theirLength), 2}};
            // Positions must match exactly here; the reach was already used up when the control
            // was placed.
            for (const Line &m : mine)
                for (const Line &t : theirs)
                    if (alignable(m.kind, t.kind) && m.position == t.position)
                        addGuide(guides, {a.orientation, m.position, a.spanFrom, a.spanTo});
        }
    }
    return guides;
}

DropLanding move(const DropRequest &r)
{
    // Keeps the grabbed point under the pointer: a point of (120, 80) grabbed at (20, 10) puts the
    // corner at (100, 70) before any pull or snap.
    const QPoint topLeft = r.point - r.grabbed;
    const QRect placed(placeAlong(topLeft.x(), r.start.width(), r, Qt::Vertical),
        placeAlong(topLeft.y(), r.start.height(), r, Qt::Horizontal), r.start.width(),
        r.start.height());
    return {placed, guidesAt(placed, r)};
}

// The near and far ends of one axis after a resize, kept within the sizes.
std::pair<int, int> resizedAxis(int start, int length, int travel, bool nearMoves, bool farMoves,
    int minimum, int maximum, const DropRequest &r, Qt::Orientation orientation)
{
    int nearEnd = start;
    int farEnd = far(start, length);
    if (nearMoves)
        nearEnd = placeEdge(nearEnd + travel, r, orientation);
    if (farMoves)
        farEnd = placeEdge(farEnd + travel, r, orientation);
    // Clamped after pulling and snapping, so a size limit wins over alignment. The inner max keeps
    // the bounds in order for std::clamp when the maximum is below the minimum.
    const int size = std::clamp(farEnd - nearEnd, minimum, std::max(minimum, maximum));
    // The end that was not dragged stays put. With 100 to 150 and the near end dragged by 70, the
    // size would be -20; a minimum of 8 makes it 142 to 150 instead of turning the control inside
    // out.
    if (nearMoves)
        nearEnd = farEnd - size;
    else
        farEnd = nearEnd + size;
    return {nearEnd, farEnd};
}

DropLanding resize(const DropRequest &r)
{
    // A control grabbed away from its edges stretches from its bottom right.
    const unsigned edges = r.edges == NoEdge ? (RightEdge | BottomEdge) : r.edges;
    // Measured from where the grabbed point lay at the start, so an edge keeps its distance from
    // the pointer.
    const QPoint travel = r.point - (r.start.topLeft() + r.grabbed);
    const auto [left, right]
        = resizedAxis(r.start.x(), r.start.width(), travel.x(), edges & LeftEdge, edges & RightEdge,
            r.minimumSize.width(), r.maximumSize.width(), r, Qt::Vertical);
    const auto [top, bottom]
        = resizedAxis(r.start.y(), r.start.height(), travel.y(), edges & TopEdge,
            edges & BottomEdge, r.minimumSize.height(), r.maximumSize.height(), r, Qt::Horizontal);
    const QRect placed(left, top, right - left, bottom - top);
    return {placed, guidesAt(placed, r)};
}

} // namespace

// The margin is a third of the side, held between 2 and ResizeMargin: a width of 12 gives 4, a
// width of 30 gives 6. A corner yields two edges, and a point outside the control or away from its
// edges yields none.
unsigned grabbedEdges(QSize size, QPoint grabbed)
{
    const auto margin = [](int length) { return std::clamp(length / 3, 2, ResizeMargin); };
    const int mx = margin(size.width());
    const int my = margin(size.height());
    if (grabbed.x() < 0 || grabbed.y() < 0 || grabbed.x() >= size.width()
        || grabbed.y() >= size.height())
        return NoEdge;
    unsigned edges = NoEdge;
    if (grabbed.x() < mx)
        edges |= LeftEdge;
    else if (grabbed.x() >= size.width() - mx)
        edges |= RightEdge;
    if (grabbed.y() < my)
        edges |= TopEdge;
    else if (grabbed.y() >= size.height() - my)
        edges |= BottomEdge;
    return edges;
}

QList<Guide> guidesAt(const QRect &placed, const DropRequest &request)
{
    if (request.mode == DropMode::Move)
        return guidesFor(placed, request, LeftEdge | TopEdge | RightEdge | BottomEdge, true);
    // Must fall back to the same edges as resize(), or a control grabbed in its middle would show
    // no guides.
    const unsigned edges = request.edges == NoEdge ? (RightEdge | BottomEdge) : request.edges;
    return guidesFor(placed, request, edges, false);
}

DropLanding landing(const DropRequest &request)
{
    return request.mode == DropMode::Move ? move(request) : resize(request);
}

// The control needs a parent widget inside the form, since the point is mapped from the form to
// that parent.
DropRequest dropRequest(QWidget *form, QWidget *control, DropMode mode, QPoint grabbed,
    QPoint point, unsigned edges, int grid)
{
    DropRequest r;
    r.mode = mode;
    r.start = control->geometry();
    r.grabbed = grabbed;
    QWidget *parent = control->parentWidget();
    r.point = parent->mapFrom(form, point);
    r.edges = edges;
    r.grid = grid;
    r.minimumSize = control->minimumSize().expandedTo({MinimumSide, MinimumSide});
    r.maximumSize = control->maximumSize();
    // A layout's control keeps a resize as a fixed size, which must not hold
    // the next resize of that side to the size it has.
    if (placingLayout(control)) {
        // Equal limits mean a fixed side; each side is opened up on its own, so a fixed width does
        // not loosen the height's limits.
        if (control->minimumWidth() == control->maximumWidth()) {
            r.minimumSize.setWidth(MinimumSide);
            r.maximumSize.setWidth(QWIDGETSIZE_MAX);
        }
        if (control->minimumHeight() == control->maximumHeight()) {
            r.minimumSize.setHeight(MinimumSide);
            r.maximumSize.setHeight(QWIDGETSIZE_MAX);
        }
    }
    // isHidden() rather than visibility, so the neighbours count even while the form itself is not
    // shown yet.
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w != control && !w->isWindow() && !w->isHidden() && isFormControl(w))
            r.neighbours.append(w->geometry());
    }
    return r;
}

// Leaves the control where it is, so it can be asked repeatedly during a drag; placeControl()
// applies the result.
DropLanding whereDropLands(QWidget *form, QWidget *control, DropMode mode, QPoint grabbed,
    QPoint point, unsigned edges, int grid)
{
    return landing(dropRequest(form, control, mode, grabbed, point, edges, grid));
}

void placeControl(QWidget *control, const DropLanding &landing)
{
    control->setGeometry(landing.geometry);
}

} // namespace morvane::detail
