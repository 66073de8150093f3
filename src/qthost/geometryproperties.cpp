#include "qthost/propertyfamilies_p.h"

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
    // A window's position is its frame's, as move() takes it; a child's is
    // relative to its parent.
    QRect r = a.w->geometry();
    if (a.w->isWindow())
        r.moveTopLeft(a.w->pos());
    return integer(pixelsToTwips(edgeOf(r, E), logicalDpi(a.w)));
}

template <Edge E> Status setEdge(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    if (!std::isfinite(*n) || std::fabs(*n) > 1e9)
        return HostError(6, "Overflow");
    const int px = twipsToPixels(*n, logicalDpi(a.w));
    if ((E == Edge::Width || E == Edge::Height) && px < 0)
        return errors::invalidValue();
    if (a.w->isWindow()) {
        if constexpr (E == Edge::Left)
            a.w->move(px, a.w->pos().y());
        else if constexpr (E == Edge::Top)
            a.w->move(a.w->pos().x(), px);
        else if constexpr (E == Edge::Width)
            a.w->resize(px, a.w->height());
        else
            a.w->resize(a.w->width(), px);
        return {};
    }
    QRect r = a.w->geometry();
    if constexpr (E == Edge::Left)
        r.moveLeft(px);
    else if constexpr (E == Edge::Top)
        r.moveTop(px);
    else if constexpr (E == Edge::Width)
        r.setWidth(px);
    else
        r.setHeight(px);
    a.w->setGeometry(r);
    return {};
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
