// Geometry as the user sees it, and controls that layouts place: moved by
// slot, sized by fixed sizes, reported as the user chose them.

#include "qthost/controlplacement_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/designvalues_p.h"
#include "qthost/formsettling_p.h"
#include "qthost/gridproperties_p.h"
#include "qthost/layoutslots_p.h"
#include "qthost/propertyconversions_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

#include <QLayout>
#include <QSplitter>

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace morvane::detail {

namespace {

QRect realGeometry(const QtHostControl::Private &c)
{
    QWidget *w = c.widget.data();
    QWidget *parent = c.place.designParent.data();
    if (!parent || parent == w->parentWidget())
        return w->geometry();
    QWidget *form = c.form.widget();
    return {w->mapTo(form, QPoint()) - c.place.designOrigin, w->size()};
}

// A position counted as reportedGeometry counts it, in the form's pixels.
QPoint inFormPixels(const QtHostControl::Private &c, QPoint p)
{
    QWidget *parent = c.place.designParent.data();
    QWidget *form = c.form.widget();
    if (parent == form)
        return p;
    if (parent == c.widget->parentWidget())
        return parent->mapTo(form, p);
    return p + c.place.designOrigin;
}

// The geometry the user gave a control that a layout places: where the
// layout first put it, but for the position and the sizes the user set.
QRect geometryAsSet(const QtHostControl::Private &c)
{
    const Placement &place = c.place;
    QRect r = place.first;
    if (place.moved || place.widthSet || place.heightSet) {
        const QRect real = realGeometry(c);
        if (place.moved)
            r.moveTopLeft(real.topLeft());
        if (place.widthSet)
            r.setWidth(real.width());
        if (place.heightSet)
            r.setHeight(real.height());
    }
    return r;
}

// A move into a layout slot, by a point (a drop, a file) or by a step (a
// key), and what follows it.
template <typename SlotMove>
Status moveInLayoutBy(QtHostForm::Private &f, QtHostControl::Private &c, SlotMove slotMove)
{
    settle(f);
    bool moved = false;
    auto s = slotMove(moved);
    if (moved) {
        c.place.moved = true;
        noteChanged(c, "Left");
        noteChanged(c, "Top");
        // The Tab key goes the way the controls now stand, unless the file
        // being applied gives the order itself.
        if (!f.tabIndexFromFile)
            f.focus.followLayout(f.widget, f.controls, c.widget);
        unsettle(f);
    }
    return s;
}

Status moveInLayoutAt(QtHostForm::Private &f, QtHostControl::Private &c, QPoint point)
{
    return moveInLayoutBy(
        f, c, [&](bool &moved) { return moveToSlot(f.widget, c.widget, point, moved); });
}

Status moveInLayout(QtHostForm::Private &f, QtHostControl::Private &c, QPoint target)
{
    settle(f);
    // A splitter's pane fills it across: of a place across it, only the
    // part along it can land, and the rest is refused.
    if (QSplitter *s = placingSplitter(c.widget)) {
        const QPoint now = realGeometry(c).topLeft();
        const bool along = s->orientation() == Qt::Horizontal;
        if (along ? target.y() != now.y() : target.x() != now.x()) {
            const QPoint alongOnly
                = along ? QPoint(target.x(), now.y()) : QPoint(now.x(), target.y());
            if (alongOnly != now) {
                if (auto moved = moveInLayoutAt(f, c, inFormPixels(c, alongOnly)); !moved)
                    return moved;
            }
            return errors::paneAcrossSplitter();
        }
    }
    return moveInLayoutAt(f, c, inFormPixels(c, target));
}

// The moves into layout slots a file asked for, made at its end; what could
// not land, each named after its control.
std::vector<HostError> placeWaitingControls(QtHostForm::Private &f)
{
    f.prune();
    struct Waiting
    {
        QtHostControl *control;
        QPoint target;
        QPoint inForm;
    };
    std::vector<Waiting> waiting;
    for (auto &c : f.controls) {
        Placement &place = QtHostControl::Private::of(*c).place;
        if (!place.pending)
            continue;
        const QPoint target = *place.pending;
        place.pending.reset();
        QWidget *parent = place.designParent.data();
        if (!parent)
            continue;
        waiting.push_back({c.get(), target, inFormPixels(QtHostControl::Private::of(*c), target)});
    }
    // Top to bottom, left to right: the same arrangement whatever order the
    // records came in.
    std::stable_sort(waiting.begin(), waiting.end(), [](const Waiting &a, const Waiting &b) {
        return a.inForm.y() != b.inForm.y() ? a.inForm.y() < b.inForm.y()
                                            : a.inForm.x() < b.inForm.x();
    });
    std::vector<HostError> refused;
    if (waiting.empty())
        return refused;
    settle(f);
    const bool settled = f.settled; // not while design values are being kept
    MoveSeries series(f.widget);
    for (const Waiting &m : waiting) {
        QWidget *from = m.control->widget()->parentWidget();
        auto s = moveInLayout(f, QtHostControl::Private::of(*m.control), m.target);
        // Only what the move changed is laid out again.
        if (settled && !f.settled) {
            series.settleAfterMove(from, m.control->widget()->parentWidget());
            f.settled = true;
        }
        if (!s)
            refused.push_back(errors::forControl(m.control->controlName(), s.error()));
    }
    noteLayoutMinimum(f);
    return refused;
}

} // namespace

void notePlacement(QtHostControl::Private &c, bool laidOut)
{
    Placement &place = c.place;
    place.laidOut = laidOut && !c.widget->isWindow();
    // The first place a layout gave it is what the user saw before any change.
    if (place.laidOut && !place.designParent) {
        place.designParent = c.widget->parentWidget();
        QWidget *form = c.form.widget();
        place.designOrigin = place.designParent->mapTo(form, QPoint());
        place.first = c.widget->geometry();
    }
    place.known = true;
}

QRect reportedGeometry(QtHostControl::Private &c)
{
    QWidget *w = c.widget.data();
    if (w->isWindow()) {
        // A window's position is its client area's, which is known before
        // the window is shown and set as it was read: a frame's position,
        // applied to a window whose frame is not known yet, moved it by the
        // frame at every save and start.
        return w->geometry();
    }
    const Placement &place = c.place;
    QtHostForm::Private &form = QtHostForm::Private::of(c.form);
    if (!place.known)
        settle(form);
    if (!place.laidOut || !place.designParent)
        return w->geometry();
    QRect r;
    if (form.geometryAsSet) {
        r = geometryAsSet(c);
    } else {
        // Where the control is on the shown form: a move pushes others aside,
        // and the window's size stretches what the layouts stretch. A file
        // being read lays the form out once, at its end.
        if (!form.applying)
            settle(form);
        r = realGeometry(c);
    }
    if (place.pending)
        r.moveTopLeft(*place.pending);
    return r;
}

Status place(QtHostControl::Private &c, std::optional<int> x, std::optional<int> y,
    std::optional<int> width, std::optional<int> height)
{
    QWidget *w = c.widget.data();
    QtHostForm::Private &form = QtHostForm::Private::of(c.form);
    if (w->isWindow()) {
        for (const std::optional<int> side : {width, height}) {
            if (!side)
                continue;
            if (auto s = withinBound(*side, bounds::FormSide, "pixels on a side of a form"); !s)
                return s;
        }
    }
    const QRect now = reportedGeometry(c);
    unsettle(form, w, true);
    // What differs from where the control stands is the library's change.
    const std::pair<std::optional<int>, int> edges[]
        = {{x, now.x()}, {y, now.y()}, {width, now.width()}, {height, now.height()}};
    const char *edgeNames[] = {"Left", "Top", "Width", "Height"};
    for (size_t i = 0; i < std::size(edges); ++i) {
        if (edges[i].first && *edges[i].first != edges[i].second)
            noteChanged(c, edgeNames[i]);
    }
    if (w->isWindow() || !c.place.laidOut || !c.place.designParent) {
        QRect r = now;
        if (x)
            r.moveLeft(*x);
        if (y)
            r.moveTop(*y);
        if (width)
            r.setWidth(*width);
        if (height)
            r.setHeight(*height);
        if (w->isWindow()) {
            w->setGeometry(QRect(r.topLeft(), w->size()));
            // While a file is read, the form's layout runs once when the
            // form next settles, not at each size the file gives it.
            QLayout *l = form.applying ? w->layout() : nullptr;
            if (l && l->isEnabled() && r.size() != w->size()) {
                // A minimum the layout set for the controls as they were
                // gives way; the layout sets it again when it next runs.
                const QSize minimum = w->minimumSize();
                const bool held = r.width() < minimum.width() || r.height() < minimum.height();
                if (held && minimum == layoutMinimum(form, l))
                    w->setMinimumSize(0, 0);
                l->setEnabled(false);
                w->resize(r.size());
                l->setEnabled(true);
                l->invalidate();
                // A minimum that did not give way (the host's, or one set for
                // controls changed since) may still hold the form larger.
                if (w->size() != r.size())
                    form.sizeAfterApply = r.size();
            } else {
                w->resize(r.size());
            }
        } else {
            w->setGeometry(r);
        }
        return {};
    }
    // A file being read is compared with what the user set and with where
    // the control stands, without laying the form out for each of its
    // lines: either is a value the control already has (a form's own dump
    // holds the places its layouts gave).
    QRect asSet = now;
    if (form.applying && !c.place.pending)
        asSet = geometryAsSet(c);
    const QRect stands = form.applying ? realGeometry(c) : now;
    auto differs = [](int v, int a, int b) { return v != a && v != b; };
    const QPoint target(x.value_or(now.x()), y.value_or(now.y()));
    if (target != now.topLeft()
        && (!form.applying || (target != asSet.topLeft() && target != stands.topLeft()))) {
        if (form.applying) {
            c.place.pending = target;
        } else if (auto s = moveInLayout(form, c, target); !s) {
            return s;
        }
    }
    if (placingSplitter(w)) {
        // A pane is as deep as its splitter; along it, a size is its share.
        const bool across = placingSplitter(w)->orientation() == Qt::Horizontal;
        const std::optional<int> along = across ? width : height;
        const std::optional<int> deep = across ? height : width;
        if (deep
            && differs(*deep, across ? asSet.height() : asSet.width(),
                across ? stands.height() : stands.width()))
            return errors::withDetail(errors::invalidValue(),
                across ? "a splitter's pane is as high as the splitter"
                       : "a splitter's pane is as wide as the splitter");
        if (along
            && differs(*along, across ? asSet.width() : asSet.height(),
                across ? stands.width() : stands.height())) {
            if (auto s = setPaneShare(w, *along); !s)
                return s;
            (across ? c.place.widthSet : c.place.heightSet) = true;
        }
        return {};
    }
    // Sizes become fixed in that dimension only, so the layout honours them
    // and still stretches the other.
    if (width && differs(*width, asSet.width(), stands.width())) {
        w->setFixedWidth(*width);
        c.place.widthSet = true;
    }
    if (height && differs(*height, asSet.height(), stands.height())) {
        w->setFixedHeight(*height);
        c.place.heightSet = true;
    }
    return {};
}

std::string placementState(const QtHostControl::Private &c)
{
    const QWidget *w = c.widget.data();
    if (!w || w->isWindow() || !c.place.laidOut || !c.place.designParent)
        return {};
    const QSize least = w->minimumSize(), most = w->maximumSize();
    std::string state = std::to_string(least.width()) + " " + std::to_string(least.height()) + " "
        + std::to_string(most.width()) + " " + std::to_string(most.height()) + " "
        + (c.place.widthSet ? "1" : "0") + " " + (c.place.heightSet ? "1" : "0");
    // And its slot, which a point cannot always name again: the place it
    // left may lie on another layout once it moved.
    if (const std::string slot = recordedSlot(w); !slot.empty())
        state += " " + slot;
    return state;
}

Status restorePlacement(QtHostControl::Private &c, std::string_view state)
{
    QWidget *w = c.widget.data();
    if (state.empty() || !w || w->isWindow() || !c.place.laidOut)
        return {};
    int n[6] = {};
    const char *at = state.data();
    const char *end = at + state.size();
    for (int &value : n) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc())
            return errors::invalidValue();
        at = next;
    }
    QtHostForm::Private &form = QtHostForm::Private::of(c.form);
    while (at < end && *at == ' ')
        ++at;
    // A slot that cannot be found again (its container renamed or gone)
    // leaves the place to the caller's Left and Top; the limits still apply.
    if (at < end) {
        const std::string_view slot(at, size_t(end - at));
        (void)moveInLayoutBy(
            form, c, [&](bool &moved) { return moveToRecordedSlot(form.widget, w, slot, moved); });
    }
    unsettle(form, w, true);
    // The limits first: a fixed size the step set gives way, and the layout
    // sizes the control again as it did before.
    w->setMinimumSize(n[0], n[1]);
    w->setMaximumSize(n[2], n[3]);
    c.place.widthSet = n[4] != 0;
    c.place.heightSet = n[5] != 0;
    return {};
}

Status dropIntoSlot(QtHostForm::Private &f, QWidget *control, QPoint point)
{
    QtHostControl *c = controlOfWidget(f, control);
    if (!c)
        return errors::noObject();
    QtHostControl::Private &d = QtHostControl::Private::of(*c);
    keepDesignValues(d);
    return moveInLayoutAt(f, d, point);
}

Status stepIntoSlot(QtHostForm::Private &f, QWidget *control, Qt::ArrowType direction)
{
    QtHostControl *c = controlOfWidget(f, control);
    if (!c)
        return errors::noObject();
    QtHostControl::Private &d = QtHostControl::Private::of(*c);
    keepDesignValues(d);
    return moveInLayoutBy(f, d,
        [&](bool &moved) { return moveToNeighbourSlot(f.widget, d.widget, direction, moved); });
}

std::vector<HostError> finishApply(QtHostForm::Private &f)
{
    f.applying = false;
    // The form shrinks before the moves, which find their slots at its size.
    if (const auto size = std::exchange(f.sizeAfterApply, std::nullopt)) {
        settle(f);
        if (f.widget && f.widget->size() != *size)
            (void)f.self->place(std::nullopt, std::nullopt, size->width(), size->height());
    }
    std::vector<HostError> placed = placeWaitingControls(f);
    for (const auto &cell : std::exchange(f.pendingCells, {}))
        (void)setCurrentCell(cell.grid, cell.row, cell.column);
    // Only a file that asked for another place gives the order; its lines
    // that kept a place hold that place in it.
    const bool ordered = std::exchange(f.tabIndexFromFile, false);
    std::vector<std::pair<QWidget *, int>> tabIndexes;
    for (const auto &[w, index] : std::exchange(f.tabIndexes, {})) {
        if (w && ordered)
            tabIndexes.emplace_back(w.data(), index);
    }
    f.prune();
    f.focus.arrange(f.widget, f.controls, tabIndexes);
    return placed;
}

} // namespace morvane::detail
