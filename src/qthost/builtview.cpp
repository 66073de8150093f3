#include "qthost/builtview_p.h"

#include "qthost/controlfinding_p.h"
#include "qthost/designvalues_p.h"
#include "qthost/propertytable_p.h"
#include "qthost/qthostcontrol_p.h"
#include "qthost/qthostform_p.h"

namespace morvane::detail {

namespace {

// The view only reads: what the host built cannot be changed after the fact.
HostError builtIsReadOnly()
{
    return errors::readOnly();
}

} // namespace

// ---- BuiltControl -----------------------------------------------------------

std::string BuiltControl::controlName() const
{
    return m_live.controlName();
}

Result<int> BuiltControl::controlIndex() const
{
    return m_live.controlIndex();
}

Result<PropertyValue> BuiltControl::getProperty(std::string_view name) const
{
    if (auto kept = builtValue(QtHostControl::Private::of(m_live), name))
        return *std::move(kept);
    return m_live.getProperty(name);
}

Status BuiltControl::setProperty(std::string_view, const PropertyValue &)
{
    return builtIsReadOnly();
}

Result<PropertyValue> BuiltControl::getIndexed(std::string_view name, int n) const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    if (const IndexedEntry *e = findIndexed(live.kind, name)) {
        if (auto kept = builtElement(live, *e, n, false))
            return *std::move(kept);
    }
    return m_live.getIndexed(name, n);
}

Status BuiltControl::setIndexed(std::string_view, int, const PropertyValue &)
{
    return builtIsReadOnly();
}

Result<PropertyValue> BuiltControl::getItemProperty(
    std::string_view collection, int n, std::string_view name) const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    if (const IndexedEntry *e = live.columnEntry(collection, name)) {
        if (auto kept = builtElement(live, *e, n, true))
            return *std::move(kept);
    }
    return m_live.getItemProperty(collection, n, name);
}

Status BuiltControl::setItemProperty(std::string_view, int, std::string_view, const PropertyValue &)
{
    return builtIsReadOnly();
}

Status BuiltControl::moveControl(
    double, std::optional<double>, std::optional<double>, std::optional<double>)
{
    return builtIsReadOnly();
}

std::string BuiltControl::controlClass() const
{
    return m_live.controlClass();
}

// A control the library moved into another container was built in the one
// its places were first counted in.
std::string BuiltControl::containerName() const
{
    const QtHostControl::Private &live = QtHostControl::Private::of(m_live);
    const QWidget *parent = live.place.designParent.data();
    if (!parent)
        return m_live.containerName();
    return detail::containerNameOf(parent, live.form.widget());
}

Status BuiltControl::addItem(std::string_view)
{
    return builtIsReadOnly();
}

// ---- BuiltForm --------------------------------------------------------------

BuiltForm::BuiltForm(QtHostForm &live)
    : m_live(live)
    , m_self(std::make_unique<BuiltControl>(*QtHostForm::Private::of(live).self))
{
}

void BuiltForm::refresh()
{
    QtHostForm::Private &live = QtHostForm::Private::of(m_live);
    live.prune();
    m_controls.clear();
    // Elements loaded at run time (a layout file's or the designer's) come
    // last and were never part of what the host built.
    for (const auto &c : live.controls) {
        if (!QtHostControl::Private::of(*c).loaded)
            m_controls.push_back(std::make_unique<BuiltControl>(*c));
    }
}

Result<HostControl *> BuiltForm::controlAt(int i)
{
    if (i < 0 || i >= controlCount())
        return errors::outOfRange();
    return static_cast<HostControl *>(m_controls[size_t(i)].get());
}

std::string BuiltForm::formName() const
{
    return m_live.formName();
}

Result<PropertyValue> BuiltForm::getProperty(std::string_view name) const
{
    return m_self->getProperty(name);
}

Status BuiltForm::setProperty(std::string_view, const PropertyValue &)
{
    return builtIsReadOnly();
}

Status BuiltForm::loadElement(std::string_view, int)
{
    return builtIsReadOnly();
}

Result<int> BuiltForm::elementCount(std::string_view arrayName) const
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

Result<PropertyValue> BuiltForm::callMember(std::span<const MemberCall>)
{
    return builtIsReadOnly();
}

Status BuiltForm::showForm()
{
    return builtIsReadOnly();
}

Status BuiltForm::unloadForm()
{
    return builtIsReadOnly();
}

Status BuiltForm::printForm()
{
    return builtIsReadOnly();
}

} // namespace morvane::detail
