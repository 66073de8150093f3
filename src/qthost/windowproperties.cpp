// The form window's WindowState.

#include "qthost/windowproperties_p.h"

#include "qthost/qtunits.h"

#include <QWidget>

namespace morvane::detail {

using P = PropertyValue;

Result<P> getWindowState(const Access &a)
{
    // The state is a set of flags; a window both minimized and maximized reads 1, since minimized
    // is tested first.
    const auto s = a.w->windowState();
    return integer(s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0);
}
Status setWindowState(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    // Indexed by the same numbers getWindowState returns, so the range check must come before the
    // lookup.
    static constexpr Qt::WindowState states[]
        = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    if (*n < 0 || *n > 2)
        return errors::invalidValue();
    a.w->setWindowState(states[*n]);
    return {};
}

} // namespace morvane::detail
