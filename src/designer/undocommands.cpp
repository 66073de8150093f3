/*
 * Makes changes to a form undoable by storing the state before and after each one and writing
 * either back. The functions that edit and record here change the form first and push the step
 * afterwards, so the first redo() of a step must not apply it again. Steps keep no pointers to
 * controls: a ControlRef is looked up at every write, and a control that is not found is passed
 * over. An empty ChangeTarget stands for the form itself. Replaying ignores write errors, so one
 * refused property does not stop the rest of a step.
 */
#include "designer/undocommands.h"

#include "designer/formhistory.h"
#include "designer/propertycatalogue.h"
#include "qthost/fileencoding.h"

#include <algorithm>
#include <span>

namespace morvane {

namespace {

// "TabCaption(Cycle)" as a step names it for element 2: "TabCaption(2)".
std::string entryText(std::string_view entry, int elementIndex)
{
    std::string text(entry);
    constexpr std::string_view cycle = "(Cycle)";
    if (const size_t at = text.find(cycle); at != std::string::npos)
        text.replace(at, cycle.size(), "(" + std::to_string(elementIndex) + ")");
    return text;
}

// An empty target means the form, whose name then stands in the step's text.
std::string targetText(HostForm &form, const ChangeTarget &target)
{
    return target ? target->text() : form.formName();
}

// A step's name is the core's text (a translated pattern and the names of
// the form's controls), in the file encoding.
QString qtext(const std::string &text)
{
    return fromFileBytes(text);
}

} // namespace

ControlRef ControlRef::of(const HostControl &control, int position)
{
    ControlRef ref;
    ref.name = control.controlName();
    // A control without an element number leaves index empty, which find() and text() treat as a
    // case of its own.
    if (Result<int> index = control.controlIndex())
        ref.index = *index;
    ref.position = position;
    return ref;
}

HostControl *ControlRef::find(HostForm &form) const
{
    // The name alone is not enough: a reference with an index needs the same index, and one
    // without needs a control that has none. "Text1" therefore never matches "Text1(0)".
    const auto matches = [this](const HostControl &c) {
        if (c.controlName() != name)
            return false;
        const Result<int> n = c.controlIndex();
        return index ? (n && *n == *index) : !n;
    };
    // The recorded position is only a hint, tried first. It also settles the case of several
    // controls with the same name and index, as long as the control has not moved.
    if (Result<HostControl *> hinted = form.controlAt(position); hinted && matches(**hinted))
        return *hinted;
    // Elsewhere only a name no other control shares still names it.
    HostControl *found = nullptr;
    for (int i = 0; i < form.controlCount(); ++i)
        if (Result<HostControl *> c = form.controlAt(i); c && matches(**c)) {
            // A second match makes the reference ambiguous; giving nothing keeps the step from
            // changing the wrong control.
            if (found)
                return nullptr;
            found = *c;
        }
    return found;
}

std::string ControlRef::text() const
{
    return index ? name + "(" + std::to_string(*index) + ")" : name;
}

// Gives nullptr while recording is off. Callers test this before they read the old state, so an
// unrecorded change costs no extra reads.
FormHistory *recorderOf(HostForm &form)
{
    return FormHistory::recording() ? FormHistory::of(form) : nullptr;
}

FormCommand::FormCommand(HostForm &form, const std::string &text)
    : m_form(form)
{
    setText(qtext(text));
}

void FormCommand::redo()
{
    // QUndoStack::push() calls redo() at once, although the change is already on the form. m_done
    // absorbs that one call; each later redo() applies the step.
    if (m_done) {
        m_done = false;
        return;
    }
    apply();
}

void FormCommand::undo()
{
    revert();
}

// The base class is initialised before the members, so the step's text is built from target and
// entry before they are moved away.
PropertyEditCommand::PropertyEditCommand(HostForm &form, ChangeTarget target, std::string entry,
    int elementIndex, PropertyValue before, PropertyValue after, std::vector<Companion> companions)
    : FormCommand(form,
        fillText(shownText("morvane::UndoSteps", "%1 of %2"),
            {entryText(entry, elementIndex), targetText(form, target)}))
    , m_target(std::move(target))
    , m_entry(std::move(entry))
    , m_elementIndex(elementIndex)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_companions(std::move(companions))
{
}

bool PropertyEditCommand::mergeWith(const QUndoCommand *other)
{
    // The undo stack offers only commands with an equal id(), which the cast relies on.
    const auto *next = static_cast<const PropertyEditCommand *>(other);
    if (next->m_target != m_target || next->m_entry != m_entry
        || next->m_elementIndex != m_elementIndex)
        return false;
    // Only the later end is taken over: 1 to 2 followed by 2 to 3 becomes 1 to 3, and undo goes
    // straight back to 1.
    m_after = next->m_after;
    for (const Companion &later : next->m_companions) {
        // The same holds for a companion known to both steps. One that only the later step has is
        // added with its own before value, since the earlier edit did not change it.
        const auto mine = std::find_if(m_companions.begin(), m_companions.end(),
            [&](const Companion &c) { return c.property == later.property; });
        if (mine == m_companions.end())
            m_companions.push_back(later);
        else
            mine->after = later.after;
    }
    // Edited back to where it started: the step is no step.
    setObsolete(m_after == m_before
        && std::all_of(m_companions.begin(), m_companions.end(),
            [](const Companion &c) { return c.after == c.before; }));
    return true;
}

void PropertyEditCommand::writeCompanions(PropertyValue Companion::*value)
{
    if (m_companions.empty())
        return;
    // A target that is set but not found writes nothing; its companions must not land on the form,
    // which is meant only by an empty target.
    HostControl *control = m_target ? m_target->find(m_form) : nullptr;
    for (const Companion &c : m_companions) {
        if (control)
            (void)control->setProperty(c.property, c.*value);
        else if (!m_target)
            (void)m_form.setProperty(c.property, c.*value);
    }
}

void PropertyEditCommand::write(const PropertyValue &value)
{
    if (!m_target) {
        (void)writeEntry(m_form, m_entry, value);
    } else if (HostControl *control = m_target->find(m_form)) {
        (void)writeEntry(*control, m_entry, m_elementIndex, value);
    }
}

void PropertyEditCommand::apply()
{
    // The companions as the edit left them, then the edit, which changed them.
    writeCompanions(&Companion::after);
    write(m_after);
}

void PropertyEditCommand::revert()
{
    // The reverse order of apply(): writing the entry may change the companions again, so their
    // old values go in last. For a picture, the picture is put back first and then the caption.
    write(m_before);
    writeCompanions(&Companion::before);
}

namespace {

// The properties that a write of an entry changes with it: a label shows its
// picture in place of its caption, which the picture's removal does not bring back.
std::span<const std::string_view> companionsOf(std::string_view entry)
{
    static constexpr std::string_view picture[] = {"Caption"};
    if (entry == "Picture")
        return picture;
    return {};
}

} // namespace

// Writes an entry and records a step if the entry really changed. The position chooses a control,
// no position the form. The result is that of the write alone: a step that cannot be recorded is
// not an error.
Status editProperty(HostForm &form, std::optional<int> position, std::string_view entry,
    int elementIndex, const PropertyValue &value)
{
    HostControl *control = nullptr;
    if (position) {
        Result<HostControl *> c = form.controlAt(*position);
        if (!c)
            return c.error();
        control = *c;
    }
    const auto read = [&]() {
        return control ? readEntry(*control, entry, elementIndex)
                       : readEntry(form, entry, elementIndex);
    };
    FormHistory *history = recorderOf(form);
    // An entry that cannot be read back cannot be undone; it is still written.
    Result<PropertyValue> before = history ? read() : Result<PropertyValue>(PropertyValue());
    const auto readOther = [&](std::string_view property) {
        return control ? control->getProperty(property) : form.getProperty(property);
    };
    std::vector<PropertyEditCommand::Companion> companions;
    // Companions start with after equal to before, so one that cannot be read again below counts
    // as unchanged and is removed.
    if (history)
        for (std::string_view property : companionsOf(entry))
            if (Result<PropertyValue> v = readOther(property))
                companions.push_back({std::string(property), *v, *v});
    Status written = control ? writeEntry(*control, entry, elementIndex, value)
                             : writeEntry(form, entry, value);
    if (!written || !history || !before)
        return written;
    // The value is read back because the host may keep something other than what was written. The
    // step stores what the entry now holds, and a write that left it the same makes no step.
    Result<PropertyValue> after = read();
    if (!after || *after == *before)
        return written;
    for (PropertyEditCommand::Companion &c : companions)
        if (Result<PropertyValue> v = readOther(c.property))
            c.after = *v;
    std::erase_if(companions, [](const auto &c) { return c.after == c.before; });
    ChangeTarget target;
    // A control is only set when a position was given, so the position can be dereferenced here.
    if (control)
        target = ControlRef::of(*control, *position);
    history->push(new PropertyEditCommand(form, std::move(target), std::string(entry), elementIndex,
        *before, *after, std::move(companions)));
    return written;
}

RecolourCommand::RecolourCommand(HostForm &form, const std::string &text, std::string property,
    PropertyValue after, std::vector<Change> changes)
    : FormCommand(form, text)
    , m_property(std::move(property))
    , m_after(std::move(after))
    , m_changes(std::move(changes))
{
}

void RecolourCommand::write(const ChangeTarget &target, const PropertyValue &value)
{
    if (!target)
        (void)m_form.setProperty(m_property, value);
    else if (HostControl *control = target->find(m_form))
        (void)control->setProperty(m_property, value);
}

// Every target gets the same new value, while revert() gives each its own old one.
void RecolourCommand::apply()
{
    for (const Change &change : m_changes)
        write(change.target, m_after);
}

// If a control is listed with before values 5 and then 9, this order writes 9 first and leaves 5.
void RecolourCommand::revert()
{
    // Backwards, so that a control listed twice ends as it started.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        write(it->target, it->before);
}

// All four values must be readable numbers, or there is no geometry at all; a partial one could
// not be restored. The two arrays run in parallel, so their order must agree.
std::optional<ControlGeometry> ControlGeometry::of(const HostControl &control)
{
    ControlGeometry g;
    double *values[] = {&g.left, &g.top, &g.width, &g.height};
    const char *names[] = {"Left", "Top", "Width", "Height"};
    for (size_t i = 0; i < 4; ++i) {
        Result<PropertyValue> v = control.getProperty(names[i]);
        if (!v || !v->isNumber())
            return std::nullopt;
        *values[i] = v->asFloating();
    }
    g.placement = control.placementState();
    return g;
}

GeometryCommand::GeometryCommand(HostForm &form, ControlRef control, Kind kind,
    ControlGeometry before, ControlGeometry after, bool mergeable)
    : FormCommand(form,
        fillText(kind == Kind::Move ? shownText("morvane::UndoSteps", "Move of %1")
                                    : shownText("morvane::UndoSteps", "Size of %1"),
            {control.text()}))
    , m_control(std::move(control))
    , m_kind(kind)
    , m_before(before)
    , m_after(after)
    , m_mergeable(mergeable)
{
}

bool GeometryCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const GeometryCommand *>(other);
    // The flag of the later step decides whether it may join this one; control and kind must also
    // be the same, so a move never merges with a resize.
    if (!next->m_mergeable || next->m_control != m_control || next->m_kind != m_kind)
        return false;
    m_after = next->m_after;
    setObsolete(m_after == m_before);
    return true;
}

// Called after the control has been changed, with the geometry taken beforehand. A geometry that
// is unreadable or the same as before leaves no step.
void GeometryCommand::record(HostForm &form, const HostControl &control, int position, Kind kind,
    const ControlGeometry &before, bool mergeable)
{
    FormHistory *history = recorderOf(form);
    if (!history)
        return;
    const std::optional<ControlGeometry> after = ControlGeometry::of(control);
    if (!after || *after == before)
        return;
    history->push(new GeometryCommand(
        form, ControlRef::of(control, position), kind, before, *after, mergeable));
}

void GeometryCommand::write(const ControlGeometry &to, const ControlGeometry &from)
{
    HostControl *control = m_control.find(m_form);
    if (!control)
        return;
    // A laid-out control goes back to its slot first, which its old place
    // alone may no longer name; what then still differs is written.
    const bool placed = to.placement != from.placement;
    if (placed)
        (void)control->restorePlacement(to.placement);
    const std::pair<const char *, double ControlGeometry::*> parts[]
        = {{"Left", &ControlGeometry::left}, {"Top", &ControlGeometry::top},
            {"Width", &ControlGeometry::width}, {"Height", &ControlGeometry::height}};
    for (const auto &[name, member] : parts) {
        if (to.*member == from.*member)
            continue;
        // Restoring the placement may already have brought this value back; writing it again is
        // then left out.
        if (placed)
            if (Result<PropertyValue> now = control->getProperty(name);
                now && now->asFloating() == to.*member)
                continue;
        (void)control->setProperty(name, PropertyValue::floating(to.*member));
    }
    // After the sizes, which a laid-out control keeps as fixed ones: its
    // limits as they were, so that an undone resize leaves no fixed size.
    if (placed)
        (void)control->restorePlacement(to.placement);
}

void GeometryCommand::apply()
{
    write(m_after, m_before);
}

void GeometryCommand::revert()
{
    write(m_before, m_after);
}

CreatedControlCommand::CreatedControlCommand(HostForm &form, std::string arrayName, int n,
    Values values, std::optional<PropertyValue> captionBefore,
    std::optional<PropertyValue> captionAfter)
    : FormCommand(form,
        fillText(
            shownText("morvane::UndoSteps", "New control %1(%2)"), {arrayName, std::to_string(n)}))
    , m_array(std::move(arrayName))
    , m_n(n)
    , m_values(std::move(values))
    , m_captionBefore(std::move(captionBefore))
    , m_captionAfter(std::move(captionAfter))
{
}

// Loads the element again and gives it the recorded values. The last position is the hint for the
// new element, and find() searches the others if it is not there. If loading fails the values are
// skipped, but the form's caption is still set.
void CreatedControlCommand::apply()
{
    if (m_form.loadElement(m_array, m_n)) {
        const ControlRef ref {m_array, m_n, m_form.controlCount() - 1};
        if (HostControl *element = ref.find(m_form))
            for (const auto &[name, value] : m_values)
                (void)element->setProperty(name, value);
    }
    if (m_captionAfter)
        (void)m_form.setProperty("Caption", *m_captionAfter);
}

void CreatedControlCommand::revert()
{
    (void)m_form.unloadElement(m_array, m_n);
    // Without a recorded caption the form's present one stays.
    if (m_captionBefore)
        (void)m_form.setProperty("Caption", *m_captionBefore);
}

namespace {

// Calls the method through a chain of two members, the grid and then the method, each with the
// argument 0. The value returned is dropped and only the error is passed on.
Status callGrid(HostForm &form, const char *method)
{
    const MemberCall call[]
        = {{"TDBGrid1", {PropertyValue::integer(0)}}, {method, {PropertyValue::integer(0)}}};
    Result<PropertyValue> done = form.callMember(call);
    return done ? Status() : Status(done.error());
}

} // namespace

GridColumnCommand::GridColumnCommand(HostForm &form)
    : FormCommand(form, shownText("morvane::UndoSteps", "New column of TDBGrid1"))
{
}

void GridColumnCommand::apply()
{
    (void)callGrid(m_form, "Add");
}

void GridColumnCommand::revert()
{
    (void)callGrid(m_form, "Remove");
}

// Visible has to be read before the form is unloaded. A form that was hidden, or whose Visible
// cannot be read, is unloaded without being shown again.
void showFormDefaults(HostForm &form)
{
    const Result<PropertyValue> visible = form.getProperty("Visible");
    const Result<bool> shown = visible ? truthValue(*visible) : Result<bool>(false);
    (void)form.unloadForm();
    if (shown && *shown)
        (void)form.showForm();
}

RestoreDefaultsCommand::RestoreDefaultsCommand(HostForm &form, std::string layoutBefore)
    : FormCommand(form, shownText("morvane::UndoSteps", "Restore All Form Defaults"))
    , m_layoutBefore(std::move(layoutBefore))
{
}

// The old layout must be taken before the form is unloaded, as revert() has only this text to
// rebuild it from. Without a recorder the form is restored with no step.
void RestoreDefaultsCommand::restoreNow(HostForm &form)
{
    FormHistory *history = recorderOf(form);
    std::string before = history ? unsavedLayoutOf(form) : std::string();
    showFormDefaults(form);
    if (history)
        history->push(new RestoreDefaultsCommand(form, std::move(before)));
}

void RestoreDefaultsCommand::apply()
{
    showFormDefaults(m_form);
}

void RestoreDefaultsCommand::revert()
{
    applyLayoutText(m_form, m_layoutBefore);
}

LayoutReplacedCommand::LayoutReplacedCommand(
    HostForm &form, const std::string &text, std::string before, std::string after)
    : FormCommand(form, text)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

// Unloads the form before applying the text, so that the layout is laid over the form's defaults
// and not over the layout it replaces. Undo and redo both take this path.
void LayoutReplacedCommand::show(const std::string &layout)
{
    showFormDefaults(m_form);
    applyLayoutText(m_form, layout);
}

void LayoutReplacedCommand::apply()
{
    show(m_after);
}

void LayoutReplacedCommand::revert()
{
    show(m_before);
}

} // namespace morvane
