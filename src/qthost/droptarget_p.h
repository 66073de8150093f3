#pragma once

// Where a control dragged on an attached form lands: not part of the API.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace morvane::detail {

enum class DropMode { Move, Resize };

// The edges a resize moves, from where the control was grabbed.
enum Edge : unsigned { NoEdge = 0, LeftEdge = 1, TopEdge = 2, RightEdge = 4, BottomEdge = 8 };

// How near an edge (in pixels) a press grabs it; less on small controls.
inline constexpr int ResizeMargin = 6;
// How near a neighbour's edge a dragged edge is pulled onto it.
inline constexpr int GuideReach = 5;
// No drop or resize makes a control smaller than this.
inline constexpr int MinimumSide = 8;

// The edges under `grabbed`, a point in a control of `size`.
unsigned grabbedEdges(QSize size, QPoint grabbed);

// A line two edges share: x = position (Qt::Vertical) or y = position
// (Qt::Horizontal), drawn from `from` to `to` along it; parent coordinates.
struct Guide
{
    Qt::Orientation orientation;
    int position;
    int from;
    int to;
    bool operator==(const Guide &) const = default;
};

// Everything a landing depends on, in the coordinates of the control's parent.
struct DropRequest
{
    DropMode mode = DropMode::Move;
    QRect start; // the control's geometry before the drag
    QPoint grabbed; // where it was grabbed, in its own coordinates
    QPoint point; // where the grabbed point is now
    unsigned edges = NoEdge; // resize: the edges that follow (none: right and bottom)
    QList<QRect> neighbours; // the other controls beside it
    int grid = 0; // 0: no snapping
    QSize minimumSize {MinimumSide, MinimumSide};
    QSize maximumSize {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

struct DropLanding
{
    QRect geometry;
    QList<Guide> guides;
};

// The geometry a drop gives: a move puts the grabbed point at `point`; a
// resize moves the grabbed edges by the way the point travelled. An edge
// within GuideReach of a neighbour's edge (or, moving, centre) takes it and
// shows a guide; any other edge snaps to the grid.
DropLanding landing(const DropRequest &request);
// The guides a control placed at `placed` shows against the request's
// neighbours: every line of a move, the moving edges of a resize.
QList<Guide> guidesAt(const QRect &placed, const DropRequest &request);

// The request for `control` of `form`, its neighbours being the visible
// controls that share its parent; `point` is in the form's coordinates.
DropRequest dropRequest(QWidget *form, QWidget *control, DropMode mode, QPoint grabbed,
    QPoint point, unsigned edges, int grid);

// Where a drop of `control` lands, and putting it there.
DropLanding whereDropLands(QWidget *form, QWidget *control, DropMode mode, QPoint grabbed,
    QPoint point, unsigned edges, int grid);
void placeControl(QWidget *control, const DropLanding &landing);

} // namespace morvane::detail
