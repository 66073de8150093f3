// The flags every control has: Visible, Enabled, TabStop and TabIndex.

#include "qthost/flagproperties_p.h"

#include "qthost/qthostform.h"
#include "qthost/qtunits.h"

#include <QDialogButtonBox>
#include <QWidget>

namespace morvane::detail {

using P = PropertyValue;

Result<P> getVisible(const Access &a)
{
    // The control's own flag, not whether it shows now (a hidden parent or
    // tab page does not make it invisible).
    return P::boolean(!a.w->isHidden());
}
Status setVisible(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    a.w->setVisible(*b);
    return {};
}

Result<P> getEnabled(const Access &a)
{
    return P::boolean(!a.w->testAttribute(Qt::WA_ForceDisabled));
}
Status setEnabled(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    a.w->setEnabled(*b);
    return {};
}

Result<P> getTabStop(const Access &a)
{
    return P::boolean((a.w->focusPolicy() & Qt::TabFocus) != 0);
}
Status setTabStop(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    const int policy = a.w->focusPolicy();
    a.w->setFocusPolicy(Qt::FocusPolicy(*b ? (policy | Qt::TabFocus) : (policy & ~Qt::TabFocus)));
    return {};
}

namespace {

// A button box orders its buttons itself, by the platform's convention.
bool inButtonBox(const QWidget *w)
{
    return qobject_cast<const QDialogButtonBox *>(w->parentWidget()) != nullptr;
}

} // namespace

Result<P> getTabIndex(const Access &a)
{
    if (inButtonBox(a.w))
        return errors::noSuchProperty();
    const int index = a.form->tabIndexOf(a.w);
    if (index < 0)
        return errors::noSuchProperty();
    return integer(index);
}
Status setTabIndex(const Access &a, const P &v)
{
    if (inButtonBox(a.w))
        return errors::noSuchProperty();
    auto n = intFrom(v);
    if (!n)
        return n.error();
    return a.form->setTabIndex(a.w, *n);
}

} // namespace morvane::detail
