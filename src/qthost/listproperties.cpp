// Combo and list boxes: Style, Sorted and ListCount.

#include "qthost/listproperties_p.h"

#include "qthost/qtunits.h"

#include <QComboBox>
#include <QListWidget>

namespace morvane::detail {

using P = PropertyValue;

// Combo box Style: 0 drop-down combo, 1 simple combo, 2 drop-down list.
Result<P> getStyle(const Access &a)
{
    auto *c = static_cast<QComboBox *>(a.w);
    // A box that cannot be edited is style 2 whatever the property holds. An editable one cannot
    // tell 0 from 1 itself, so the value setStyle left on the widget decides; unset reads as 0.
    if (!c->isEditable())
        return integer(2);
    return integer(c->property("Style").toInt() == 1 ? 1 : 0);
}
Status setStyle(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n < 0 || *n > 2)
        return errors::invalidValue();
    auto *c = static_cast<QComboBox *>(a.w);
    c->setEditable(*n != 2);
    c->setProperty("Style", *n);
    return {};
}

Result<P> getSorted(const Access &a)
{
    // A list box knows its own sorting state. A combo box has no such mode, so setSorted's flag on
    // the widget is read, false when unset.
    if (auto *l = qobject_cast<QListWidget *>(a.w))
        return P::boolean(l->isSortingEnabled());
    return P::boolean(a.w->property("Sorted").toBool());
}
Status setSorted(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    if (auto *l = qobject_cast<QListWidget *>(a.w)) {
        l->setSortingEnabled(*b);
        // Enabling sorting does not order the items already in the list, so they are sorted here.
        // Switching it off leaves them in their present order.
        if (*b)
            l->sortItems();
        return {};
    }
    auto *c = static_cast<QComboBox *>(a.w);
    c->setProperty("Sorted", *b);
    if (*b)
        c->model()->sort(0);
    return {};
}

Result<P> getListCount(const Access &a)
{
    if (auto *l = qobject_cast<QListWidget *>(a.w))
        return integer(l->count());
    return integer(static_cast<QComboBox *>(a.w)->count());
}

} // namespace morvane::detail
