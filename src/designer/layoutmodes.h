#pragma once

#include "hostmodel/translation.h"

#include "hostmodel/hostform.h"
#include "prompts/prompts.h"
#include "session/designstate.h"

#include <string>
#include <string_view>

namespace morvane {

// The Settings page's four commands on every control of the target form.
enum class ModeCommand {
    Move, // SSPanel1
    Resize, // SSPanel13
    Lock, // movecom
    ShowAll, // SSPanel9
};

// Runs one command on controls 0 to `lastControlIndex` of the target form,
// skipping any control or step that fails, and shows its instructions. True
// when the designer window closes after it (Move and Resize).
bool runModeCommand(DesignState &state, Prompts &prompts, ModeCommand command);

// The reminders this library puts around a form's caption while a mode is
// on: the caption with every one of them taken off; any other caption,
// parentheses included, as it stands.
std::string captionWithoutReminder(std::string_view caption);

// The reminder text that opens a caption while new controls wait to be
// dragged into place; the caption ends with ")".
inline constexpr std::string_view NewControlsReminder
    = MORVANE_TRANSLATE_NOOP("morvane::LayoutModes",
        "Drag New Controls to desired location, return to Morvane to lock and save (");

} // namespace morvane
