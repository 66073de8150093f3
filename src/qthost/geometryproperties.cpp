/*
 * Reads and writes one edge of a control's rectangle in twips, while Qt works in pixels. The
 * public accessors only pick an Edge; getEdge and setEdge do the work.
 */
#include "qthost/geometryproperties_p.h"

#include "qthost/qthostform.h"
#include "qthost/qtunits.h"

#include <QWidget>

#include <cmath>

namespace morvane::detail {

namespace {

using P = PropertyValue;

enum class Edge { Left, Top, Width, Height };

int edgeOf(const QRect &r, Edge e)
{
    switch (e) {
    case Edge::Left:
        return r.x();
    case Edge::Top:
        return r.y();
    case Edge::Width:
        return r.width();
    case Edge::Height:
        return r.height();
    }
    return 0;
}

template <Edge E> Result<P> getEdge(const Access &a)
{
    // Pending layouts run first, or the rectangle could still be the one from before the last
    // change.
    a.form->settle();
    return integer(pixelsToTwips(edgeOf(a.control->reportedGeometry(), E), logicalDpi(a.w)));
}

template <Edge E> Status setEdge(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    // Tested before the conversion, so that twipsToPixels gets no NaN, infinity or magnitude above
    // 1e9.
    if (!std::isfinite(*n) || std::fabs(*n) > 1e9)
        return errors::overflow();
    const int px = twipsToPixels(*n, logicalDpi(a.w));
    // Left and Top may be negative, a size may not.
    if ((E == Edge::Width || E == Edge::Height) && px < 0)
        return errors::invalidValue();
    // Only edge E carries a value: Top at 20 pixels calls place(nullopt, 20, nullopt, nullopt),
    // which leaves the other three unspecified.
    auto only = [px](Edge e) { return e == E ? std::optional<int>(px) : std::nullopt; };
    return a.control->place(
        only(Edge::Left), only(Edge::Top), only(Edge::Width), only(Edge::Height));
}

} // namespace

Result<P> getLeft(const Access &a)
{
    return getEdge<Edge::Left>(a);
}
Result<P> getTop(const Access &a)
{
    return getEdge<Edge::Top>(a);
}
Result<P> getWidth(const Access &a)
{
    return getEdge<Edge::Width>(a);
}
Result<P> getHeight(const Access &a)
{
    return getEdge<Edge::Height>(a);
}
Status setLeft(const Access &a, const P &v)
{
    return setEdge<Edge::Left>(a, v);
}
Status setTop(const Access &a, const P &v)
{
    return setEdge<Edge::Top>(a, v);
}
Status setWidth(const Access &a, const P &v)
{
    return setEdge<Edge::Width>(a, v);
}
Status setHeight(const Access &a, const P &v)
{
    return setEdge<Edge::Height>(a, v);
}

} // namespace morvane::detail
