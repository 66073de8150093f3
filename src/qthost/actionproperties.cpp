#include "qthost/actionproperties_p.h"

#include "qthost/labeltext_p.h"
#include "qthost/qthostform.h"

#include <QAction>
#include <QTextDocument>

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
    constexpr const char *PlainTip = "_morvane_plainTip";
    QAction *action = a.action;
    // A tool bar's button shows the text as its tip, where Qt would take
    // a text that looks like HTML as HTML: such a text gets a plain tip.
    // A tip the host set stays; one set here follows the text.
    const QString tip = action->toolTip();
    const bool setHere = action->property(PlainTip).toString() == tip && !tip.isEmpty();
    if (setHere)
        action->setToolTip(QString());
    const bool ownTip = !setHere && tip != QAction(action->text()).toolTip();
    action->setText(textFrom(v));
    action->setProperty(PlainTip, QVariant());
    if (!ownTip && Qt::mightBeRichText(action->toolTip())) {
        action->setToolTip(plainToolTip(action->toolTip()));
        action->setProperty(PlainTip, action->toolTip());
    }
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
