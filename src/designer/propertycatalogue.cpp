#include "designer/propertycatalogue.h"

#include "layout/valuetext.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morvane {

namespace {

using namespace std::string_view_literals;

constexpr std::array<CatalogueEntry, 148> kCatalogue {{
    {"Action", "Integer", "Set this property to 1 to print the report"},
    {"Alignment", "Combo", "Alignment of the text inside the control."},
    {"Alignment(Cycle)", "Integer", "Alignment of the column chosen by the index."},
    {"AllowAddNew", "Boolean", "Whether the user may add new records in the grid."},
    {"AllowDelete", "Boolean", "Whether the user may delete records in the grid."},
    {"AllowRowSizing", "Boolean", "Whether the user may change the height of the grid's rows."},
    {"AllowSizing(Cycle)", "Integer",
        "Whether the user may resize the column chosen by the index."},
    {"AllowUpdate", "Boolean", "Whether the user may change the values shown in the grid."},
    {"BackColor", "Color", "Sets/returns  background color"},
    {"BorderStyle", "Combo", "Whether the control is drawn with a border."},
    {"BoundReportFooter", "Boolean", "Whether the report prints a footer for bound data."},
    {"BoundReportHeading", "String", "Heading printed on a report of bound data."},
    {"Caption", "String", "The text shown on the control, or in the form's title bar."},
    {"Col", "Integer", "The grid's current column."},
    {"ColumnHeaders", "Boolean", "Whether the grid shows a heading row above its columns."},
    {"ColumnS(Cycle).Alignment", "Combo",
        "Alignment of the text in the column chosen by the index."},
    {"ColumnS(Cycle).AllowSizing", "Boolean",
        "Whether the user may resize the column chosen by the index."},
    {"ColumnS(Cycle).Caption", "String", "Column heading text"},
    {"ColumnS(Cycle).ColIndex", "Integer", "Position of the column chosen by the index."},
    {"ColumnS(Cycle).DataField", "Combo",
        "Database field shown in the column chosen by the index."},
    {"ColumnS(Cycle).DefaultValue", "String",
        "Value a new record gets in the column chosen by the index."},
    {"ColumnS(Cycle).DividerStyle", "Combo",
        "Line drawn to the right of the column chosen by the index."},
    {"ColumnS(Cycle).Left", "Single",
        "Distance of the column chosen by the index from the grid's left edge."},
    {"ColumnS(Cycle).Locked", "Boolean", "Whether the column chosen by the index is read-only."},
    {"ColumnS(Cycle).NumberFormat", "String",
        "Format of the numbers shown in the column chosen by the index."},
    {"ColumnS(Cycle).Text", "String", "Text of the current row in the column chosen by the index."},
    {"ColumnS(Cycle).Top", "Single", "Top of the column chosen by the index, inside the grid."},
    {"ColumnS(Cycle).Value", "Variant",
        "Value of the current row in the column chosen by the index."},
    {"ColumnS(Cycle).Width", "Single", "Width of the column chosen by the index."},
    {"Cols", "Integer", ""},
    {"Connect", "String",
        "Kind of database the data control opens (empty for the default engine)."},
    {"CopiesToPrinter", "Integer", "Number of copies of the report sent to the printer."},
    {"DataBaseName", "File", "The actual data base name."},
    {"DataField", "Combo", ""},
    {"DataFiles", "String", "Database files the report reads."},
    {"DataMode", "Combo", "Whether the grid is bound to a data control or filled by the program."},
    {"DataSource", "File", "Specifies the data control source."},
    {"Destination", "Combo", "Where the report goes: window, printer or file."},
    {"DragIcon", "Picture", ""},
    {"DragMode", "Combo", ""},
    {"DrawMode", "Combo", ""},
    {"DrawStyle", "Combo", ""},
    {"DrawWidth", "Combo", ""},
    {"Enabled", "Boolean", "Whether the control reacts to the user."},
    {"EOFAction", "Combo", "What the data control does after the last record."},
    {"Exclusive", "Boolean", ""},
    {"FillColor", "Color", ""},
    {"FillStyle", "Combo", ""},
    {"FirstRow", "Variant", "Bookmark of the first record shown in the grid."},
    {"Font", "Combo", "Returns a Font object."},
    {"FontBold", "Boolean", ""},
    {"FontItalic", "Boolean", ""},
    {"FontName", "String", ""},
    {"FontSize", "Single", ""},
    {"FontStrikethru", "Boolean", ""},
    {"FontUnderline", "Boolean", ""},
    {"Font3D", "Combo", "Raised or inset look of the caption."},
    {"ForeColor", "Color",
        "Returns/sets the foreground color used to display text and graphics in an object."},
    {"Formulas", "String", "Formulas of the report, one per element."},
    {"GroupSelectionFormula", "String", "Formula that chooses the groups the report prints."},
    {"GroupSortFields", "String", "Fields by which the report sorts its groups."},
    {"HeadFont", "Combo", "Font of the grid's column headings."},
    {"HeadLines", "Integer", "Number of text lines in the grid's column headings."},
    {"Height", "Single", "Height of the object."},
    {"HelpId", "Long", "Help topic shown when the user presses F1 on the object."},
    {"HideSelection", "Boolean", ""},
    {"Index", "Integer", "Index / Cycle of an array"},
    {"Interval", "Long", "Milliseconds between two timer events."},
    {"LastErrorNumber", "Integer", "Number of the report's last error."},
    {"LastErrorString", "String", "Text of the report's last error."},
    {"Left", "Single", "Distance of the object from the left edge of its container."},
    {"LeftCol", "Integer", "The grid's leftmost visible column."},
    {"LinkMode", "Combo", ""},
    {"LinkTimeout", "Integer", ""},
    {"LinkTopic", "String", ""},
    {"Locked", "Boolean", "Whether the user may change the control's value."},
    {"MaxButton", "Boolean", "Whether the form has a maximize button."},
    {"MaxLength", "Long", "Most characters the user may type (0 for no limit)."},
    {"MDIChild", "Boolean", "Whether the form lives inside the main window."},
    {"MinButton", "Boolean", "Whether the form has a minimize button."},
    {"MouseIcon", "Picture", "Picture of the custom mouse pointer."},
    {"MousePointer", "Combo",
        "Returns/sets the type of mouse pointer displayed when over part of an object."},
    {"MultiLine", "Boolean", "Whether the text box holds several lines."},
    {"Name", "String", "The actual name of the control, can't be changed at runtime."},
    {"Negotiate", "Boolean", ""},
    {"Options", "Long", ""},
    {"Password Char", "String", "Character shown in place of each typed character."},
    {"Picture", "Picture", "Picture shown on the control."},
    {"Password", "String", "Password the report uses to open its database."},
    {"PrintFileName", "String", "File the report is written to."},
    {"PrintFileType", "Combo", "Format of the file the report is written to."},
    {"ReadOnly", "Boolean", ""},
    {"RecordSelectors", "Boolean", "Whether the grid shows record selectors at the left."},
    {"RecordsetType", "Combo", "Kind of record set the data control opens."},
    {"RecordSource", "Combo", "Table the data control reads its records from."},
    {"Row", "Integer", "The grid's current row."},
    {"RowDividerStyle", "Combo", "Line drawn between the grid's rows."},
    {"RowHeight", "Single", "Height of the grid's rows."},
    {"ScrollBars", "Combo", "Which scroll bars the control shows."},
    {"SelBookmarks(Cycle)", "Variant", "Bookmark of the selected record chosen by the index."},
    {"ReportFileName", "String", "Report file the report control prints."},
    {"ReportSource", "Combo", "Whether the report prints from its file or from all data."},
    {"Rows", "Integer", "Number of rows of the grid."},
    {"ScaleLeft", "Single", ""},
    {"ScaleMode", "Combo", ""},
    {"ScaleTop", "Single", ""},
    {"SelectionFormula", "String", "Formula that chooses the records the report prints."},
    {"SelEndCol", "Integer", "Last column of the grid's selection."},
    {"SelStartCol", "Integer", "First column of the grid's selection."},
    {"SessionHandle", "Long", "Database session the report uses."},
    {"ShowFocusRect", "Boolean", "Whether the focus rectangle is drawn on the active tab."},
    {"Sorted", "Boolean", "Whether the list keeps its items in alphabetical order."},
    {"SortFields", "String", "Fields by which the report sorts its records."},
    {"Style", "Combo", "Look of the control."},
    {"Tab", "Integer", "The tab page in front."},
    {"TabCaption(Cycle)", "String", "Sets the text displayed on the specified tab."},
    {"TabEnabled(Cycle)", "Variant", "Whether the tab chosen by the index can be chosen."},
    {"TabHeight", "Single", "Height of the tabs."},
    {"TabIndex", "Integer", ""},
    {"TabMaxWidth", "Single", "Widest a tab may be (0 fits each tab to its caption)."},
    {"TabOrientation", "Combo", "Side of the tab strip that holds the tabs."},
    {"TabPicture(Cycle)", "Picture", "Picture shown on the tab chosen by the index."},
    {"Tabs", "Integer", "Number of tab pages."},
    {"TabsPerRow", "Integer", "Number of tabs in each row of tabs."},
    {"TabStop", "Boolean", "Whether the Tab key stops at the control."},
    {"TabVisible(Cycle)", "Variant", "Whether the tab chosen by the index is shown."},
    {"Tag", "String",
        "Indicates the a tagged on value, used by Morvane for a variety of purposes (Help files, "
        "created fields, etc.)."},
    {"Text", "String",
        "The current text value, note: this is not saved by Morvane unless it start with an * "
        "which "
        "is automatically inserted by Morvane when you change the value."},
    {"Top", "Single", "Distance of the object from the top edge of its container."},
    {"UseMnemonic", "Boolean", ""},
    {"UserName", "String", "User name the report uses to open its database."},
    {"Value", "Variant", "The control's value (checked, chosen or position)."},
    {"Visible", "Boolean",
        "Indicates if this control is visible, note: you can make a control seemingly disappear by "
        "turning to false yet make it reappear later."},
    {"VisibleCols", "Integer", "Number of columns the grid shows at once."},
    {"VisibleRows", "Integer", "Number of rows the grid shows at once."},
    {"Width", "Single", "Width of the object."},
    {"WindowBorderStyle", "Combo", "Border of the report's preview window."},
    {"WindowControlBox", "Boolean", "Whether the report's preview window has a control box."},
    {"WindowHeight", "Integer", "Height of the report's preview window."},
    {"WindowLeft", "Integer", "Left edge of the report's preview window."},
    {"WindowMaxButton", "Boolean", "Whether the report's preview window has a maximize button."},
    {"WindowMinButton", "Boolean", "Whether the report's preview window has a minimize button."},
    {"WindowParentHandle", "Long", "Window that holds the report's preview window."},
    {"WindowState", "Combo", "Whether the form opens normal, minimized or maximized."},
    {"WindowTitle", "String", "Title of the report's preview window."},
    {"WindowTop", "Integer", "Top edge of the report's preview window."},
    {"WindowWidth", "Integer", "Width of the report's preview window."},
    {"WordWrap", "Boolean", "Whether the caption wraps onto several lines."},
}};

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

template <size_t N>
bool contains(const std::array<std::string_view, N> &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::string_view kCycle = "(Cycle)";
constexpr std::string_view kColumnPrefix = "ColumnS(Cycle).";

// The value lists: every item of the form "n - Word" stands for n.
constexpr std::array kAlignment {"1 - TextLeft"sv, "0 - TextRight"sv};
constexpr std::array kBorderStyle {"1 - FixedSingle"sv, "0 - None"sv};
constexpr std::array kColumnAlignment {
    "2 - Center"sv, "3 - General"sv, "0 - Left"sv, "1 - Right"sv};
constexpr std::array kDividerStyle {"1 - BlackLine"sv, "2 - DarkGrayLine"sv, "4 - Inset"sv,
    "0 - NoDividers"sv, "3 - Raised"sv, "5 - UseForeColor"sv};
constexpr std::array kDataMode {"0 - Bound"sv, "1 - Unbound"sv};
constexpr std::array kDestination {"2 - crptToFile"sv, "1 - crptToPrinter"sv, "0 - crptToWindow"sv};
constexpr std::array kDragMode {"0 - Manual"sv, "1 - Automatic"sv};
constexpr std::array kEofAction {"0 - Move Last"sv, "1 - EOF"sv, "2 - AddNew"sv};
constexpr std::array kFillStyle {"0 - Single"sv, "1 - Repeat"sv};
constexpr std::array kFont3D {
    "4 - InsetHeavy"sv, "3 - InsetLight"sv, "0 - None"sv, "2 - RaisedHeavy"sv, "1 - RaisedLight"sv};
constexpr std::array kLinkMode {"0 - None"sv, "1 - Automatic"sv, "2 - Manual"sv, "3 - Notify"sv};
constexpr std::array kMousePointer {"0 - Default"sv, "1 - Arrow"sv, "2 - Cross"sv, "3 - Ibeam"sv,
    "4 - Icon"sv, "5 - Size"sv, "6 - SizeNW"sv, "7 - SizeNS"sv, "8 - SizeNWSE"sv, "9 - SizeEW"sv,
    "10 - UpArrow"sv, "11 - Hourglass"sv, "12 - NoDrop"sv, "13 - ArrowHourglass"sv,
    "14 - ArrowQuestion"sv, "15 - SizeAll"sv, "99 - Custom"sv};
constexpr std::array kPrintFileType {"4 - crptCSV"sv, "3 - crptDIF"sv, "0 - crptRecord"sv,
    "1 - crptTabSep"sv, "6 - crptTabSepText"sv, "2 - crptText"sv};
constexpr std::array kRecordsetType {"0 - Table"sv, "1 - Dynaset"sv, "2 - Snapshot"sv};
constexpr std::array kReportSource {"3 - crptAll"sv, "0 - crptReport"sv};
constexpr std::array kScaleMode {"0 - User"sv, "1 - Twip"sv, "2 - Point"sv, "3 - Pixel"sv,
    "4 - Character"sv, "5 - Inch"sv, "6 - Millimeter"sv, "7 - Centimeter"sv};
constexpr std::array kScrollBars {
    "4 - Automatic"sv, "3 - Both"sv, "1 - Horizontal"sv, "0 - None"sv, "2 - Vertical"sv};
constexpr std::array kStyle {"0 - Office"sv, "1 - Windows95"sv};
constexpr std::array kTabOrientation {
    "1 - TabsOnBottom"sv, "2 - TabsOnLeft"sv, "3 - TabsOnRight"sv, "0 - TabsOnTop"sv};
constexpr std::array kWindowBorderStyle {
    "3 - crptFixedDouble"sv, "1 - crptFixedSingle"sv, "0 - crptNoBorder"sv, "2 - crptSizable"sv};
constexpr std::array kWindowState {"0 - Normal"sv, "1 - Minimized"sv, "2 - Maximized"sv};

struct NamedList
{
    std::string_view entry;
    std::span<const std::string_view> items;
};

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

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x))
            == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

Result<bool> truthValue(const PropertyValue &value)
{
    const PropertyValue &v = value.defaultValue();
    switch (v.kind()) {
    case PropertyValue::Kind::Empty:
        return false;
    case PropertyValue::Kind::Boolean:
    case PropertyValue::Kind::Integer:
        return v.asInteger() != 0;
    case PropertyValue::Kind::Floating:
        return v.asFloating() != 0;
    case PropertyValue::Kind::Text: {
        std::string_view t = v.asText();
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        if (equalsNoCase(t, "True"))
            return true;
        if (equalsNoCase(t, "False"))
            return false;
        if (!t.empty()
            && (std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-'
                || t.front() == '+' || t.front() == '.'))
            return numberOf(t) != 0;
        return errors::typeMismatch();
    }
    case PropertyValue::Kind::Object:
        break;
    }
    return errors::typeMismatch();
}

std::span<const CatalogueEntry> propertyCatalogue()
{
    return kCatalogue;
}

const CatalogueEntry *findCatalogueEntry(std::string_view name)
{
    for (const CatalogueEntry &e : kCatalogue)
        if (e.name == name)
            return &e;
    return nullptr;
}

EntryMember entryMember(std::string_view name)
{
    if (name.starts_with(kColumnPrefix))
        return {EntryMember::Kind::Column, name.substr(kColumnPrefix.size())};
    if (name.ends_with(kCycle))
        return {EntryMember::Kind::Indexed, name.substr(0, name.size() - kCycle.size())};
    if (name == "HelpId")
        return {EntryMember::Kind::Plain, "HelpContextID"};
    if (name == "Password Char")
        return {EntryMember::Kind::Plain, "PasswordChar"};
    if (name == "DataBaseName")
        return {EntryMember::Kind::Plain, "DatabaseName"};
    return {EntryMember::Kind::Plain, name};
}

bool isFormEntry(std::string_view name)
{
    return contains(kFormEntries, name);
}
bool isFormOnlyEntry(std::string_view name)
{
    return contains(kFormOnlyEntries, name);
}

std::span<const EntryTraits> catalogueTraits()
{
    static const std::array<EntryTraits, kCatalogue.size()> traits = [] {
        std::array<EntryTraits, kCatalogue.size()> t;
        for (size_t i = 0; i < kCatalogue.size(); ++i)
            t[i] = {entryMember(kCatalogue[i].name), isFormEntry(kCatalogue[i].name),
                isFormOnlyEntry(kCatalogue[i].name)};
        return t;
    }();
    return traits;
}

Result<PropertyValue> readEntry(const HostControl &control, std::string_view name, int elementIndex)
{
    return readMember(control, entryMember(name), elementIndex);
}

Result<PropertyValue> readMember(const HostControl &control, const EntryMember &m, int elementIndex)
{
    switch (m.kind) {
    case EntryMember::Kind::Column:
        return control.getItemProperty("Columns", elementIndex, m.member);
    case EntryMember::Kind::Indexed:
        return control.getIndexed(m.member, elementIndex);
    case EntryMember::Kind::Plain:
        break;
    }
    return control.getProperty(m.member);
}

Result<PropertyValue> readEntry(const HostForm &form, std::string_view name, int)
{
    // The form answers only plain members; its entries have no element index.
    return form.getProperty(entryMember(name).member);
}

Status writeEntry(
    HostControl &control, std::string_view name, int elementIndex, const PropertyValue &value)
{
    const EntryMember m = entryMember(name);
    switch (m.kind) {
    case EntryMember::Kind::Column:
        return control.setItemProperty("Columns", elementIndex, m.member, value);
    case EntryMember::Kind::Indexed:
        return control.setIndexed(m.member, elementIndex, value);
    case EntryMember::Kind::Plain:
        break;
    }
    return control.setProperty(m.member, value);
}

Status writeEntry(HostForm &form, std::string_view name, const PropertyValue &value)
{
    return form.setProperty(entryMember(name).member, value);
}

Result<std::string> gridValueText(const CatalogueEntry &entry, const PropertyValue &value)
{
    // Value is shown as the control holds it: a number, a check box's state
    // (0, 1 or 2) or an option button's True or False.
    if (entry.type == "Boolean" && entry.name != "UseMnemonic") {
        Result<bool> truth = truthValue(value);
        if (!truth)
            return truth.error();
        return std::string(*truth ? "True" : "False");
    }
    return value.toText();
}

std::span<const std::string_view> valueList(std::string_view name)
{
    for (const NamedList &l : kValueLists)
        if (l.entry == name)
            return l.items;
    return {};
}

} // namespace morvane
