// Geometry as the user sees it, and controls that layouts place: moved by
// slot, sized by fixed sizes, reported as the user chose them.

#include "qthost/layoutslots_p.h"
#include "qthost/propertyconversions_p.h"
#include "qthost/qthostform.h"

#include <QLayout>

#include <algorithm>

namespace morvane {

void QtHostForm::settle()
{
    if (m_settled || m_holdSettling || !m_form)
        return;
    prune();
    if (m_changed) {
        // Only the changed controls, and the layouts from their containers
        // up as far as what they ask for changed, run again.
        for (const QPointer<QWidget> &w : m_changed->widgets) {
            if (w)
                detail::settleInside(w);
        }
        detail::MoveSeries series(m_form);
        std::vector<QWidget *> containers;
        for (const auto &[container, before] : m_changed->containers) {
            if (!container)
                continue;
            series.note(container, before);
            containers.push_back(container);
        }
        series.settleContainers(containers);
    } else {
        detail::settleLayouts(m_form);
        const auto laidOut = detail::laidOutWidgets(m_form);
        for (auto &c : m_controls) {
            if (QWidget *w = c->widget())
                c->notePlacement(laidOut.count(w) != 0);
        }
    }
    m_settled = true;
    m_changed.reset();
}

void QtHostForm::unsettle()
{
    m_settled = false;
    m_changed.reset();
}

void QtHostForm::unsettle(QWidget *w, bool placementOnly)
{
    // After a change to the form (but for its size) or to another window,
    // or one made while the form was not settled, anything may have moved.
    const bool formPlaced = w == m_form && placementOnly;
    if (!w || (w->isWindow() && !formPlaced) || !(m_settled || m_changed)) {
        unsettle();
        return;
    }
    if (!m_changed)
        m_changed = std::make_unique<detail::ChangedControls>();
    if (formPlaced)
        m_changed->addContainer(w, m_form);
    else
        m_changed->add(w, m_form);
    m_settled = false;
}

void QtHostControl::notePlacement(bool laidOut)
{
    m_place.laidOut = laidOut && !m_widget->isWindow();
    // The first place a layout gave it is what the user saw before any change.
    if (m_place.laidOut && !m_place.designParent) {
        m_place.designParent = m_widget->parentWidget();
        m_place.first = m_widget->geometry();
    }
    m_place.known = true;
}

QRect QtHostControl::realGeometry() const
{
    QWidget *w = m_widget.data();
    QWidget *parent = m_place.designParent.data();
    if (!parent || parent == w->parentWidget())
        return w->geometry();
    QWidget *form = m_form.widget();
    return {parent->mapFrom(form, w->mapTo(form, QPoint())), w->size()};
}

QRect QtHostControl::reportedGeometry() const
{
    QWidget *w = m_widget.data();
    if (w->isWindow()) {
        // A window's position is its frame's, as move() takes it.
        QRect r = w->geometry();
        r.moveTopLeft(w->pos());
        return r;
    }
    if (!m_place.known)
        m_form.settle();
    if (!m_place.laidOut || !m_place.designParent)
        return w->geometry();
    QRect r = m_place.first;
    if (m_place.moved || m_place.widthSet || m_place.heightSet) {
        const QRect real = realGeometry();
        if (m_place.moved)
            r.moveTopLeft(real.topLeft());
        if (m_place.widthSet)
            r.setWidth(real.width());
        if (m_place.heightSet)
            r.setHeight(real.height());
    }
    if (m_place.pending)
        r.moveTopLeft(*m_place.pending);
    return r;
}

Status QtHostControl::place(
    std::optional<int> x, std::optional<int> y, std::optional<int> width, std::optional<int> height)
{
    QWidget *w = m_widget.data();
    if (w->isWindow()) {
        for (const std::optional<int> side : {width, height}) {
            if (!side)
                continue;
            if (auto s = detail::withinBound(
                    *side, detail::bounds::FormSide, "pixels on a side of a form");
                !s)
                return s;
        }
    }
    const QRect now = reportedGeometry();
    m_form.unsettle(w, true);
    if (w->isWindow() || !m_place.laidOut || !m_place.designParent) {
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
            w->move(r.topLeft());
            // While a file is read, the form's layout runs once when the
            // form next settles, not at each size the file gives it.
            QLayout *l = m_form.m_applying ? w->layout() : nullptr;
            if (l && l->isEnabled() && r.size() != w->size()) {
                // A minimum the layout set for the controls as they were
                // gives way; the layout sets it again when it next runs.
                const QSize minimum = w->minimumSize();
                const bool held = r.width() < minimum.width() || r.height() < minimum.height();
                if (held && minimum == l->totalMinimumSize())
                    w->setMinimumSize(0, 0);
                l->setEnabled(false);
                w->resize(r.size());
                l->setEnabled(true);
                l->invalidate();
                // A minimum that did not give way (the host's, or one set for
                // controls changed since) may still hold the form larger.
                if (w->size() != r.size())
                    m_form.m_sizeAfterApply = r.size();
            } else {
                w->resize(r.size());
            }
        } else {
            w->setGeometry(r);
        }
        return {};
    }
    const QPoint target(x.value_or(now.x()), y.value_or(now.y()));
    if (target != now.topLeft()) {
        if (m_form.m_applying) {
            m_place.pending = target;
        } else if (auto s = m_form.moveInLayout(*this, target); !s) {
            return s;
        }
    }
    // Sizes become fixed in that dimension only, so the layout honours them
    // and still stretches the other.
    if (width && *width != now.width()) {
        w->setFixedWidth(*width);
        m_place.widthSet = true;
    }
    if (height && *height != now.height()) {
        w->setFixedHeight(*height);
        m_place.heightSet = true;
    }
    return {};
}

Status QtHostForm::moveInLayout(QtHostControl &c, QPoint target)
{
    settle();
    QWidget *parent = c.m_place.designParent.data();
    return moveInLayoutAt(c, parent == m_form.data() ? target : parent->mapTo(m_form, target));
}

Status QtHostForm::moveInLayoutAt(QtHostControl &c, QPoint point)
{
    settle();
    bool moved = false;
    auto s = detail::moveToSlot(m_form, c.widget(), point, moved);
    if (moved) {
        c.m_place.moved = true;
        unsettle();
    }
    return s;
}

Status QtHostForm::dropIntoSlot(QWidget *control, QPoint point)
{
    QtHostControl *c = controlOf(control);
    if (!c)
        return errors::noObject();
    c->keepDesignValues();
    return moveInLayoutAt(*c, point);
}

void QtHostForm::beginApply()
{
    m_applying = true;
}

Status QtHostForm::finishApply()
{
    m_applying = false;
    // The form shrinks before the moves, which find their slots at its size.
    if (const auto size = std::exchange(m_sizeAfterApply, std::nullopt)) {
        settle();
        if (m_form && m_form->size() != *size)
            (void)m_self->place(std::nullopt, std::nullopt, size->width(), size->height());
    }
    return placeWaitingControls();
}

Status QtHostForm::placeWaitingControls()
{
    prune();
    struct Waiting
    {
        QtHostControl *control;
        QPoint target;
        QPoint inForm;
    };
    std::vector<Waiting> waiting;
    for (auto &c : m_controls) {
        if (!c->m_place.pending)
            continue;
        const QPoint target = *c->m_place.pending;
        c->m_place.pending.reset();
        QWidget *parent = c->m_place.designParent.data();
        if (!parent)
            continue;
        waiting.push_back({c.get(), target, parent->mapTo(m_form, target)});
    }
    // Top to bottom, left to right: the same arrangement whatever order the
    // records came in.
    std::stable_sort(waiting.begin(), waiting.end(), [](const Waiting &a, const Waiting &b) {
        return a.inForm.y() != b.inForm.y() ? a.inForm.y() < b.inForm.y()
                                            : a.inForm.x() < b.inForm.x();
    });
    Status first;
    if (waiting.empty())
        return first;
    settle();
    const bool settled = m_settled; // not while design values are being kept
    detail::MoveSeries series(m_form);
    for (const Waiting &m : waiting) {
        QWidget *from = m.control->widget()->parentWidget();
        auto s = moveInLayout(*m.control, m.target);
        // Only what the move changed is laid out again.
        if (settled && !m_settled) {
            series.settleAfterMove(from, m.control->widget()->parentWidget());
            m_settled = true;
        }
        if (!s && first)
            first = HostError(s.error().number(),
                m.control->controlName() + ": " + std::string(s.error().description()));
    }
    return first;
}

} // namespace morvane
