// Values the widgets have no place for, kept as dynamic properties (Tag,
// DataField, DataSource, the form's drawing values).

#include "qthost/dynamicproperties_p.h"

#include "qthost/qtunits.h"
#include "qthost/tabpages_p.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace morvane::detail {

using P = PropertyValue;

namespace {

// The value kept under `key`, or none. Qt looks a name up among all the
// properties of the object's classes before its dynamic ones, a walk of a
// hundred names; where the classes have no property of that name (known
// once per class), a name the object does not hold is told from its own
// short list instead, as a file's read asks each control's Tag.
QVariant keptValue(const QObject *o, const char *key)
{
    thread_local std::unordered_map<const QMetaObject *, std::unordered_map<const char *, bool>>
        classHas;
    auto &known = classHas[o->metaObject()];
    auto it = known.find(key);
    if (it == known.end())
        it = known.emplace(key, o->metaObject()->indexOfProperty(key) >= 0).first;
    if (!it->second) {
        const QList<QByteArray> names = o->dynamicPropertyNames();
        if (std::none_of(
                names.begin(), names.end(), [key](const QByteArray &n) { return n == key; }))
            return {};
    }
    return o->property(key);
}

} // namespace

Result<P> getDynamicText(const Access &a)
{
    return textValue(keptValue(a.object(), a.entry->key).toString());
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
    const QVariant v = keptValue(a.w, a.entry->key);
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
    const QVariant v = keptValue(a.w, a.entry->key);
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
