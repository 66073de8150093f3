#pragma once

#include "hostmodel/hostform.h"

#include <cstdint>
#include <string_view>

namespace morvane {

struct DesignState;

// The value a dropdown text stands for: for a "Boolean" row False when the
// text is "FALSE" in any case, else True; for any other row the text before
// its first hyphen ("0 - None" gives "0 "), or the whole text without one.
PropertyValue dropdownValue(std::string_view text, std::string_view rowType);

// Writes a dropdown value: DrawMode, DrawStyle, DrawWidth, FillStyle,
// MaxButton, MDIChild, MinButton, ScaleMode and WindowState go to the form,
// every other row to the chosen control (state.selectedControlIndex).
// Fails with the host's error when the target refuses the value.
Status commitDropdown(HostForm &form, const DesignState &state, std::string_view rowName,
    std::string_view rowType, std::string_view text);

// Writes a typed value by the text commit table: the rows listed for a
// control or for the form (when the form is chosen); Text gets a leading "*".
// A row the table does not list writes nothing and succeeds.
Status commitText(
    HostForm &form, const DesignState &state, std::string_view rowName, std::string_view text);

// Writes a chosen colour: FillColor on the form, any other colour row on the
// chosen control.
Status commitColor(
    HostForm &form, const DesignState &state, std::string_view rowName, std::uint32_t color);

// Writes a value to the chosen control's member for the row (element index
// rows with state.elementIndex).
Status writeToChosenControl(
    HostForm &form, const DesignState &state, std::string_view rowName, const PropertyValue &value);

} // namespace morvane
