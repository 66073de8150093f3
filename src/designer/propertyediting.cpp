/*
 * Turns what is picked or typed in the property grid into a write on the form or on the chosen
 * control. Each commit function builds a PropertyValue, picks the target by row name or by the
 * selection in DesignState, and hands both to editProperty. A std::nullopt target stands for the
 * form, an index for a control. The name tables below decide which rows go where, and the text
 * tables also decide which rows may be written at all.
 */
#include "designer/propertyediting.h"

#include "designer/propertycatalogue.h"
#include "designer/undocommands.h"
#include "session/designstate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace morvane {

namespace {

using namespace std::string_view_literals;

// commitDropdown looks here before it considers the selection, so a pick in one of these rows
// reaches the form even while a control is chosen.
constexpr std::array kDropdownFormRows {
    "DrawMode"sv,
    "DrawStyle"sv,
    "DrawWidth"sv,
    "FillStyle"sv,
    "MaxButton"sv,
    "MDIChild"sv,
    "MinButton"sv,
    "ScaleMode"sv,
    "WindowState"sv,
};

// Names must match the catalogue's spelling exactly, odd capitals and blanks included, because
// commitText drops an unlisted row without an error.
constexpr std::array kTextControlRows {
    "BoundReportHeading"sv,
    "Caption"sv,
    // The current cell of a grid and page of a tab strip, and a column's width.
    "Col"sv,
    "ColumnS(Cycle).Width"sv,
    "ColumnS(Cycle).Caption"sv,
    "ColumnS(Cycle).DefaultValue"sv,
    "ColumnS(Cycle).NumberFormat"sv,
    "ColumnS(Cycle).Text"sv,
    "ColumnS(Cycle).Value"sv,
    "Cols"sv,
    "Connect"sv,
    "FirstRow"sv,
    "FontName"sv,
    "FontSize"sv,
    "GroupSelectionFormula"sv,
    "Height"sv,
    "HelpId"sv,
    "Index"sv,
    "Interval"sv,
    "LastErrorString"sv,
    "Left"sv,
    "LinkTimeout"sv,
    "LinkTopic"sv,
    "MaxLength"sv,
    "Options"sv,
    "Password Char"sv,
    "Password"sv,
    "PrintFileName"sv,
    "ReportFileName"sv,
    "Rows"sv,
    "Row"sv,
    "RowHeight"sv,
    "SelectionFormula"sv,
    "Tab"sv,
    "TabCaption(Cycle)"sv,
    "TabEnabled(Cycle)"sv,
    "TabHeight"sv,
    "TabIndex"sv,
    "TabMaxWidth"sv,
    "Tabs"sv,
    "TabsPerRow"sv,
    "Tag"sv,
    "TabVisible(Cycle)"sv,
    "Text"sv,
    "Top"sv,
    "UserName"sv,
    // A number, a check box's state or an option button's True/False.
    "Value"sv,
    "Width"sv,
    "WindowTitle"sv,
};

// Used in place of the control table while the form is chosen; a name such as Caption stands in
// both because either target can take it.
constexpr std::array kTextFormRows {
    "Caption"sv,
    "Height"sv,
    "HelpId"sv,
    "Left"sv,
    "ScaleLeft"sv,
    "ScaleTop"sv,
    "Tag"sv,
    "Top"sv,
    "Width"sv,
};

template <size_t N> bool listed(const std::array<std::string_view, N> &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

PropertyValue dropdownValue(std::string_view text, std::string_view rowType)
{
    // Everything but "FALSE" counts as true, so "False" gives false while an empty text gives
    // true.
    if (rowType == "Boolean") {
        std::string upper(text);
        std::transform(upper.begin(), upper.end(), upper.begin(),
            [](unsigned char c) { return char(std::toupper(c)); });
        return PropertyValue::boolean(upper != "FALSE");
    }
    const size_t hyphen = text.find('-');
    return PropertyValue::text(
        std::string(hyphen == std::string_view::npos ? text : text.substr(0, hyphen)));
}

Status writeToChosenControl(
    HostForm &form, const DesignState &state, std::string_view rowName, const PropertyValue &value)
{
    // Every edit is one step of the form's history.
    return editProperty(form, state.selectedControlIndex, rowName, state.elementIndex, value);
}

Status commitDropdown(HostForm &form, const DesignState &state, std::string_view rowName,
    std::string_view rowType, std::string_view text)
{
    // The row type matters only for this conversion; the target depends on the row name alone.
    const PropertyValue value = dropdownValue(text, rowType);
    if (listed(kDropdownFormRows, rowName))
        return editProperty(form, std::nullopt, rowName, 0, value);
    return writeToChosenControl(form, state, rowName, value);
}

Status commitText(
    HostForm &form, const DesignState &state, std::string_view rowName, std::string_view text)
{
    // Controls occupy indexes 0 to controlCount() - 1, so the count itself marks the form: with
    // five controls, 5 means the form.
    if (state.selectedControlIndex == form.controlCount()) {
        if (!listed(kTextFormRows, rowName))
            return {};
        return editProperty(form, std::nullopt, rowName, 0, PropertyValue::text(std::string(text)));
    }
    if (!listed(kTextControlRows, rowName))
        return {};
    // A changed Text is marked so that the save writes it.
    std::string value = rowName == "Text" ? "*" + std::string(text) : std::string(text);
    // An emptied Text row still arrives here as "*", so clearing the text is written too.
    return writeToChosenControl(form, state, rowName, PropertyValue::text(std::move(value)));
}

Status commitColor(
    HostForm &form, const DesignState &state, std::string_view rowName, std::uint32_t color)
{
    // The colour travels as a number, without the text conversion the other rows go through.
    const PropertyValue value = PropertyValue::integer(color);
    if (rowName == "FillColor")
        return editProperty(form, std::nullopt, rowName, 0, value);
    return writeToChosenControl(form, state, rowName, value);
}

} // namespace morvane
