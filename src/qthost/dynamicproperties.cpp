// Values the widgets have no place for, kept as dynamic properties (Tag,
// DataField, DataSource, the form's drawing values).

#include "qthost/dynamicproperties_p.h"

#include "qthost/qtunits.h"
#include "qthost/tabpages_p.h"

#include <QWidget>

#include <cmath>

namespace morvane::detail {

using P = PropertyValue;

Result<P> getDynamicText(const Access &a)
{
    return textValue(a.object()->property(a.entry->key).toString());
}
Status setDynamicText(const Access &a, const P &v)
{
    a.object()->setProperty(a.entry->key, textFrom(v));
    return {};
}

// A created element's Tag may name the tab page it belongs on.
Status setTag(const Access &a, const P &v)
{
    auto s = setDynamicText(a, v);
    if (s)
        putOnMarkedPage(a);
    return s;
}

// DataSource names a data control; a number is no name.
Status setDataSource(const Access &a, const P &v)
{
    if (v.defaultValue().kind() != P::Kind::Text)
        return errors::typeMismatch();
    return setDynamicText(a, v);
}

Result<P> getDynamicNumber(const Access &a)
{
    const QVariant v = a.w->property(a.entry->key);
    return number(v.isValid() ? v.toDouble() : a.entry->fallback);
}
Status setDynamicNumber(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    a.w->setProperty(a.entry->key,
        *n == std::trunc(*n) && std::fabs(*n) < 2e9 ? QVariant(int(*n)) : QVariant(*n));
    return {};
}

Result<P> getDynamicBoolean(const Access &a)
{
    const QVariant v = a.w->property(a.entry->key);
    return P::boolean(v.isValid() ? v.toBool() : a.entry->fallback != 0);
}
Status setDynamicBoolean(const Access &a, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    a.w->setProperty(a.entry->key, *b);
    return {};
}

} // namespace morvane::detail
