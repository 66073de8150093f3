/*
 * Reads and writes an object's Qt properties by name, converting between QVariant and
 * PropertyValue. Both ways look first for a property the class declares, through a cache of
 * indexes, and turn to the object's dynamic properties only when there is none. Reading picks the
 * conversion from the type of the value held, writing from the type the property takes, so a value
 * that does not convert is refused before the object is touched.
 */
#include "qthost/qtproperty_p.h"

#include "qthost/propertyconversions_p.h"
#include "qthost/qtunits.h"

#include <QColor>
#include <QFont>
#include <QMetaProperty>
#include <QWidget>

#include <cmath>
#include <string>
#include <unordered_map>

namespace morvane::detail {

namespace {

using P = PropertyValue;

// Owns its copy of the name, since the cache outlives the caller's string. The class is told apart
// by its address.
struct MetaKey
{
    const QMetaObject *meta;
    std::string name;
    bool operator==(const MetaKey &) const = default;
};
// Lets a look-up use the caller's string_view as it is, so that a hit builds no std::string.
struct MetaKeyView
{
    const QMetaObject *meta;
    std::string_view name;
};
// Both kinds of key must hash alike, or find would miss stored entries; hence the one shared
// function. The is_transparent here and in MetaKeyEq is what lets find take a MetaKeyView.
struct MetaKeyHash
{
    using is_transparent = void;
    size_t operator()(const MetaKey &k) const noexcept { return hash(k.meta, k.name); }
    size_t operator()(const MetaKeyView &k) const noexcept { return hash(k.meta, k.name); }
    static size_t hash(const QMetaObject *m, std::string_view n) noexcept
    {
        return std::hash<std::string_view> {}(n) ^ (std::hash<const void *> {}(m) << 1);
    }
};
struct MetaKeyEq
{
    using is_transparent = void;
    template <typename A, typename B> bool operator()(const A &a, const B &b) const noexcept
    {
        return a.meta == b.meta && std::string_view(a.name) == std::string_view(b.name);
    }
};

// The property index of a name in a class, -1 when it has none: looked up
// once per class and name, as the writer probes the same names control after control.
int metaPropertyIndex(const QMetaObject *meta, std::string_view name)
{
    static std::unordered_map<MetaKey, int, MetaKeyHash, MetaKeyEq> cache;
    auto it = cache.find(MetaKeyView {meta, name});
    if (it != cache.end())
        return it->second;
    const std::string key(name);
    const int index = meta->indexOfProperty(key.c_str());
    // A miss is stored too, so a name the class lacks is not searched for again.
    cache.emplace(MetaKey {meta, key}, index);
    return index;
}

Result<P> fromVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return P::boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return textValue(v.toString());
    case QMetaType::QColor:
        // Pure red reads as 255 and pure blue as 16711680; alpha is not carried.
        return integer(colorToNumber(v.value<QColor>()));
    case QMetaType::QFont:
        return P::object(textValue(v.value<QFont>().family()));
    default:
        break;
    }
    // Comes before the text conversion, because Qt can turn a registered enumeration into its
    // key's name where the number is wanted.
    if (v.metaType().flags() & QMetaType::IsEnumeration)
        return integer(v.toLongLong());
    if (v.canConvert<QString>())
        return textValue(v.toString());
    return errors::typeMismatch();
}

// On success the variant has exactly the property's type, so the caller can write it without
// converting again.
Result<QVariant> toVariant(QMetaType type, const P &value)
{
    switch (type.id()) {
    case QMetaType::Bool: {
        auto b = boolFrom(value);
        if (!b)
            return b.error();
        return QVariant(*b);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        auto n = numberFrom(value);
        if (!n)
            return errors::typeMismatch();
        // Whole-number types round to the nearest, halves away from zero: 2.5 becomes 3 and -2.5
        // becomes -3. Floating types keep the fraction.
        QVariant v(type.id() == QMetaType::Double || type.id() == QMetaType::Float
                ? QVariant(*n)
                : QVariant(qlonglong(std::llround(*n))));
        if (!v.convert(type))
            return errors::invalidValue();
        return v;
    }
    case QMetaType::QString:
        return QVariant(textFrom(value));
    case QMetaType::QColor: {
        auto n = numberFrom(value);
        if (!n)
            return errors::typeMismatch();
        // 255 gives red; 16777216 or 1.5 is refused as an invalid value.
        auto c = numberToColor(*n);
        if (!c)
            return errors::invalidValue();
        return QVariant(*c);
    }
    default:
        break;
    }
    if (type.flags() & QMetaType::IsEnumeration) {
        auto n = numberFrom(value);
        if (!n)
            return errors::typeMismatch();
        QVariant v(int(std::lround(*n)));
        if (!v.convert(type))
            return errors::invalidValue();
        return v;
    }
    // Other types, a date for one, are left to Qt's own conversion from text.
    QVariant v(textFrom(value));
    if (!v.convert(type))
        return errors::typeMismatch();
    return v;
}

// Returns the object's own stored name, which is null-terminated as property() and setProperty()
// need; the caller's view need not be. Empty means there is no such property.
QByteArray dynamicName(QObject *w, std::string_view name)
{
    const QList<QByteArray> names = w->dynamicPropertyNames();
    for (const QByteArray &n : names) {
        if (std::string_view(n.constData(), size_t(n.size())) == name)
            return n;
    }
    return {};
}
} // namespace

Result<PropertyValue> getQtProperty(QObject *w, std::string_view name)
{
    const QMetaObject *meta = w->metaObject();
    const int index = metaPropertyIndex(meta, name);
    if (index >= 0) {
        const QMetaProperty prop = meta->property(index);
        // A declared property that cannot be read ends the search; the dynamic ones are not tried.
        if (!prop.isReadable())
            return errors::noSuchProperty();
        return fromVariant(prop.read(w));
    }
    const QByteArray dyn = dynamicName(w, name);
    if (dyn.isEmpty())
        return errors::noSuchProperty();
    return fromVariant(w->property(dyn.constData()));
}

Status setQtProperty(QObject *w, std::string_view name, const PropertyValue &value)
{
    const QMetaObject *meta = w->metaObject();
    const int index = metaPropertyIndex(meta, name);
    if (index >= 0) {
        const QMetaProperty prop = meta->property(index);
        if (!prop.isWritable())
            return errors::readOnly();
        auto v = toVariant(prop.metaType(), value);
        if (!v)
            return v.error();
        if (!prop.write(w, *v))
            return errors::invalidValue();
        return {};
    }
    const QByteArray dyn = dynamicName(w, name);
    // setProperty would create a dynamic property under an unknown name, so a name found nowhere
    // is refused first.
    if (dyn.isEmpty())
        return errors::noSuchProperty();
    // A dynamic property has no declared type, so its present value sets it: one holding the int 1
    // takes 2.5 as 3.
    const QVariant current = w->property(dyn.constData());
    auto v = toVariant(current.metaType(), value);
    if (!v)
        return v.error();
    // For a dynamic property setProperty returns false even when it stored the value, so the
    // result tells nothing.
    w->setProperty(dyn.constData(), *v);
    return {};
}

} // namespace morvane::detail
