/*
 * Checks page numbers against a tab strip and moves a control onto the page its marker text names.
 * The markers are tried in order and the first that fits ends the search. A move drops the form's
 * focus chain and unsettles the form for both the old parent and the control.
 */
#include "qthost/tabpages_p.h"

#include "layout/tabmarker.h"
#include "qthost/controlfinding_p.h"
#include "qthost/formsettling_p.h"
#include "qthost/propertyconversions_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

#include <QTabWidget>

namespace morvane::detail {

namespace {

// The recorded kind is asked as well as the widget's class, so a QTabWidget of another kind gives
// null.
QTabWidget *tabStripOf(HostControl &control)
{
    auto *c = dynamic_cast<QtHostControl *>(&control);
    if (!c || QtHostControl::Private::of(*c).kind != WidgetKind::TabStrip)
        return nullptr;
    return qobject_cast<QTabWidget *>(c->widget());
}

} // namespace

// Pages count from 0: a strip of three takes 0 to 2, an empty one none.
Status checkMarkedPage(HostControl &tabs, const PropertyValue &page)
{
    QTabWidget *strip = tabStripOf(tabs);
    if (!strip)
        return errors::noSuchProperty();
    auto n = intFrom(page);
    if (!n)
        return n.error();
    if (*n < 0 || *n >= strip->count())
        return errors::invalidValue();
    return {};
}

void putOnMarkedPage(const Access &a)
{
    if (!a.control || !a.w || a.w->isWindow())
        return;
    QtHostControl::Private &element = QtHostControl::Private::of(*a.control);
    if (!element.loaded)
        return;
    QtHostForm::Private &form = QtHostForm::Private::of(element.form);
    const std::string tag = a.object()->property(a.entry->key).toString().toStdString();
    for (const TabMarker &marker : tabMarkersOf(tag)) {
        QtHostControl *tabs = findControl(form, marker.container, std::nullopt);
        if (!tabs)
            continue;
        QTabWidget *strip = tabStripOf(*tabs);
        // Stays a double until its range is checked, so the conversion to int only sees a page the
        // strip has.
        const double n = marker.page;
        // Never onto a page of itself or of what it holds; the next name may fit.
        if (!strip || !(n >= 0 && n < strip->count()) || strip == a.w || a.w->isAncestorOf(strip))
            continue;
        const int index = int(n);
        QWidget *page = strip->widget(index);
        QWidget *w = a.w;
        if (w->parentWidget() != page) {
            // setParent hides the widget and moves it to 0, 0, so its place and visibility are
            // read first and put back after.
            QWidget *from = w->parentWidget();
            const QPoint at = w->pos();
            // isHidden rather than isVisible: a control on a page not showing is invisible without
            // having been hidden itself.
            const bool shown = !w->isHidden();
            w->setParent(page);
            w->move(at);
            w->setVisible(shown);
            w->raise();
            form.focus.chain.clear();
            unsettle(form, from, false);
            unsettle(form, w, false);
        }
        // Showing the page a new control went onto is no choice of the
        // page the form opens on, so it is not made through Tab.
        if (!form.applying && strip->currentIndex() != index)
            strip->setCurrentIndex(index);
        return;
    }
}

} // namespace morvane::detail
