#include "qthost/formsettling_p.h"

#include "qthost/controlplacement_p.h"
#include "qthost/layoutslots_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace morvane::detail {

void settle(QtHostForm::Private &f)
{
    if (f.settled || f.holdSettling || !f.widget)
        return;
    f.prune();
    if (f.changed && !f.changed->everything) {
        // Only the changed controls, and the layouts from their containers
        // up as far as what they ask for changed, run again.
        for (const QPointer<QWidget> &w : f.changed->widgets) {
            if (w)
                settleInside(w);
        }
        MoveSeries series(f.widget);
        std::vector<QWidget *> containers;
        for (const auto &[container, before] : f.changed->containers) {
            if (!container)
                continue;
            series.note(container, before);
            containers.push_back(container);
        }
        series.settleContainers(containers);
    } else {
        settleLayouts(f.widget);
        const auto laidOut = laidOutWidgets(f.widget);
        for (auto &c : f.controls) {
            if (QWidget *w = c->widget())
                notePlacement(QtHostControl::Private::of(*c), laidOut.count(w) != 0);
        }
    }
    f.settled = true;
    f.changed.reset();
    noteLayoutMinimum(f);
}

void noteLayoutMinimum(QtHostForm::Private &f)
{
    // A layout that ran keeps what it asks for: reading it costs nothing.
    QLayout *l = f.widget ? f.widget->layout() : nullptr;
    if (l && !l->geometry().isNull())
        f.layoutMinimum = l->totalMinimumSize();
}

QSize layoutMinimum(QtHostForm::Private &f, QLayout *l)
{
    if (l->geometry().isNull() && f.layoutMinimum)
        return *f.layoutMinimum;
    return l->totalMinimumSize();
}

void unsettle(QtHostForm::Private &f)
{
    f.settled = false;
    // The controls changed so far are kept only so that this can be taken back.
    if (f.changed)
        f.changed->everything = true;
}

void unsettle(QtHostForm::Private &f, QWidget *w, bool placementOnly)
{
    // After a change to the form (but for its size) or to another window,
    // or one made while the form was not settled, anything may have moved.
    const bool formPlaced = w == f.widget && placementOnly;
    if (!w || (w->isWindow() && !formPlaced)
        || !(f.settled || (f.changed && !f.changed->everything))) {
        unsettle(f);
        return;
    }
    if (!f.changed)
        f.changed = std::make_unique<ChangedControls>();
    if (formPlaced)
        f.changed->addContainer(w, f.widget);
    else
        f.changed->add(w, f.widget);
    f.settled = false;
}

SettlingMark::SettlingMark(const QtHostForm::Private &f)
    : settled(f.settled)
    , changed(f.changed.get())
    , everything(f.changed && f.changed->everything)
    , widgets(f.changed ? f.changed->widgets.size() : 0)
    , containers(f.changed ? f.changed->containers.size() : 0)
{
}

void takeBackUnsettle(QtHostForm::Private &f, const SettlingMark &was)
{
    if (was.settled || !was.changed) {
        f.settled = was.settled;
        f.changed.reset();
    } else if (f.changed.get() == was.changed) {
        // Only added to since: what was added goes.
        auto &widgets = f.changed->widgets;
        auto &containers = f.changed->containers;
        widgets.erase(
            widgets.begin() + std::ptrdiff_t(std::min(was.widgets, widgets.size())), widgets.end());
        containers.erase(
            containers.begin() + std::ptrdiff_t(std::min(was.containers, containers.size())),
            containers.end());
        f.changed->everything = was.everything;
        f.settled = false;
    }
}

} // namespace morvane::detail
