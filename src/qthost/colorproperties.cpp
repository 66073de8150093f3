// BackColor and ForeColor.

#include "qthost/colorproperties_p.h"

#include "qthost/qtunits.h"

#include <QComboBox>
#include <QPalette>

#include <QWidget>

namespace morvane::detail {

using P = PropertyValue;

namespace {

template <bool Back> Result<P> getColor(const Access &a)
{
    // A style sheet gives its colours when the widget is polished.
    a.w->ensurePolished();
    const auto role = Back ? a.w->backgroundRole() : a.w->foregroundRole();
    return integer(colorToNumber(a.w->palette().color(role)));
}

template <bool Back> Status setColor(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    auto color = numberToColor(*n);
    if (!color)
        return errors::invalidValue();
    a.w->ensurePolished();
    QPalette pal = a.w->palette();
    const auto role = Back ? a.w->backgroundRole() : a.w->foregroundRole();
    // A combo box is mostly its edit field, which paints in the text roles.
    const auto fieldRole = !qobject_cast<QComboBox *>(a.w) ? role
        : Back                                             ? QPalette::Base
                                                           : QPalette::Text;
    // The colour it reports already: a label that inherits the form's
    // background must not turn opaque by being given that same colour, nor
    // a combo box's white field grey by being given its frame's colour.
    if (pal.color(role) == *color)
        return {};
    // Every colour group, so the colour reads back the same whether the
    // widget is active, inactive or disabled.
    pal.setColor(role, *color);
    pal.setColor(fieldRole, *color);
    if (Back && role == QPalette::Window)
        a.w->setAutoFillBackground(true);
    a.w->setPalette(pal);
    return {};
}

} // namespace

Result<P> getBackColor(const Access &a)
{
    return getColor<true>(a);
}
Status setBackColor(const Access &a, const P &v)
{
    return setColor<true>(a, v);
}
Result<P> getForeColor(const Access &a)
{
    return getColor<false>(a);
}
Status setForeColor(const Access &a, const P &v)
{
    return setColor<false>(a, v);
}

} // namespace morvane::detail
