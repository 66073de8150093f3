/*
 * Holds the table of properties the designer knows for controls and forms, and turns a table name
 * into a read or a write on a host object. A name first goes through entryMember, which sorts it
 * into a plain, an indexed or a column member, and the read and write functions then pick the host
 * call that fits. Type and description come from the table, while the fixed choices of an entry
 * sit in separate lists found under the same name. The tables are constant, so the lookups need no
 * order of calls.
 */
#include "designer/propertycatalogue.h"

#include "hostmodel/translation.h"
#include "layout/valuetext.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morvane {

namespace {

using namespace std::string_view_literals;

// Each entry holds a name, a type word and a description, which is empty where no text is given.
// The name is a key compared letter for letter by findCatalogueEntry, the two form tables and
// kValueLists, so a name changed here must be changed there too. The size is written out: more
// than 148 entries do not compile, but fewer would leave blank entries at the end, so change the
// number together with the rows. Lookup does not depend on the order, though catalogueTraits
// follows it index by index.
constexpr std::array<CatalogueEntry, 148> kCatalogue {{
    {"Action", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Set this property to 1 to print the report")},
    {"Alignment", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Alignment of the text inside the control.")},
    {"Alignment(Cycle)", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Alignment of the column chosen by the index.")},
    {"AllowAddNew", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the user may add new records in the grid.")},
    {"AllowDelete", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the user may delete records in the grid.")},
    {"AllowRowSizing", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the user may change the height of the grid's rows.")},
    {"AllowSizing(Cycle)", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the user may resize the column chosen by the index.")},
    {"AllowUpdate", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the user may change the values shown in the grid.")},
    {"BackColor", "Color",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Sets/returns  background color")},
    {"BorderStyle", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the control is drawn with a border.")},
    {"BoundReportFooter", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the report prints a footer for bound data.")},
    {"BoundReportHeading", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Heading printed on a report of bound data.")},
    {"Caption", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "The text shown on the control, or in the form's title bar.")},
    {"Col", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "The grid's current column.")},
    {"ColumnHeaders", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the grid shows a heading row above its columns.")},
    {"ColumnS(Cycle).Alignment", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Alignment of the text in the column chosen by the index.")},
    {"ColumnS(Cycle).AllowSizing", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the user may resize the column chosen by the index.")},
    {"ColumnS(Cycle).Caption", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Column heading text")},
    {"ColumnS(Cycle).ColIndex", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Position of the column chosen by the index.")},
    {"ColumnS(Cycle).DataField", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Database field shown in the column chosen by the index.")},
    {"ColumnS(Cycle).DefaultValue", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Value a new record gets in the column chosen by the index.")},
    {"ColumnS(Cycle).DividerStyle", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Line drawn to the right of the column chosen by the index.")},
    {"ColumnS(Cycle).Left", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Distance of the column chosen by the index from the grid's left edge.")},
    {"ColumnS(Cycle).Locked", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the column chosen by the index is read-only.")},
    {"ColumnS(Cycle).NumberFormat", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Format of the numbers shown in the column chosen by the index.")},
    {"ColumnS(Cycle).Text", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Text of the current row in the column chosen by the index.")},
    {"ColumnS(Cycle).Top", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Top of the column chosen by the index, inside the grid.")},
    {"ColumnS(Cycle).Value", "Variant",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Value of the current row in the column chosen by the index.")},
    {"ColumnS(Cycle).Width", "Single",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Width of the column chosen by the index.")},
    {"Cols", "Integer", ""},
    {"Connect", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Kind of database the data control opens (empty for the default engine).")},
    {"CopiesToPrinter", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Number of copies of the report sent to the printer.")},
    {"DataBaseName", "File",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "The actual data base name.")},
    {"DataField", "Combo", ""},
    {"DataFiles", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Database files the report reads.")},
    {"DataMode", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the grid is bound to a data control or filled by the program.")},
    {"DataSource", "File",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Specifies the data control source.")},
    {"Destination", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Where the report goes: window, printer or file.")},
    {"DragIcon", "Picture", ""},
    {"DragMode", "Combo", ""},
    {"DrawMode", "Combo", ""},
    {"DrawStyle", "Combo", ""},
    {"DrawWidth", "Combo", ""},
    {"Enabled", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the control reacts to the user.")},
    {"EOFAction", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "What the data control does after the last record.")},
    {"Exclusive", "Boolean", ""},
    {"FillColor", "Color", ""},
    {"FillStyle", "Combo", ""},
    {"FirstRow", "Variant",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Bookmark of the first record shown in the grid.")},
    {"Font", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Returns a Font object.")},
    {"FontBold", "Boolean", ""},
    {"FontItalic", "Boolean", ""},
    {"FontName", "String", ""},
    {"FontSize", "Single", ""},
    {"FontStrikethru", "Boolean", ""},
    {"FontUnderline", "Boolean", ""},
    {"Font3D", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Raised or inset look of the caption.")},
    {"ForeColor", "Color",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Returns/sets the foreground color used to display text and graphics in an object.")},
    {"Formulas", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Formulas of the report, one per element.")},
    {"GroupSelectionFormula", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Formula that chooses the groups the report prints.")},
    {"GroupSortFields", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Fields by which the report sorts its groups.")},
    {"HeadFont", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Font of the grid's column headings.")},
    {"HeadLines", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Number of text lines in the grid's column headings.")},
    {"Height", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Height of the object.")},
    {"HelpId", "Long",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Help topic shown when the user presses F1 on the object.")},
    {"HideSelection", "Boolean", ""},
    {"Index", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Index / Cycle of an array")},
    {"Interval", "Long",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Milliseconds between two timer events.")},
    {"LastErrorNumber", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Number of the report's last error.")},
    {"LastErrorString", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Text of the report's last error.")},
    {"Left", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Distance of the object from the left edge of its container.")},
    {"LeftCol", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "The grid's leftmost visible column.")},
    {"LinkMode", "Combo", ""},
    {"LinkTimeout", "Integer", ""},
    {"LinkTopic", "String", ""},
    {"Locked", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the user may change the control's value.")},
    {"MaxButton", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the form has a maximize button.")},
    {"MaxLength", "Long",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Most characters the user may type (0 for no limit).")},
    {"MDIChild", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the form lives inside the main window.")},
    {"MinButton", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the form has a minimize button.")},
    {"MouseIcon", "Picture",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Picture of the custom mouse pointer.")},
    {"MousePointer", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Returns/sets the type of mouse pointer displayed when over part of an object.")},
    {"MultiLine", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the text box holds several lines.")},
    {"Name", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "The actual name of the control, can't be changed at runtime.")},
    {"Negotiate", "Boolean", ""},
    {"Options", "Long", ""},
    {"Password Char", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Character shown in place of each typed character.")},
    {"Picture", "Picture",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Picture shown on the control.")},
    {"Password", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Password the report uses to open its database.")},
    {"PrintFileName", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "File the report is written to.")},
    {"PrintFileType", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Format of the file the report is written to.")},
    {"ReadOnly", "Boolean", ""},
    {"RecordSelectors", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the grid shows record selectors at the left.")},
    {"RecordsetType", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Kind of record set the data control opens.")},
    {"RecordSource", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Table the data control reads its records from.")},
    {"Row", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "The grid's current row.")},
    {"RowDividerStyle", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Line drawn between the grid's rows.")},
    {"RowHeight", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Height of the grid's rows.")},
    {"ScrollBars", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Which scroll bars the control shows.")},
    {"SelBookmarks(Cycle)", "Variant",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Bookmark of the selected record chosen by the index.")},
    {"ReportFileName", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Report file the report control prints.")},
    {"ReportSource", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the report prints from its file or from all data.")},
    {"Rows", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Number of rows of the grid.")},
    {"ScaleLeft", "Single", ""},
    {"ScaleMode", "Combo", ""},
    {"ScaleTop", "Single", ""},
    {"SelectionFormula", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Formula that chooses the records the report prints.")},
    {"SelEndCol", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Last column of the grid's selection.")},
    {"SelStartCol", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "First column of the grid's selection.")},
    {"SessionHandle", "Long",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Database session the report uses.")},
    {"ShowFocusRect", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the focus rectangle is drawn on the active tab.")},
    {"Sorted", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the list keeps its items in alphabetical order.")},
    {"SortFields", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Fields by which the report sorts its records.")},
    {"Style", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Look of the control.")},
    {"Tab", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "The tab page in front.")},
    {"TabCaption(Cycle)", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Sets the text displayed on the specified tab.")},
    {"TabEnabled(Cycle)", "Variant",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the tab chosen by the index can be chosen.")},
    {"TabHeight", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Height of the tabs.")},
    {"TabIndex", "Integer", ""},
    {"TabMaxWidth", "Single",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Widest a tab may be (0 fits each tab to its caption).")},
    {"TabOrientation", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Side of the tab strip that holds the tabs.")},
    {"TabPicture(Cycle)", "Picture",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Picture shown on the tab chosen by the index.")},
    {"Tabs", "Integer",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Number of tab pages.")},
    {"TabsPerRow", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Number of tabs in each row of tabs.")},
    {"TabStop", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the Tab key stops at the control.")},
    {"TabVisible(Cycle)", "Variant",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the tab chosen by the index is shown.")},
    {"Tag", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Indicates the a tagged on value, used by Morvane for a variety of purposes (Help "
            "files, "
            "created fields, etc.).")},
    {"Text", "String",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "The current text value, note: this is not saved by Morvane unless it start with an * "
            "which "
            "is automatically inserted by Morvane when you change the value.")},
    {"Top", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Distance of the object from the top edge of its container.")},
    {"UseMnemonic", "Boolean", ""},
    {"UserName", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "User name the report uses to open its database.")},
    {"Value", "Variant",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "The control's value (checked, chosen or position).")},
    {"Visible", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Indicates if this control is visible, note: you can make a control seemingly "
            "disappear by "
            "turning to false yet make it reappear later.")},
    {"VisibleCols", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Number of columns the grid shows at once.")},
    {"VisibleRows", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Number of rows the grid shows at once.")},
    {"Width", "Single",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue", "Width of the object.")},
    {"WindowBorderStyle", "Combo",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Border of the report's preview window.")},
    {"WindowControlBox", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the report's preview window has a control box.")},
    {"WindowHeight", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Height of the report's preview window.")},
    {"WindowLeft", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Left edge of the report's preview window.")},
    {"WindowMaxButton", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the report's preview window has a maximize button.")},
    {"WindowMinButton", "Boolean",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the report's preview window has a minimize button.")},
    {"WindowParentHandle", "Long",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Window that holds the report's preview window.")},
    {"WindowState", "Combo",
        MORVANE_TRANSLATE_NOOP("morvane::PropertyCatalogue",
            "Whether the form opens normal, minimized or maximized.")},
    {"WindowTitle", "String",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Title of the report's preview window.")},
    {"WindowTop", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Top edge of the report's preview window.")},
    {"WindowWidth", "Integer",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Width of the report's preview window.")},
    {"WordWrap", "Boolean",
        MORVANE_TRANSLATE_NOOP(
            "morvane::PropertyCatalogue", "Whether the caption wraps onto several lines.")},
}};

// Entries that apply to a form, spelled as in kCatalogue. They are all plain members, which the
// form overloads of readEntry and writeEntry rely on because they pass no element number. The sv
// suffix makes the array's element type string_view, as contains expects; bare literals would give
// an array of const char pointers.
constexpr std::array kFormEntries {
    "Caption"sv,
    "DrawMode"sv,
    "DrawStyle"sv,
    "DrawWidth"sv,
    "FillColor"sv,
    "FillStyle"sv,
    "Height"sv,
    "HelpId"sv,
    "Left"sv,
    "MaxButton"sv,
    "MDIChild"sv,
    "MinButton"sv,
    "ScaleLeft"sv,
    "ScaleMode"sv,
    "ScaleTop"sv,
    "Tag"sv,
    "Top"sv,
    "Width"sv,
    "WindowState"sv,
};

// Each name here is also in kFormEntries, and a new one has to be added to both tables to keep it
// so. The names found only in kFormEntries, such as "Caption", "Left" or "DrawMode", count as form
// entries without being form-only.
constexpr std::array kFormOnlyEntries {
    "DrawWidth"sv,
    "FillStyle"sv,
    "MaxButton"sv,
    "MDIChild"sv,
    "MinButton"sv,
    "ScaleLeft"sv,
    "ScaleMode"sv,
    "ScaleTop"sv,
    "WindowState"sv,
};

// N is deduced from the argument, so one function serves both form tables although their lengths
// differ.
template <size_t N>
bool contains(const std::array<std::string_view, N> &names, std::string_view name)
{
    // A linear, case-sensitive comparison of whole names: "MaxButton" is found, "maxbutton" is
    // not. The tables therefore need no sorting.
    return std::find(names.begin(), names.end(), name) != names.end();
}

// As a suffix this marks a member that takes an element number. In the column entries the same
// word stands in the middle of the name, so the test for the suffix does not pick them up.
constexpr std::string_view kCycle = "(Cycle)";
// The capital S and the trailing dot are part of the match. This spelling belongs to the catalogue
// only; the collection is addressed as "Columns" when the host is called.
constexpr std::string_view kColumnPrefix = "ColumnS(Cycle).";

// The value lists: every item of the form "n - Word" stands for n. The labels
// are shown translated; the English label is the one written.
using SV = std::string_view;
// The number in the label carries the value, not the position in the array: the first item here
// stands for 1 and the second for 0. The SV wrapper keeps the element type string_view, without
// which the array could not be viewed as the span that NamedList holds.
constexpr std::array kAlignment {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - TextLeft")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - TextRight"))};
// Sorted by word, so "1 - FixedSingle" at position 0 stands for 1. Using the position as the value
// would swap the two choices.
constexpr std::array kBorderStyle {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - FixedSingle")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - None"))};
// Belongs to the entry "ColumnS(Cycle).Alignment" and not to "Alignment", which has two choices
// and different numbers: 0 means left for a column but TextRight in kAlignment.
constexpr std::array kColumnAlignment {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - Center")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - General")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Left")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Right"))};
// Shared by the column divider and the row divider entries, so a change here reaches both. By word
// order, position 3 holds "0 - NoDividers" and position 2 holds "4 - Inset".
constexpr std::array kDividerStyle {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - BlackLine")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - DarkGrayLine")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "4 - Inset")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - NoDividers")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - Raised")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "5 - UseForeColor"))};
// Position and number agree in this list, but that is no general rule of the lists, as kAlignment
// and kDestination show. Code that handles them all has to take the number from the label.
constexpr std::array kDataMode {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Bound")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Unbound"))};
// The numbers run downwards here, 2, 1, 0, so the first item is the file and the last is the
// window.
constexpr std::array kDestination {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - crptToFile")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - crptToPrinter")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - crptToWindow"))};
constexpr std::array kDragMode {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Manual")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Automatic"))};
// The word after the dash may itself contain a space, as in "0 - Move Last", so a label cannot be
// split at each space to get number and word.
constexpr std::array kEofAction {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Move Last")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - EOF")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - AddNew"))};
constexpr std::array kFillStyle {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Single")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Repeat"))};
// Ordered by word: "4 - InsetHeavy" comes first and "0 - None" stands in the middle, at position
// 2.
constexpr std::array kFont3D {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "4 - InsetHeavy")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - InsetLight")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - None")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - RaisedHeavy")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - RaisedLight"))};
constexpr std::array kLinkMode {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - None")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Automatic")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - Manual")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - Notify"))};
// Positions 0 to 15 match their numbers, but the last item, at position 16, stands for 99. A
// numeric value therefore cannot be used directly as an index into this list.
constexpr std::array kMousePointer {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Default")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Arrow")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - Cross")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - Ibeam")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "4 - Icon")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "5 - Size")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "6 - SizeNW")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "7 - SizeNS")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "8 - SizeNWSE")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "9 - SizeEW")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "10 - UpArrow")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "11 - Hourglass")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "12 - NoDrop")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "13 - ArrowHourglass")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "14 - ArrowQuestion")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "15 - SizeAll")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "99 - Custom"))};
// The numbers have a gap: 0 to 4 and 6 are listed, 5 is not. A value of 5 has no label here, so a
// search for the item of a value must allow for finding none.
constexpr std::array kPrintFileType {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "4 - crptCSV")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - crptDIF")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - crptRecord")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - crptTabSep")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "6 - crptTabSepText")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - crptText"))};
constexpr std::array kRecordsetType {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Table")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Dynaset")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - Snapshot"))};
// Only 3 and 0 are offered, so the length of the list says nothing about the largest value: two
// items, yet the first stands for 3.
constexpr std::array kReportSource {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - crptAll")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - crptReport"))};
// The label's number again equals its position, from 0 for "User" to 7 for "Centimeter". The entry
// that uses this list is form-only.
constexpr std::array kScaleMode {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - User")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Twip")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - Point")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - Pixel")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "4 - Character")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "5 - Inch")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "6 - Millimeter")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "7 - Centimeter"))};
// "0 - None" is the fourth item and "4 - Automatic" the first, so a control without scroll bars
// corresponds to position 3, not position 0.
constexpr std::array kScrollBars {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "4 - Automatic")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - Both")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Horizontal")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - None")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - Vertical"))};
constexpr std::array kStyle {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Office")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Windows95"))};
// Sorted by word, which puts the zero value, "0 - TabsOnTop", last.
constexpr std::array kTabOrientation {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - TabsOnBottom")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - TabsOnLeft")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - TabsOnRight")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - TabsOnTop"))};
// These are the choices for the report's preview window. They are separate from kBorderStyle,
// which serves the "BorderStyle" entry and has only 1 and 0.
constexpr std::array kWindowBorderStyle {
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "3 - crptFixedDouble")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - crptFixedSingle")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - crptNoBorder")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - crptSizable"))};
constexpr std::array kWindowState {SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "0 - Normal")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "1 - Minimized")),
    SV(MORVANE_TRANSLATE_NOOP("morvane::ValueLists", "2 - Maximized"))};

// Ties a catalogue name to its choices. It owns neither: both fields are views, so what they refer
// to must outlive the record. The string literals and the constant arrays above last for the whole
// program.
struct NamedList
{
    // The full catalogue name, including any "(Cycle)" part, because valueList compares it without
    // stripping anything.
    std::string_view entry;
    // A span hides the length of the array, which lets lists of 2 to 17 items sit in one table.
    std::span<const std::string_view> items;
};

// Only entries with fixed choices appear here. Being of type "Combo" does not guarantee a row:
// "DataField", "RecordSource", "Font" and "DrawMode" have none, and valueList returns an empty
// span for them. A new list takes effect only once it is added here under the exact catalogue
// name.
const std::array kValueLists {
    NamedList {"Alignment", kAlignment},
    NamedList {"BorderStyle", kBorderStyle},
    NamedList {"ColumnS(Cycle).Alignment", kColumnAlignment},
    NamedList {"ColumnS(Cycle).DividerStyle", kDividerStyle},
    NamedList {"RowDividerStyle", kDividerStyle},
    NamedList {"DataMode", kDataMode},
    NamedList {"Destination", kDestination},
    NamedList {"DragMode", kDragMode},
    NamedList {"EOFAction", kEofAction},
    NamedList {"FillStyle", kFillStyle},
    NamedList {"Font3D", kFont3D},
    NamedList {"LinkMode", kLinkMode},
    NamedList {"MousePointer", kMousePointer},
    NamedList {"PrintFileType", kPrintFileType},
    NamedList {"RecordsetType", kRecordsetType},
    NamedList {"ReportSource", kReportSource},
    NamedList {"ScaleMode", kScaleMode},
    NamedList {"ScrollBars", kScrollBars},
    NamedList {"Style", kStyle},
    NamedList {"TabOrientation", kTabOrientation},
    NamedList {"WindowBorderStyle", kWindowBorderStyle},
    NamedList {"WindowState", kWindowState},
};

// Compares letters by their upper-case form in the current C locale, so "true", "TRUE" and "True"
// are equal. It neither trims nor converts; truthValue strips the spaces beforehand.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The sizes have to be compared first. This form of std::equal takes no end for the second
    // range and would read past b if a were longer.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // Passing a negative char to toupper is undefined, and char may be signed, so the bytes
        // are made unsigned first.
        return std::toupper(static_cast<unsigned char>(x))
            == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

// Reduces a value of whatever kind to true or false, or gives a type mismatch. Empty counts as
// false and a number is true unless it is zero, so both -1 and 2 are true. Text is accepted as the
// word True or False in any case, or as something that starts like a number. Callers must check
// the result before using it, as gridValueText does.
Result<bool> truthValue(const PropertyValue &value)
{
    // The kind is taken from the default value and not from the argument itself, so that a value
    // standing for an object can be judged by what it yields.
    const PropertyValue &v = value.defaultValue();
    switch (v.kind()) {
    // An empty value is false, whereas text with no characters is a type mismatch further down.
    // The two cases are not interchangeable.
    case PropertyValue::Kind::Empty:
        return false;
    case PropertyValue::Kind::Boolean:
    // Booleans share the integer test, so any nonzero integer form of true passes and no
    // particular one, such as 1 or -1, is assumed.
    case PropertyValue::Kind::Integer:
        return v.asInteger() != 0;
    case PropertyValue::Kind::Floating:
        return v.asFloating() != 0;
    // The braces are needed because t is initialised inside the switch; without them the jump to
    // the Object label would pass over its initialisation, which does not compile.
    case PropertyValue::Kind::Text: {
        std::string_view t = v.asText();
        // Only the space character is removed, not tabs or line ends. The empty check comes first
        // because front on an empty view is undefined; text made only of spaces shrinks to nothing
        // and ends as a mismatch.
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        // The same check is needed again here, since the first loop may have used up the whole
        // text. After both loops "  true " has become "true".
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        // The words are tested before the numeric form and are fixed English spellings; nothing
        // here looks up translated ones.
        if (equalsNoCase(t, "True"))
            return true;
        if (equalsNoCase(t, "False"))
            return false;
        // Looks at the first character only, to decide whether the text is worth handing to
        // numberOf. "-1" and ".5" go on to the conversion, while "yes" and empty text do not and
        // are refused below. How the rest of the text is read is up to numberOf.
        if (!t.empty()
            && (std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-'
                || t.front() == '+' || t.front() == '.'))
            return numberOf(t) != 0;
        // Refusing unknown words keeps a text like "yes" from being taken silently for false.
        return errors::typeMismatch();
    }
    // Reached when even the default value is an object. It has no truth value, so it leaves the
    // switch for the mismatch at the end.
    case PropertyValue::Kind::Object:
        break;
    }
    return errors::typeMismatch();
}

// Hands out a view of the constant table, not a copy. It stays valid for the whole program, and
// its indices are the ones catalogueTraits uses.
std::span<const CatalogueEntry> propertyCatalogue()
{
    return kCatalogue;
}

// Expects the catalogue's own spelling, not the host's member name: "HelpId" is found, but
// "HelpContextID" gives null, as does "helpid". The pointer refers to the constant table, so the
// caller must not free it and may keep it.
const CatalogueEntry *findCatalogueEntry(std::string_view name)
{
    // A walk over all entries is enough because the table is not strictly sorted; "Font3D", for
    // example, stands after "FontUnderline". A binary search would miss entries.
    for (const CatalogueEntry &e : kCatalogue)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Splits a catalogue name into the way it is reached and the member name for the host.
// "ColumnS(Cycle).Width" becomes Column with "Width", "TabCaption(Cycle)" becomes Indexed with
// "TabCaption", and "Caption" stays Plain and unchanged. It does not check that the name is in the
// catalogue: an unknown name simply comes back as a plain member.
EntryMember entryMember(std::string_view name)
{
    // The prefix is 15 characters long, so "ColumnS(Cycle).Caption" leaves "Caption". substr on a
    // string_view makes another view of the same characters, so the text behind name has to stay
    // alive while the part is in use.
    if (name.starts_with(kColumnPrefix))
        return {EntryMember::Kind::Column, name.substr(kColumnPrefix.size())};
    // Cuts the 7 characters of the suffix from the end: "TabEnabled(Cycle)" has 17 and leaves the
    // 10 of "TabEnabled". The element number is not part of the name; it travels separately as
    // elementIndex.
    if (name.ends_with(kCycle))
        return {EntryMember::Kind::Indexed, name.substr(0, name.size() - kCycle.size())};
    // From here on come the plain entries whose catalogue name differs from the member name.
    // Without these cases the host would be asked for the catalogue spelling.
    if (name == "HelpId")
        return {EntryMember::Kind::Plain, "HelpContextID"};
    // The catalogue name contains a space, which the member name does not have.
    if (name == "Password Char")
        return {EntryMember::Kind::Plain, "PasswordChar"};
    // Differs from the catalogue only in the case of one letter, b instead of B.
    if (name == "DataBaseName")
        return {EntryMember::Kind::Plain, "DatabaseName"};
    return {EntryMember::Kind::Plain, name};
}

// Takes the catalogue name, not the member name: "HelpId" is a form entry, "HelpContextID" is not.
bool isFormEntry(std::string_view name)
{
    return contains(kFormEntries, name);
}
// True for a subset of what isFormEntry accepts. "Height" gives true there and false here, since
// it is not confined to forms.
bool isFormOnlyEntry(std::string_view name)
{
    return contains(kFormOnlyEntries, name);
}

// Gives the parsed member and the two form flags for each catalogue entry, in catalogue order:
// element i belongs to element i of propertyCatalogue. Code that goes through the whole catalogue
// can use it to avoid splitting and searching the names again on each pass.
std::span<const EntryTraits> catalogueTraits()
{
    // Built on the first call and kept until the program ends. The language makes this
    // initialisation happen once even if several threads arrive together. The size comes from
    // kCatalogue, so the two arrays cannot differ in length.
    static const std::array<EntryTraits, kCatalogue.size()> traits = [] {
        // The elements start without chosen values, but the loop assigns each of them before the
        // array is returned.
        std::array<EntryTraits, kCatalogue.size()> t;
        for (size_t i = 0; i < kCatalogue.size(); ++i)
            t[i] = {entryMember(kCatalogue[i].name), isFormEntry(kCatalogue[i].name),
                isFormOnlyEntry(kCatalogue[i].name)};
        return t;
    }();
    // The span may be returned because traits is static; a view of an ordinary local array would
    // dangle.
    return traits;
}

// Splits the name and leaves the host call to readMember. elementIndex matters for column and
// indexed entries and is ignored for plain ones, so any number will do for "Caption".
Result<PropertyValue> readEntry(const HostControl &control, std::string_view name, int elementIndex)
{
    return readMember(control, entryMember(name), elementIndex);
}

// The part of reading that needs no name, for callers that already hold an EntryMember, such as
// one from catalogueTraits. The host's result or error is passed on as it is, and the index is not
// checked against a range here.
Result<PropertyValue> readMember(const HostControl &control, const EntryMember &m, int elementIndex)
{
    switch (m.kind) {
    case EntryMember::Kind::Column:
        // Two steps for the host: pick the element of "Columns", then its member. For
        // "ColumnS(Cycle).Width" and index 2 that is Width of the element with index 2.
        return control.getItemProperty("Columns", elementIndex, m.member);
    case EntryMember::Kind::Indexed:
        // Here the index belongs to the property itself, as with TabCaption, and there is no
        // collection in between.
        return control.getIndexed(m.member, elementIndex);
    case EntryMember::Kind::Plain:
        break;
    }
    // Stands after the switch so that the function returns a value on every path. Plain members
    // arrive here, without the index.
    return control.getProperty(m.member);
}

// Only the member name is used and the kind is dropped, so a column entry such as
// "ColumnS(Cycle).Width" would be read as the form's own Width. Pass names that isFormEntry
// accepts; they are all plain, and "HelpId" still gets its member name.
Result<PropertyValue> readEntry(const HostForm &form, std::string_view name, int)
{
    // The form answers only plain members; its entries have no element index.
    return form.getProperty(entryMember(name).member);
}

// Mirrors readEntry and readMember case by case, so that a value is written to the place it is
// read from. A new kind of member has to be handled on both sides. The value goes to the host
// unconverted, and the returned status has to be checked to know whether the write took place.
Status writeEntry(
    HostControl &control, std::string_view name, int elementIndex, const PropertyValue &value)
{
    const EntryMember m = entryMember(name);
    switch (m.kind) {
    case EntryMember::Kind::Column:
        // Must name the same collection and use the same index as the read in readMember;
        // otherwise a grid that reads a value back after writing would show another element.
        return control.setItemProperty("Columns", elementIndex, m.member, value);
    case EntryMember::Kind::Indexed:
        return control.setIndexed(m.member, elementIndex, value);
    case EntryMember::Kind::Plain:
        break;
    }
    return control.setProperty(m.member, value);
}

// Takes no element number, since form entries have none. As with reading, the kind is dropped, so
// the name should be one that isFormEntry accepts.
Status writeEntry(HostForm &form, std::string_view name, const PropertyValue &value)
{
    return form.setProperty(entryMember(name).member, value);
}

// Makes the text for one value, using the entry's type to choose the form. For a "Boolean" entry
// an integer -1 or 1 becomes "True" and an empty value "False"; for the other types the value's
// own text is used, so -1 in an "Integer" entry is not turned into a word.
Result<std::string> gridValueText(const CatalogueEntry &entry, const PropertyValue &value)
{
    // Value is shown as the control holds it: a number, a check box's state
    // (0, 1 or 2) or an option button's True or False.
    if (entry.type == "Boolean" && entry.name != "UseMnemonic") {
        // Converting through truthValue gives one spelling whatever kind the host returned. It can
        // fail, for instance on the text "yes", and then the error is returned in place of a text,
        // so no guess appears as a value.
        Result<bool> truth = truthValue(value);
        if (!truth)
            return truth.error();
        return std::string(*truth ? "True" : "False");
    }
    // Also taken by "UseMnemonic" despite its Boolean type, and by "TabEnabled(Cycle)" and
    // "TabVisible(Cycle)", whose type is "Variant".
    return value.toText();
}

// Returns the choices in stored order, with their English labels. An empty span means that the
// entry has no fixed list, not that something failed, so callers need to handle it. The view
// refers to constant arrays and may be kept.
std::span<const std::string_view> valueList(std::string_view name)
{
    // The whole name is compared, so "Alignment" and "ColumnS(Cycle).Alignment" get their own
    // lists, while "Alignment(Cycle)", an Integer entry, gets none.
    for (const NamedList &l : kValueLists)
        if (l.entry == name)
            return l.items;
    return {};
}

} // namespace morvane
