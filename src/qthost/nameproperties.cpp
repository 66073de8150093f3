// A control's Name and its Index in an array.

#include "qthost/nameproperties_p.h"

#include "qthost/qthostform.h"
#include "qthost/qtunits.h"

#include <QWidget>

namespace morvane::detail {

using P = PropertyValue;
using K = WidgetKind;

Result<P> getName(const Access &a)
{
    if (a.kind == K::Form)
        return textValue(QString::fromStdString(a.form->formName()));
    QString name = a.w->objectName();
    const QVariant index = a.w->property("Index");
    const QString suffix = QStringLiteral("_%1").arg(index.toInt());
    // With Index 3, "Text_3" reads as "Text". Without an Index it stays "Text_3", since the digits
    // are then part of the name; a missing Index converts to 0, hence the validity test.
    if (index.isValid() && name.endsWith(suffix))
        name.chop(suffix.size());
    return textValue(name);
}

Result<P> getIndex(const Access &a)
{
    const QVariant index = a.w->property("Index");
    // Tells a control outside any array from element 0, as both would convert to 0.
    if (!index.isValid())
        return errors::notAnArray();
    return integer(index.toInt());
}

} // namespace morvane::detail
