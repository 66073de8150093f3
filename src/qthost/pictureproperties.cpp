// Pictures of labels and buttons, and the form's Icon.

#include "qthost/pictureproperties_p.h"

#include "qthost/picturehandles_p.h"
#include "qthost/qtunits.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace morvane::detail {

using P = PropertyValue;

// The handle the control shows already: nothing to do (and a handle read
// from a file in another run is known this way without being looked up).
bool showsHandle(const Result<PropertyValue> &current, const PropertyValue &v)
{
    auto n = numberFrom(v);
    return n && current && double(current->defaultValue().asInteger()) == *n;
}

Result<P> getPicture(const Access &a)
{
    QPixmap pixmap;
    if (auto *l = qobject_cast<QLabel *>(a.w))
        pixmap = l->pixmap();
    else if (auto *b = qobject_cast<QAbstractButton *>(a.w))
        pixmap = b->icon().pixmap(b->iconSize());
    return P::object(integer(pictureHandle(pixmap)));
}
Status setPicture(const Access &a, const P &v)
{
    if (showsHandle(getPicture(a), v))
        return {};
    auto pixmap = pictureFrom(v);
    if (!pixmap)
        return pixmap.error();
    if (auto *l = qobject_cast<QLabel *>(a.w)) {
        // A label's empty picture is its text: clearing it would drop the text.
        if (!pixmap->isNull() || !l->pixmap().isNull())
            l->setPixmap(*pixmap);
        return {};
    }
    auto *b = static_cast<QAbstractButton *>(a.w);
    b->setIcon(pixmap->isNull() ? QIcon() : QIcon(*pixmap));
    if (!pixmap->isNull())
        b->setIconSize(pixmap->size());
    return {};
}

Result<P> getIcon(const Access &a)
{
    const QIcon icon = a.w->windowIcon();
    const auto sizes = icon.availableSizes();
    return P::object(integer(pictureHandle(
        icon.isNull() ? QPixmap() : icon.pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.front()))));
}

} // namespace morvane::detail
