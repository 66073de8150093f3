#include "qthost/actionproperties_p.h"

#include "qthost/qthostform.h"

#include <QAction>

namespace morvane::detail {

using P = PropertyValue;

// A menu is reached through its menu action: its title is that action's
// text, and hiding or disabling the action hides or disables the menu
// where the menu bar or a parent menu shows it.

Result<P> getActionName(const Access &a)
{
    return textValue(QString::fromStdString(a.control->controlName()));
}

Result<P> getActionCaption(const Access &a)
{
    return textValue(a.action->text());
}
Status setActionCaption(const Access &a, const P &v)
{
    a.action->setText(textFrom(v));
    return {};
}

template <bool (QAction::*Get)() const> Result<P> getActionFlag(const Access &a)
{
    return P::boolean((a.action->*Get)());
}
template <void (QAction::*Set)(bool)> Status setActionFlag(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    (a.action->*Set)(*b);
    return {};
}

Result<P> getActionVisible(const Access &a)
{
    return getActionFlag<&QAction::isVisible>(a);
}
Status setActionVisible(const Access &a, const P &v)
{
    return setActionFlag<&QAction::setVisible>(a, v);
}
Result<P> getActionEnabled(const Access &a)
{
    return getActionFlag<&QAction::isEnabled>(a);
}
Status setActionEnabled(const Access &a, const P &v)
{
    return setActionFlag<&QAction::setEnabled>(a, v);
}

Result<P> getActionChecked(const Access &a)
{
    return getActionFlag<&QAction::isChecked>(a);
}
// An action that cannot be checked would ignore a check: refused instead.
Status setActionChecked(const Access &a, const P &v)
{
    if (booleanFrom(v).value_or(false) && !a.action->isCheckable())
        return errors::invalidValue();
    return setActionFlag<&QAction::setChecked>(a, v);
}

} // namespace morvane::detail
