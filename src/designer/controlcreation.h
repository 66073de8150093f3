#pragma once

#include "hostmodel/hostform.h"
#include "session/designstate.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// True for the control arrays a user may add elements to (Text1, Label1,
// Command1, ...), compared exactly.
bool isCreatable(std::string_view arrayName);

// The names the Advanced page offers: each control array of the form once,
// in control order (the controls whose element number is 0), then the
// standard kinds the host builds without an element 0 of their own (text
// box Text1, label Label1, check box Check1, option button Option1, command
// button Command1, combo box Combo1, list box List1, and the rest).
std::vector<std::string> controlArraysOf(HostForm &form, int lastControlIndex);

// A page of one of the form's tab strips, as the "Tab Name(#)" box offers it:
// the text that goes into a new control's Tag ("SSTab1(1)") and the page's
// caption.
struct TabPageChoice
{
    std::string marker;
    std::string caption;
};

// Every page of every tab strip of the form (a control with Tabs, the host's
// own and those created), strip by strip in control order.
std::vector<TabPageChoice> tabPagesOf(HostForm &form, int lastControlIndex);

// Adds one element to the array `arrayName` of the target form: one past the
// highest element loaded, at Left 0 and Top 0, visible, armed for dragging,
// its Tag carrying the creation marker (after "%" and `tabText` when that is
// not empty; a tab strip and page named there, "SSTab1(1)", is where the
// host puts it). The caption then reminds the user to drag, lock and save, and
// the move mode is on. When nothing can be created (a name that is not
// creatable, a missing array, an element the form refuses) the caption and the
// mode stay as they were. Returns the new element's number, or nothing.
std::optional<int> createControl(
    DesignState &state, std::string_view arrayName, std::string_view tabText);

} // namespace morvane
