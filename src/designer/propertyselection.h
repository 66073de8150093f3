#pragma once

#include "designer/propertycatalogue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct DesignState;

// The control selector's entry for the control at `position`: its name, the
// non-empty DataField, Caption, Text and Tag in brackets, " (Invisible)" for a
// hidden control, " (Name Shared)" when another control has its name and
// element number, then the position with its sign blank.
std::string selectorEntry(const HostControl &control, int position, bool nameShared = false);

// The form's own entry: its name, a blank and the number of controls.
std::string formSelectorEntry(const HostForm &form);
// The position an entry addresses: the number after its last blank, so that
// every position of a form is reachable; -1 when there is none.
int selectorPosition(std::string_view entry);

// One listed row of the property grid.
struct GridRow
{
    std::string_view name;
    std::string value;
    std::string_view description;
    std::string_view type;
};

// What a grid fill shows besides its rows: the element index controls with
// the captions of the last row that asked for them, "Add Column to Grid", and
// the "Combo Box Edit" row with its "Edit Help" button.
struct IndexCaptions
{
    std::string_view increase, decrease, label;
};
// Every set of captions a grid fill can give the index controls.
std::span<const IndexCaptions> indexCaptions();

struct GridFill
{
    std::vector<GridRow> rows;
    bool indexControls = false;
    IndexCaptions index;
    bool addColumn = false;
    bool comboEdit = false;
};

// Reads every catalogue entry once from the chosen object (the control at
// state.selectedControlIndex, or the form when it equals the number of
// controls) and lists the entries it answers, in catalogue order. Records the
// DataBaseName and RecordSource it reads in state.currentDatabase and
// state.currentRecordSource. Unanswered entries are left out silently.
GridFill fillGrid(HostForm &form, DesignState &state);

// How the grid shows a value (the file format does not change): a number of
// an entry whose list names its numbers shows that item ("1 - FixedSingle"),
// a colour its &H00BBGGRR& form beside the decimal; any other value as it is.
std::string gridDisplayValue(std::string_view entryName, bool color, std::string_view value);
// The item of an entry's list that a typed number or name stands for ("1",
// "FixedSingle" and "1 - FixedSingle" give "1 - FixedSingle"), or empty.
std::string enumeratedItem(std::string_view entryName, std::string_view typed);
// A colour typed either way: decimal, or &H...& in hexadecimal (the closing
// & may be left out). Nothing for any other text.
std::optional<std::uint32_t> typedColor(std::string_view text);
// The entries that hold a position or a size in twips.
bool isTwipsEntry(std::string_view entryName);

// The text the grid shows for a row that opens the help-list editor.
inline constexpr std::string_view ComboEditRow = "Combo Box Edit";

} // namespace morvane
