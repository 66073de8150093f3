/*
 * Adds elements to a form's control arrays at run time and lists what can be added and where.
 * createControl checks the name, takes the next free number, loads the element, sets its starting
 * properties, then updates the caption, the undo history and the move mode. The early returns come
 * before the caption and mode are touched. The listing functions only read the form, and controls
 * that cannot be fetched are skipped throughout.
 */
#include "designer/controlcreation.h"

#include "designer/formhistory.h"
#include "designer/layoutmodes.h"
#include "designer/undocommands.h"

#include <algorithm>
#include <iterator>

namespace morvane {

namespace {

// Three names appear twice, as they always have; the search stops at the first.
constexpr std::string_view CreatableArrays[] {"Check1", "Check2", "Check3", "Column1", "Column2",
    "Column3", "Combo1", "Combo2", "Combo3", "Column1", "Column2", "Column3", "Command1",
    "Command2", "Command3", "CrystalReport1", "CrystalReport2", "CrystalReport3", "Data1", "Data2",
    "Data3", "DBCombo1", "DBCombo2", "DBCombo3", "DBGrid1", "DBGrid2", "DBGrid3", "Grid1", "Grid2",
    "Grid3", "Image1", "Image2", "Image3", "Label1", "Label2", "Label3", "List1", "List2", "List3",
    "Option1", "Option2", "Option3", "Picture1", "Picture2", "Picture3", "SSCheck1", "SSCheck2",
    "SSCheck3", "SSCommand1", "SSCommand2", "SSCommand3", "SSTab1", "SSTab2", "SSTab3", "Text1",
    "Text2", "Text3"};

// Comes directly before the control's name in the Tag, as in ",create.Text1".
constexpr std::string_view CreationMarker = ",create.";

// The standard kinds offered on every form, the most used first.
constexpr std::string_view StandardArrays[] {"Text1", "Label1", "Check1", "Option1", "Command1",
    "Combo1", "List1", "Picture1", "Image1", "Grid1", "DBGrid1", "DBCombo1", "Data1", "SSTab1",
    "SSCheck1", "SSCommand1"};

// The element with number `index` of `arrayName`, or nothing.
HostControl *elementOf(HostForm &form, std::string_view arrayName, int index)
{
    // Runs from the last control to the first, so if two controls matched, the one later in the
    // order would be returned.
    for (int i = form.controlCount() - 1; i >= 0; --i) {
        Result<HostControl *> control = form.controlAt(i);
        if (!control || (*control)->controlName() != arrayName)
            continue;
        if (Result<int> n = (*control)->controlIndex(); n && *n == index)
            return *control;
    }
    return nullptr;
}

// One past the highest element number loaded: a gap left by an element that
// was never loaded stays a gap instead of colliding with a later element.
std::optional<int> nextElementOf(HostForm &form, std::string_view arrayName)
{
    // Stays empty until an element with a number is found, which keeps "no such array" apart from
    // "highest is 0". Elements 0, 1 and 4 give 5, not 2.
    std::optional<int> highest;
    for (int i = 0; i < form.controlCount(); ++i) {
        Result<HostControl *> control = form.controlAt(i);
        if (!control || (*control)->controlName() != arrayName)
            continue;
        if (Result<int> n = (*control)->controlIndex())
            highest = std::max(highest.value_or(*n), *n);
    }
    // An array the host builds from its kind starts at element 1, as if its
    // element 0 were there: a layout file re-creates only elements past 0.
    if (!highest)
        return form.buildsStandardElement(arrayName) ? std::optional<int>(1) : std::nullopt;
    // 32767 is the highest number handed out: a highest of 32766 still gives 32767, after that the
    // array is full.
    if (*highest >= 32767)
        return std::nullopt;
    return *highest + 1;
}

} // namespace

bool isCreatable(std::string_view arrayName)
{
    return std::ranges::find(CreatableArrays, arrayName) != std::end(CreatableArrays);
}

std::vector<std::string> controlArraysOf(HostForm &form, int lastControlIndex)
{
    std::vector<std::string> names;
    // Taking only element 0 lists an array once however many elements it has; a control without an
    // index is left out.
    for (int i = 0; i <= lastControlIndex; ++i)
        if (Result<HostControl *> control = form.controlAt(i))
            if (Result<int> index = (*control)->controlIndex(); index && *index == 0)
                names.push_back((*control)->controlName());
    // The search covers the names gathered so far, so a form with its own Text1(0) does not list
    // Text1 a second time.
    for (std::string_view standard : StandardArrays)
        if (form.buildsStandardElement(standard)
            && std::ranges::find(names, standard) == names.end())
            names.emplace_back(standard);
    return names;
}

std::vector<TabPageChoice> tabPagesOf(HostForm &form, int lastControlIndex)
{
    // A hostile form's strip of 16,000 pages must not fill the box without end.
    constexpr int MostPages = 256;
    std::vector<TabPageChoice> pages;
    // The caller's index may lie past the end of the form, so it is clamped to the last control
    // there is; an empty form gives -1 and the loop does not run.
    const int last = std::min(lastControlIndex, form.controlCount() - 1);
    for (int i = 0; i <= last; ++i) {
        Result<HostControl *> control = form.controlAt(i);
        if (!control)
            continue;
        // Having a numeric Tabs property is what marks a tab strip here; the control's name plays
        // no part.
        const Result<PropertyValue> tabs = (*control)->getProperty("Tabs");
        if (!tabs || !tabs->defaultValue().isNumber())
            continue;
        const double count = std::min(tabs->defaultValue().asFloating(), double(MostPages));
        const std::string name = (*control)->controlName();
        for (int n = 0; n < count; ++n) {
            // Pages count from 0, so a strip SSTab1 with 3 tabs gives SSTab1(0) to SSTab1(2). A
            // page whose caption cannot be read is still listed, with an empty caption.
            const Result<PropertyValue> caption = (*control)->getIndexed("TabCaption", n);
            pages.push_back({name + "(" + std::to_string(n) + ")",
                caption ? caption->toText() : std::string()});
        }
    }
    return pages;
}

std::optional<int> createControl(
    DesignState &state, std::string_view arrayName, std::string_view tabText)
{
    HostForm &form = *state.targetForm;
    ++state.lastControlIndex;
    if (!isCreatable(arrayName))
        return std::nullopt;
    const std::optional<int> n = nextElementOf(form, arrayName);
    // Both failures leave before any property is set or any step is recorded.
    if (!n || !form.loadElement(arrayName, *n))
        return std::nullopt;

    // The values set on the new element, which a redo sets again.
    CreatedControlCommand::Values values {{"Top", PropertyValue::integer(0)},
        {"Left", PropertyValue::integer(0)}, {"Visible", PropertyValue::boolean(true)},
        {"DragMode", PropertyValue::integer(1)}};
    if (HostControl *element = elementOf(form, arrayName, *n)) {
        std::string tag = std::string(CreationMarker) + element->controlName();
        // With the page "SSTab1(1)" and a Text1 element the Tag becomes "%SSTab1(1),create.Text1".
        if (!tabText.empty())
            tag = "%" + std::string(tabText) + tag;
        // Added to the shared list rather than set directly, so the recorded command carries the
        // Tag as well.
        values.emplace_back("Tag", PropertyValue::text(std::move(tag)));
        for (const auto &[name, value] : values)
            (void)element->setProperty(name, value);
    }
    // Must be read before the reminder replaces it, since it is the caption the undo step is given
    // as the earlier one. The reminder is built on savedCaption, not on the current caption, so
    // creating several controls in a row does not nest reminders.
    std::optional<PropertyValue> captionBefore;
    if (Result<PropertyValue> caption = form.getProperty("Caption"))
        captionBefore = *caption;
    (void)form.setProperty("Caption",
        PropertyValue::text(shownText("morvane::LayoutModes", std::string(NewControlsReminder))
            + state.savedCaption + ")"));
    if (FormHistory *history = recorderOf(form)) {
        std::optional<PropertyValue> captionAfter;
        // Read back from the form, so the command holds the caption the form reports rather than
        // the text that was sent.
        if (Result<PropertyValue> caption = form.getProperty("Caption"))
            captionAfter = *caption;
        // values and both captions are moved into the command and must not be used after this.
        history->push(new CreatedControlCommand(form, std::string(arrayName), *n, std::move(values),
            std::move(captionBefore), std::move(captionAfter)));
    }
    state.moveModeOn = DesignState::True;
    return n;
}

} // namespace morvane
