#include "designer/layoutmodes.h"

#include "hostmodel/translation.h"

#include <array>

namespace morvane {

namespace {

// The reminders are shown translated; the English ones still come off a
// caption that was put there in another language.
constexpr std::string_view MoveReminder = MORVANE_TRANSLATE_NOOP(
    "morvane::LayoutModes", "Move Controls Feature On - Remember to Lock and Save (");
constexpr std::string_view ResizeReminder = MORVANE_TRANSLATE_NOOP(
    "morvane::LayoutModes", "Resize Controls Feature On - Remember to Lock and Save (");
constexpr std::array Reminders {MoveReminder, ResizeReminder, NewControlsReminder};

constexpr const char *MoveMessage = MORVANE_TRANSLATE_NOOP("morvane::LayoutModes",
    "All fields/controls have been unlocked so they can be moved. Next drag the field(s) to "
    "the desired location (holding the left mouse button down) on the screen.  Finally, return "
    "to Morvane, by clicking the right mouse button, turn Move back to OFF (optional), and save "
    "the desired changes.");
constexpr const char *ResizeMessage = MORVANE_TRANSLATE_NOOP("morvane::LayoutModes",
    "All fields/controls have been unlocked so they can be resized. Next drag the edges of "
    "control(s) to the desired height and width. Return to Morvane to lock controls in place "
    "and save.");
constexpr const char *LockMessage = MORVANE_TRANSLATE_NOOP("morvane::LayoutModes",
    "All fields/controls have locked in place, now you can save the changes.");

// The line under the instructions for those who work without a mouse: the
// keys that move or size a control, and those that come back to the designer.
std::string keysLine(const DesignState &state, ModeCommand command)
{
    std::string line;
    if (state.keysMoveControls)
        line = command == ModeCommand::Move
            ? shownText("morvane::LayoutModes",
                "With the keyboard: Tab to a control; an arrow key moves it one grid step, "
                "Ctrl and an arrow one pixel, Shift and an arrow change its size; Ctrl+Z "
                "undoes a step.")
            : shownText("morvane::LayoutModes",
                "With the keyboard: Tab to a control; an arrow key changes its size one grid "
                "step, Ctrl and an arrow one pixel; Ctrl+Z undoes a step.");
    if (!state.designerKeys.empty()) {
        if (!line.empty())
            line += ' ';
        line += fillText(shownText("morvane::LayoutModes", "Press %1 to return to Morvane."),
            {state.designerKeys});
    }
    return line.empty() ? line : "\n" + line;
}

void setOnEveryControl(DesignState &state, std::string_view property, const PropertyValue &value)
{
    HostForm &form = *state.targetForm;
    for (int i = 0; i <= state.lastControlIndex; ++i)
        if (Result<HostControl *> control = form.controlAt(i))
            (void)(*control)->setProperty(property, value);
}

// Wraps the form's own caption in `reminder` and its ")": a reminder put
// there before (a new control's, in the same session) comes off first, so
// that the form carries one reminder at most.
void putReminder(HostForm &form, std::string_view reminder)
{
    const Result<PropertyValue> caption = form.getProperty("Caption");
    const std::string current = captionWithoutReminder(caption ? caption->toText() : "");
    (void)form.setProperty("Caption",
        PropertyValue::text(
            shownText("morvane::LayoutModes", std::string(reminder)) + current + ")"));
}

} // namespace

bool runModeCommand(DesignState &state, Prompts &prompts, ModeCommand command)
{
    HostForm &form = *state.targetForm;
    switch (command) {
    case ModeCommand::Move:
        state.moveModeOn = DesignState::True;
        state.resizeModeOn = DesignState::False;
        putReminder(form, MoveReminder);
        setOnEveryControl(state, "DragMode", PropertyValue::integer(1));
        prompts.messageBox(
            shownText("morvane::LayoutModes", MoveMessage) + keysLine(state, command));
        return true;
    case ModeCommand::Resize:
        state.resizeModeOn = DesignState::True;
        state.moveModeOn = DesignState::False;
        putReminder(form, ResizeReminder);
        setOnEveryControl(state, "DragMode", PropertyValue::integer(1));
        prompts.messageBox(
            shownText("morvane::LayoutModes", ResizeMessage) + keysLine(state, command));
        return true;
    case ModeCommand::Lock:
        state.moveModeOn = DesignState::False;
        state.resizeModeOn = DesignState::False;
        setOnEveryControl(state, "DragMode", PropertyValue::integer(0));
        prompts.messageBox(shownText("morvane::LayoutModes", LockMessage));
        return false;
    case ModeCommand::ShowAll:
        setOnEveryControl(state, "Visible", PropertyValue::boolean(true));
        return false;
    }
    return false;
}

std::string captionWithoutReminder(std::string_view caption)
{
    // A reminder may wrap another one when the designer was not opened in
    // between, so every layer comes off.
    for (bool found = true; found;) {
        found = false;
        for (std::string_view english : Reminders) {
            const std::string shown = shownText("morvane::LayoutModes", std::string(english));
            for (std::string_view reminder : {english, std::string_view(shown)})
                if (caption.size() > reminder.size() && caption.starts_with(reminder)
                    && caption.ends_with(')')) {
                    caption = caption.substr(reminder.size(), caption.size() - reminder.size() - 1);
                    found = true;
                    break;
                }
        }
    }
    return std::string(caption);
}

} // namespace morvane
