#include "qthost/builtview_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/designvalues_p.h"
#include "qthost/geometryproperties_p.h"
#include "qthost/propertytable_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"
#include "qthost/qtunits.h"

#include <QWidget>

namespace morvane::detail {

namespace {

// A view only reads: what the host built cannot be changed after the fact.
HostError viewIsReadOnly()
{
    return errors::readOnly();
}

// A window's place and size are the user's, set by the window system's
// frame as much as by the library.
bool windowGeometry(const QtHostControl::Private &c, std::string_view name)
{
    if (!c.widget || !c.widget->isWindow())
        return false;
    const PropertyEntry *e = findProperty(c.kind, name);
    return e && e->is(Geometry);
}

// A window the application placed by its frame's point (move() before it
// was first shown) stands where it was built while that frame has not moved:
// its client area lies one frame further, which is no change of the user's.
bool standsAtBuiltFrame(
    const QtHostControl::Private &c, std::string_view name, const Result<PropertyValue> &built)
{
    const QWidget *w = c.widget.data();
    const PropertyEntry *e = findProperty(c.kind, name);
    if (!built || !e || (e->get != &getLeft && e->get != &getTop))
        return false;
    const QPoint frame = w->frameGeometry().topLeft();
    if (frame == w->geometry().topLeft())
        return false;
    const int edge = e->get == &getLeft ? frame.x() : frame.y();
    return built->asInteger() == pixelsToTwips(edge, logicalDpi(w));
}

// The live value where the library changed it and it is not back where it
// was before that change; nothing where the value as built stands.
std::optional<Result<PropertyValue>> changedValue(
    const PropertyValue *before, Result<PropertyValue> now)
{
    if (before && now && *now == *before)
        return std::nullopt;
    return now;
}

} // namespace

// ---- ControlView ------------------------------------------------------------

std::string ControlView::controlName() const
{
    return m_live.controlName();
}

Result<int> ControlView::controlIndex() const
{
    return m_live.controlIndex();
}

Result<PropertyValue> ControlView::builtProperty(std::string_view name) const
{
    if (auto kept = builtValue(QtHostControl::Private::of(m_live), name))
        return *std::move(kept);
    return m_live.getProperty(name);
}

Result<PropertyValue> ControlView::builtIndexed(std::string_view name, int n) const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    if (const IndexedEntry *e = findIndexed(live.kind, name)) {
        if (auto kept = builtElement(live, *e, n, false))
            return *std::move(kept);
    }
    return m_live.getIndexed(name, n);
}

Result<PropertyValue> ControlView::builtItem(
    std::string_view collection, int n, std::string_view name) const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    if (const IndexedEntry *e = live.columnEntry(collection, name)) {
        if (auto kept = builtElement(live, *e, n, true))
            return *std::move(kept);
    }
    return m_live.getItemProperty(collection, n, name);
}

Result<PropertyValue> ControlView::getProperty(std::string_view name) const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    if (m_reading == FormReading::Built)
        return builtProperty(name);
    if (live.loaded)
        return m_live.getProperty(name);
    if (windowGeometry(live, name)) {
        Result<PropertyValue> built = builtProperty(name);
        return standsAtBuiltFrame(live, name, built) ? built : m_live.getProperty(name);
    }
    // A value the library changed that the control no longer has (a place
    // in the focus chain it left) reads as built, so that its record keeps
    // the lines of its defaults.
    if ((nameFlags(name) & FocusPlace) && QtHostForm::Private::of(live.form).focusOrderChanged) {
        if (auto v = m_live.getProperty(name))
            return v;
        return builtProperty(name);
    }
    const PropertyValue *before = nullptr;
    if (const LibraryChanges *changes = libraryChanges(live);
        changes && changes->has(name, &before)) {
        if (auto v = changedValue(before, m_live.getProperty(name)); v && *v)
            return *std::move(v);
    }
    return builtProperty(name);
}

Status ControlView::setProperty(std::string_view, const PropertyValue &)
{
    return viewIsReadOnly();
}

Result<PropertyValue> ControlView::getIndexed(std::string_view name, int n) const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    if (m_reading == FormReading::Built)
        return builtIndexed(name, n);
    const IndexedEntry *e = findIndexed(live.kind, name);
    if (live.loaded || !e)
        return m_live.getIndexed(name, n);
    const PropertyValue *before = nullptr;
    if (const LibraryChanges *changes = libraryChanges(live);
        changes && changes->hasElement(*e, n, false, &before)) {
        if (auto v = changedValue(before, m_live.getIndexed(name, n)))
            return *std::move(v);
    }
    return builtIndexed(name, n);
}

Status ControlView::setIndexed(std::string_view, int, const PropertyValue &)
{
    return viewIsReadOnly();
}

Result<PropertyValue> ControlView::getItemProperty(
    std::string_view collection, int n, std::string_view name) const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    if (m_reading == FormReading::Built)
        return builtItem(collection, n, name);
    const IndexedEntry *e = live.columnEntry(collection, name);
    if (live.loaded || !e)
        return m_live.getItemProperty(collection, n, name);
    const PropertyValue *before = nullptr;
    if (const LibraryChanges *changes = libraryChanges(live);
        changes && changes->hasElement(*e, n, true, &before)) {
        if (auto v = changedValue(before, m_live.getItemProperty(collection, n, name)))
            return *std::move(v);
    }
    return builtItem(collection, n, name);
}

Status ControlView::setItemProperty(std::string_view, int, std::string_view, const PropertyValue &)
{
    return viewIsReadOnly();
}

Status ControlView::moveControl(
    double, std::optional<double>, std::optional<double>, std::optional<double>)
{
    return viewIsReadOnly();
}

std::string ControlView::controlClass() const
{
    return m_live.controlClass();
}

// A control the library moved into another container was built in the one
// its places were first counted in.
std::string ControlView::containerName() const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    const QWidget *parent = live.place.designParent.data();
    if (m_reading == FormReading::Designed || !parent)
        return m_live.containerName();
    return detail::containerNameOf(parent, live.form.widget());
}

Status ControlView::addItem(std::string_view)
{
    return viewIsReadOnly();
}

// ---- FormView ---------------------------------------------------------------

FormView::FormView(QtHostForm &live, FormReading reading)
    : m_live(live)
    , m_reading(reading)
    , m_self(std::make_unique<ControlView>(*QtHostForm::Private::of(live).self, reading))
{
}

void FormView::refresh()
{
    QtHostForm::Private &live = QtHostForm::Private::of(m_live);
    live.prune();
    m_controls.clear();
    // Once the form was kept as built, a control without kept values is one
    // the application added later, which the library never changed; one the
    // library changed since is the user's, in the designed view alone. Elements
    // loaded at run time (a layout file's or the designer's) come last and
    // were never part of what the host built.
    const bool kept = bool(QtHostControl::Private::of(*live.self).design);
    for (const auto &c : live.controls) {
        const QtHostControl::Private &d = QtHostControl::Private::of(*c);
        const bool built = !d.loaded && (!kept || d.design) && !d.addedLater;
        if (built || ((d.loaded || d.addedLater) && m_reading == FormReading::Designed))
            m_controls.push_back(std::make_unique<ControlView>(*c, m_reading));
    }
}

Result<HostControl *> FormView::controlAt(int i)
{
    if (i < 0 || i >= controlCount())
        return errors::outOfRange();
    return static_cast<HostControl *>(m_controls[size_t(i)].get());
}

std::string FormView::formName() const
{
    return m_live.formName();
}

Result<PropertyValue> FormView::getProperty(std::string_view name) const
{
    return m_self->getProperty(name);
}

Status FormView::setProperty(std::string_view, const PropertyValue &)
{
    return viewIsReadOnly();
}

Status FormView::loadElement(std::string_view, int)
{
    return viewIsReadOnly();
}

Result<int> FormView::elementCount(std::string_view arrayName) const
{
    int count = 0;
    for (const auto &c : m_controls) {
        if (c->controlName() == arrayName && c->controlIndex())
            ++count;
    }
    if (count == 0)
        return errors::notAnArray();
    return count;
}

Result<PropertyValue> FormView::callMember(std::span<const MemberCall>)
{
    return viewIsReadOnly();
}

Status FormView::showForm()
{
    return viewIsReadOnly();
}

Status FormView::unloadForm()
{
    return viewIsReadOnly();
}

Status FormView::printForm()
{
    return viewIsReadOnly();
}

} // namespace morvane::detail
