#pragma once

#include "designer/colorcommands.h"
#include "hostmodel/hostform.h"

#include <QUndoCommand>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

class FormHistory;

// A control as the history names it: by name and element number, with the
// position it last had as a hint, so that a step still finds its control
// after the form was unloaded and shown again.
struct ControlRef
{
    std::string name;
    std::optional<int> index;
    int position = -1;

    static ControlRef of(const HostControl &control, int position);
    // The control, or null when the form no longer has it.
    HostControl *find(HostForm &form) const;
    // "Text1", or "Text1(2)" for an element of an array.
    std::string text() const;

    friend bool operator==(const ControlRef &a, const ControlRef &b)
    {
        return a.name == b.name && a.index == b.index;
    }
};

// What a step changed: a control, or the form itself (no control).
using ChangeTarget = std::optional<ControlRef>;

// The history of the form when changes are recorded, else null.
FormHistory *recorderOf(HostForm &form);

// One step of a form's history. A step is pushed once its change is made on
// the live form (the change can fail and say why first), so the redo that
// pushing runs finds it done; later redos and undos make it again through
// the host model.
class FormCommand : public QUndoCommand
{
public:
    FormCommand(HostForm &form, const std::string &text);
    void redo() final;
    void undo() final;

protected:
    virtual void apply() = 0;
    virtual void revert() = 0;
    HostForm &m_form;

private:
    bool m_done = true;
};

// A property edit on the Properties page: one catalogue entry of one control
// (or the form), with the element number of indexed entries. Consecutive
// edits of the same entry merge into one step. A write that changes another
// property with it (a label's picture takes the place of its caption) keeps
// that one too, as a companion.
class PropertyEditCommand : public FormCommand
{
public:
    static constexpr int Id = 1;
    struct Companion
    {
        std::string property;
        PropertyValue before;
        PropertyValue after;
    };
    PropertyEditCommand(HostForm &form, ChangeTarget target, std::string entry, int elementIndex,
        PropertyValue before, PropertyValue after, std::vector<Companion> companions = {});
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void apply() override;
    void revert() override;

private:
    void write(const PropertyValue &value);
    void writeCompanions(PropertyValue Companion::*value);

    ChangeTarget m_target;
    std::string m_entry;
    int m_elementIndex;
    PropertyValue m_before;
    PropertyValue m_after;
    std::vector<Companion> m_companions;
};

// Writes `value` to a catalogue entry of the control at `position` (or of
// the form when there is none) and records the edit in the form's history.
Status editProperty(HostForm &form, std::optional<int> position, std::string_view entry,
    int elementIndex, const PropertyValue &value);

// One property of many controls at once (a recolour of the Colors page):
// each target's value before, one value after.
class RecolourCommand : public FormCommand
{
public:
    struct Change
    {
        ChangeTarget target;
        PropertyValue before;
    };
    RecolourCommand(HostForm &form, const std::string &text, std::string property,
        PropertyValue after, std::vector<Change> changes);

    // What the Colors page's samples showed before and after the step, so
    // that they follow an undo and a redo.
    void setSamples(ColorSamples before, ColorSamples after)
    {
        m_samples = std::pair(before, after);
    }
    const std::optional<std::pair<ColorSamples, ColorSamples>> &samples() const
    {
        return m_samples;
    }

protected:
    void apply() override;
    void revert() override;

private:
    void write(const ChangeTarget &target, const PropertyValue &value);

    std::string m_property;
    PropertyValue m_after;
    std::vector<Change> m_changes;
    std::optional<std::pair<ColorSamples, ColorSamples>> m_samples;
};

// Left, Top, Width and Height of a control in twips, as the host model
// reports them, and the host's placement state beside them (a laid-out
// control's fixed size), which an undo puts back with them.
struct ControlGeometry
{
    double left = 0, top = 0, width = 0, height = 0;
    std::string placement;
    static std::optional<ControlGeometry> of(const HostControl &control);
    friend bool operator==(const ControlGeometry &, const ControlGeometry &) = default;
};

// A move or a resize of one control, made by a drag (or by keys). Only the
// values that differ between before and after are written back, so that a
// control a layout places keeps its slot when it is resized. A mergeable
// step takes in the next mergeable step of the same control and kind, for
// moves made a key press at a time.
class GeometryCommand : public FormCommand
{
public:
    enum class Kind { Move, Resize };
    static constexpr int MergeableId = 2;

    GeometryCommand(HostForm &form, ControlRef control, Kind kind, ControlGeometry before,
        ControlGeometry after, bool mergeable = false);
    int id() const override { return m_mergeable ? MergeableId : -1; }
    bool mergeWith(const QUndoCommand *other) override;

    const ControlRef &control() const { return m_control; }
    Kind kind() const { return m_kind; }
    const ControlGeometry &before() const { return m_before; }
    const ControlGeometry &after() const { return m_after; }

    // Records a move or resize already made on the live form: `before` as
    // read before it, the geometry after it read now. Nothing is recorded
    // when the geometry did not change or changes are not recorded.
    static void record(HostForm &form, const HostControl &control, int position, Kind kind,
        const ControlGeometry &before, bool mergeable = false);

protected:
    void apply() override;
    void revert() override;

private:
    void write(const ControlGeometry &to, const ControlGeometry &from);

    ControlRef m_control;
    Kind m_kind;
    ControlGeometry m_before;
    ControlGeometry m_after;
    bool m_mergeable;
};

// A control created on the Advanced page: element n of an array with the
// values set on it, and the form's caption before and after (the reminder).
class CreatedControlCommand : public FormCommand
{
public:
    using Values = std::vector<std::pair<std::string, PropertyValue>>;
    CreatedControlCommand(HostForm &form, std::string arrayName, int n, Values values,
        std::optional<PropertyValue> captionBefore, std::optional<PropertyValue> captionAfter);

protected:
    void apply() override;
    void revert() override;

private:
    std::string m_array;
    int m_n;
    Values m_values;
    std::optional<PropertyValue> m_captionBefore;
    std::optional<PropertyValue> m_captionAfter;
};

// A column added to the grid `TDBGrid1` at position 0.
class GridColumnCommand : public FormCommand
{
public:
    explicit GridColumnCommand(HostForm &form);

protected:
    void apply() override;
    void revert() override;
};

// "Restore All Form Defaults" on the live form: the form as the host built
// it, and back to the layout it held before (saved and unsaved alike).
class RestoreDefaultsCommand : public FormCommand
{
public:
    RestoreDefaultsCommand(HostForm &form, std::string layoutBefore);
    // Restores the form's defaults now, as a restart after the restore
    // would show it, and records the step.
    static void restoreNow(HostForm &form);

protected:
    void apply() override;
    void revert() override;

private:
    std::string m_layoutBefore;
};

// A step that replaces the live form's layout as a whole (the user's own
// layer reset, a shared layout that arrived): the form shown as built, then
// the layout text it held before or after, as a save would keep it.
class LayoutReplacedCommand : public FormCommand
{
public:
    LayoutReplacedCommand(
        HostForm &form, const std::string &text, std::string before, std::string after);

protected:
    void apply() override;
    void revert() override;

private:
    void show(const std::string &layout);

    std::string m_before;
    std::string m_after;
};

// Puts the form back to its defaults: unloaded (run-time controls go, every
// value changed through the host model back as built) and shown again if it
// was visible.
void showFormDefaults(HostForm &form);

} // namespace morvane
