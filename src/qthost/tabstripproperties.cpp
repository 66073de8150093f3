/*
 * Reads and writes a tab strip's properties directly on its QTabWidget, which holds the state
 * itself; only a tab height that was set is also kept apart, in twips, as a dynamic property of
 * the widget. Setters finish converting and checking a value before they change anything, so a
 * refused one leaves the strip as it was. The accessors for a single page use the page number as
 * given and rely on the caller having checked it against the page count.
 */
#include "qthost/tabstripproperties_p.h"

#include "qthost/picturehandles_p.h"
#include "qthost/pictureproperties_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qtunits.h"

#include <QTabBar>
#include <QTabWidget>

namespace morvane::detail {

using P = PropertyValue;

namespace {

QTabWidget *tabs(const Access &a)
{
    return static_cast<QTabWidget *>(a.w);
}

using TabFlagGet = bool (QTabWidget::*)(int) const;
using TabFlagSet = void (QTabWidget::*)(int, bool);
// The QTabWidget getter is a template argument, so the enabled and visible flags share one body;
// setTabFlag does the same for writing.
template <TabFlagGet G> Result<P> getTabFlag(const Access &a, int n)
{
    return P::boolean((tabs(a)->*G)(n));
}
template <TabFlagSet S> Status setTabFlag(const Access &a, int n, const P &v)
{
    auto b = boolFrom(v);
    if (!b)
        return b.error();
    (tabs(a)->*S)(n, *b);
    return {};
}

} // namespace

Result<P> getTab(const Access &a)
{
    return integer(tabs(a)->currentIndex());
}
Status setTab(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n < 0 || *n >= tabs(a)->count())
        return errors::invalidValue();
    tabs(a)->setCurrentIndex(*n);
    return {};
}

Result<P> getTabs(const Access &a)
{
    return integer(tabs(a)->count());
}
// Grows and shrinks the strip at its end. The checks run before the first page goes, so a refusal
// changes nothing: going from 5 pages to 3 looks at pages 3 and 4 and fails if either has a child
// widget.
Status setTabs(const Access &a, const P &v)
{
    auto n = countIn(v, 1, bounds::TabPages, "tab pages");
    if (!n)
        return n.error();
    QTabWidget *t = tabs(a);
    // The pages of a tab strip the host built are its own (an application's
    // documents, a page class of its own): a layout neither adds nor removes
    // them. A tab strip the library created keeps its count.
    if (*n != t->count() && (!a.control || !QtHostControl::Private::of(*a.control).loaded))
        return errors::withDetail(errors::invalidValue(), "the host built this tab strip's pages");
    // Pages that hold controls are never dropped.
    for (int i = *n; i < t->count(); ++i) {
        if (!t->widget(i)->findChildren<QWidget *>().isEmpty())
            return errors::invalidValue();
    }
    while (t->count() > *n) {
        // removeTab takes the page out of the strip without deleting it, so its pointer is fetched
        // first and the page deleted afterwards, once the event loop runs again.
        QWidget *page = t->widget(t->count() - 1);
        t->removeTab(t->count() - 1);
        page->deleteLater();
    }
    // The title uses the count before the page is added: a strip of 2 pages grown to 4 gets "Tab
    // 2" and "Tab 3".
    while (t->count() < *n)
        t->addTab(new QWidget, QStringLiteral("Tab %1").arg(t->count()));
    return {};
}

// 0 top, 1 bottom, 2 left, 3 right: the order of QTabWidget::TabPosition.
Result<P> getTabOrientation(const Access &a)
{
    return integer(int(tabs(a)->tabPosition()));
}
Status setTabOrientation(const Access &a, const P &v)
{
    auto n = intFrom(v);
    if (!n)
        return n.error();
    if (*n < 0 || *n > 3)
        return errors::invalidValue();
    tabs(a)->setTabPosition(QTabWidget::TabPosition(*n));
    return {};
}

Result<P> getTabHeight(const Access &a)
{
    // A height that was set reads back exactly as given, free of the rounding to pixels.
    const QVariant stored = a.w->property("TabHeight");
    if (stored.isValid())
        return number(stored.toDouble());
    return integer(pixelsToTwips(tabs(a)->tabBar()->sizeHint().height(), logicalDpi(a.w)));
}
Status setTabHeight(const Access &a, const P &v)
{
    auto n = numberFrom(v);
    if (!n)
        return errors::typeMismatch();
    const int px = twipsToPixels(*n, logicalDpi(a.w));
    // The limits are in pixels, so the twips accepted depend on the screen: at 96 dpi a pixel is
    // 15 twips.
    if (px < 1 || px > 2000)
        return errors::invalidValue();
    a.w->setProperty("TabHeight", *n);
    tabs(a)->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; }").arg(px));
    return {};
}

int tabCount(const Access &a)
{
    return tabs(a)->count();
}

Result<P> getTabCaption(const Access &a, int n)
{
    return textValue(tabs(a)->tabText(n));
}
Status setTabCaption(const Access &a, int n, const P &v)
{
    tabs(a)->setTabText(n, textFrom(v));
    return {};
}
Result<P> getTabEnabled(const Access &a, int n)
{
    return getTabFlag<&QTabWidget::isTabEnabled>(a, n);
}
Status setTabEnabled(const Access &a, int n, const P &v)
{
    return setTabFlag<&QTabWidget::setTabEnabled>(a, n, v);
}
Result<P> getTabVisible(const Access &a, int n)
{
    return getTabFlag<&QTabWidget::isTabVisible>(a, n);
}
Status setTabVisible(const Access &a, int n, const P &v)
{
    return setTabFlag<&QTabWidget::setTabVisible>(a, n, v);
}
Result<P> getTabPicture(const Access &a, int n)
{
    const QIcon icon = tabs(a)->tabIcon(n);
    const QSize size = tabs(a)->iconSize();
    return P::object(integer(pictureHandle(icon.isNull() ? QPixmap() : icon.pixmap(size))));
}
Status setTabPicture(const Access &a, int n, const P &v)
{
    // Compares with what getTabPicture reports now and returns before the icon or the icon size is
    // touched.
    if (showsHandle(getTabPicture(a, n), v))
        return {};
    auto pixmap = pictureFrom(v);
    if (!pixmap)
        return pixmap.error();
    // The icon size belongs to the whole strip, so a new picture changes it for the other tabs
    // too; a null picture clears this tab's icon and leaves the size.
    if (!pixmap->isNull())
        tabs(a)->setIconSize(pixmap->size());
    tabs(a)->setTabIcon(n, pixmap->isNull() ? QIcon() : QIcon(*pixmap));
    return {};
}

} // namespace morvane::detail
