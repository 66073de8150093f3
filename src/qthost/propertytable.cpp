// The one table of property names: each entry registers the accessors of
// the family file that serves it.

#include "qthost/propertytable_p.h"

#include "qthost/actionproperties_p.h"
#include "qthost/colorproperties_p.h"
#include "qthost/dragsupport_p.h"
#include "qthost/dynamicproperties_p.h"
#include "qthost/editproperties_p.h"
#include "qthost/flagproperties_p.h"
#include "qthost/fontproperties_p.h"
#include "qthost/geometryproperties_p.h"
#include "qthost/gridproperties_p.h"
#include "qthost/listproperties_p.h"
#include "qthost/nameproperties_p.h"
#include "qthost/pictureproperties_p.h"
#include "qthost/tabstripproperties_p.h"
#include "qthost/textproperties_p.h"
#include "qthost/treeproperties_p.h"
#include "qthost/valueproperties_p.h"
#include "qthost/windowproperties_p.h"

#include "qthost/datacontrol.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace morvane::detail {

namespace {

using P = PropertyValue;

// A kind's place in a 32-bit mask is its enum value: Form is bit 0, Label bit 1, so bit(Label) is
// 2. Reordering WidgetKind is harmless as long as masks are built through this function.
constexpr std::uint32_t bit(WidgetKind k)
{
    return 1u << unsigned(k);
}
// Joins the bits of the given kinds; at least one kind is needed, as a fold over | has no value
// for an empty list.
template <typename... K> constexpr std::uint32_t kinds(K... k)
{
    return (bit(k) | ...);
}
using K = WidgetKind;
// Menus, actions and a tree's items have none of a widget's properties but
// their own few.
constexpr std::uint32_t ActionKinds = kinds(K::Menu, K::Action);
// Every name in a row with this mask is served without a widget, so its accessors must work from
// Access::action or Access::item, w being null.
constexpr std::uint32_t Widgetless = ActionKinds | bit(K::TreeItem);
// With 23 kinds, the shift gives the 23 low bits, from which the three widgetless ones are taken.
// Other stays in, so a widget class that no rule knows still has a name, a place and colours. The
// mask type holds at most 31 kinds this way, since shifting a 32-bit 1 by 32 is undefined.
constexpr std::uint32_t Everything = ((1u << KindCount) - 1) & ~Widgetless;
// Leaves out the form window, which therefore has no Index and no DragMode in the table.
constexpr std::uint32_t AllControls = Everything & ~bit(K::Form);
constexpr std::uint32_t TextKinds
    = kinds(K::Label, K::Button, K::CheckBox, K::OptionButton, K::GroupBox, K::LineEdit,
        K::TextEdit, K::ComboBox, K::ListBox, K::SpinBox, K::TabStrip, K::Grid, K::Data, K::Form);
// The grid is not listed: it takes a DataSource, added in that row, while its DataField belongs to
// each column and stands in columnTable.
constexpr std::uint32_t Bindable
    = kinds(K::Label, K::LineEdit, K::TextEdit, K::CheckBox, K::ComboBox, K::ListBox, K::SpinBox);
// Labels, frames and group boxes have neither TabIndex nor TabStop, so these names find no entry
// for them.
constexpr std::uint32_t Focusable = AllControls & ~kinds(K::Label, K::Frame, K::GroupBox);

// ---- kinds ------------------------------------------------------------------

struct KindRule
{
    // Compared with inherits, so a rule also covers the classes derived from this one.
    const QMetaObject *meta;
    WidgetKind kind;
};

// Walks the rules from the top and takes the first base class that fits. No rule gives Form, Menu,
// Action or TreeItem, so these kinds have to be set by whoever knows the object's role, as the
// QtHostControl constructors do for the last three.
WidgetKind computeKind(const QMetaObject *meta)
{
    // Most derived first: a check box is also a button, a table a frame.
    static const KindRule rules[] = {
        {&DataControl::staticMetaObject, K::Data},
        {&QCheckBox::staticMetaObject, K::CheckBox},
        {&QRadioButton::staticMetaObject, K::OptionButton},
        {&QAbstractButton::staticMetaObject, K::Button},
        {&QLabel::staticMetaObject, K::Label},
        {&QGroupBox::staticMetaObject, K::GroupBox},
        {&QLineEdit::staticMetaObject, K::LineEdit},
        {&QTextEdit::staticMetaObject, K::TextEdit},
        {&QPlainTextEdit::staticMetaObject, K::TextEdit},
        {&QComboBox::staticMetaObject, K::ComboBox},
        {&QListWidget::staticMetaObject, K::ListBox},
        {&QScrollBar::staticMetaObject, K::ScrollBar},
        {&QAbstractSlider::staticMetaObject, K::Slider},
        {&QAbstractSpinBox::staticMetaObject, K::SpinBox},
        {&QProgressBar::staticMetaObject, K::ProgressBar},
        {&QTabWidget::staticMetaObject, K::TabStrip},
        {&QTableWidget::staticMetaObject, K::Grid},
        {&QTreeWidget::staticMetaObject, K::Tree},
        {&QFrame::staticMetaObject, K::Frame},
    };
    // The order decides: a QScrollBar also inherits QAbstractSlider and would become a Slider if
    // that rule came first, and the QFrame rule has to stay last because labels, text edits,
    // lists, tables and trees are frames too.
    for (const auto &rule : rules) {
        if (meta->inherits(rule.meta))
            return rule.kind;
    }
    return K::Other;
}

// ---- the tables -------------------------------------------------------------

const PropertyEntry propertyTable[] = {
    {"Name", Everything, getName, nullptr},
    {"Index", AllControls, getIndex, nullptr},
    {"Left", Everything, getLeft, setLeft, nullptr, 0, Geometry},
    {"Top", Everything, getTop, setTop, nullptr, 0, Geometry},
    {"Width", Everything, getWidth, setWidth, nullptr, 0, Geometry},
    {"Height", Everything, getHeight, setHeight, nullptr, 0, Geometry},
    {"Visible", Everything, getVisible, setVisible},
    {"Enabled", Everything, getEnabled, setEnabled},
    {"Tag", Everything, getDynamicText, setTag, "Tag"},
    {"DataField", Bindable, getDynamicText, setDynamicText, "DataField"},
    {"DataSource", Bindable | bit(K::Grid), getDynamicText, setDataSource, "DataSource"},
    {"TabIndex", Focusable, getTabIndex, setTabIndex, nullptr, 0, FocusPlace},
    {"TabStop", Focusable, getTabStop, setTabStop},
    {"MousePointer", Everything, getMousePointer, setMousePointer},
    {"DragMode", AllControls, getDragMode, setDragMode},
    {"BackColor", Everything & ~kinds(K::ScrollBar, K::Slider), getBackColor, setBackColor},
    {"ForeColor", Everything & ~kinds(K::ScrollBar, K::Slider), getForeColor, setForeColor},
    {"Font", TextKinds, getFont, setFontFamily, nullptr, 0, FontFamily | FamilyObject},
    {"FontName", TextKinds, getFontName, setFontFamily, nullptr, 0, FontFamily},
    {"FontSize", TextKinds, getFontSize, setFontSize},
    {"FontBold", TextKinds, getFontBold, setFontBold},
    {"FontItalic", TextKinds, getFontItalic, setFontItalic},
    {"FontUnderline", TextKinds, getFontUnderline, setFontUnderline},
    {"FontStrikethru", TextKinds, getFontStrikethru, setFontStrikethru},
    // A tab strip has no Caption of its own: its current page's would be
    // applied before Tab chose the page, and land on the wrong one.
    {"Caption",
        kinds(K::Form, K::Label, K::Button, K::CheckBox, K::OptionButton, K::GroupBox, K::Data),
        getCaption, setCaption},
    {"Text", kinds(K::LineEdit, K::TextEdit, K::ComboBox, K::ListBox), getText, setText},
    {"Alignment", kinds(K::Label, K::LineEdit, K::CheckBox, K::OptionButton), getAlignment,
        setAlignment},
    {"BorderStyle", kinds(K::Label, K::Frame, K::LineEdit, K::TextEdit, K::ListBox, K::Grid),
        getBorderStyle, setBorderStyle},
    {"Locked", kinds(K::LineEdit, K::TextEdit, K::ComboBox), getLocked, setLocked},
    {"MaxLength", bit(K::LineEdit), getMaxLength, setMaxLength},
    {"PasswordChar", bit(K::LineEdit), getPasswordChar, setPasswordChar},
    {"WordWrap", bit(K::Label), getWordWrap, setWordWrap},
    {"Value",
        kinds(K::CheckBox, K::OptionButton, K::ScrollBar, K::Slider, K::SpinBox, K::ProgressBar),
        getValue, setValue},
    {"Style", bit(K::ComboBox), getStyle, setStyle},
    {"Sorted", kinds(K::ComboBox, K::ListBox), getSorted, setSorted},
    {"ListCount", kinds(K::ComboBox, K::ListBox), getListCount, nullptr},
    {"Picture", kinds(K::Label, K::Button), getPicture, setPicture},
    // The form's header values; those Qt has no place for are the form's own.
    {"Icon", bit(K::Form), getIcon, nullptr},
    {"WindowState", bit(K::Form), getWindowState, setWindowState},
    {"AutoRedraw", bit(K::Form), getDynamicBoolean, setDynamicBoolean, "AutoRedraw", 0},
    {"DrawMode", bit(K::Form), getDynamicNumber, setDynamicNumber, "DrawMode", 13},
    {"DrawStyle", bit(K::Form), getDynamicNumber, setDynamicNumber, "DrawStyle", 0},
    {"DrawWidth", bit(K::Form), getDynamicNumber, setDynamicNumber, "DrawWidth", 1},
    {"FillColor", bit(K::Form), getDynamicNumber, setDynamicNumber, "FillColor", 0},
    {"FillStyle", bit(K::Form), getDynamicNumber, setDynamicNumber, "FillStyle", 1},
    {"FontTransparent", bit(K::Form), getDynamicBoolean, setDynamicBoolean, "FontTransparent", 1},
    {"HelpContextID", bit(K::Form), getDynamicNumber, setDynamicNumber, "HelpContextID", 0},
    // Menus, actions and a tree's items.
    {"Name", Widgetless, getActionName, nullptr},
    {"Tag", Widgetless, getDynamicText, setDynamicText, "Tag"},
    {"Caption", ActionKinds, getActionCaption, setActionCaption},
    {"Visible", ActionKinds, getActionVisible, setActionVisible},
    {"Enabled", ActionKinds, getActionEnabled, setActionEnabled},
    {"Checked", bit(K::Action), getActionChecked, setActionChecked},
    // The tab strip.
    {"Tab", bit(K::TabStrip), getTab, setTab},
    {"Tabs", bit(K::TabStrip), getTabs, setTabs, nullptr, 0, PageCount},
    {"TabOrientation", bit(K::TabStrip), getTabOrientation, setTabOrientation},
    {"TabHeight", bit(K::TabStrip), getTabHeight, setTabHeight},
    // The grid.
    {"Cols", bit(K::Grid), getCols, setCols, nullptr, 0, ColumnCount},
    {"Rows", bit(K::Grid), getRows, setRows},
    {"Col", bit(K::Grid), getCol, setCol, nullptr, 0, CurrentCell},
    {"Row", bit(K::Grid), getRow, setRow, nullptr, 0, CurrentCell},
};

// Properties written with an element number directly after the name, such as TabCaption(2). The
// last column holds the function that says how many elements there are now.
const IndexedEntry indexedTable[] = {
    {"TabCaption", bit(K::TabStrip), getTabCaption, setTabCaption, tabCount},
    {"TabEnabled", bit(K::TabStrip), getTabEnabled, setTabEnabled, tabCount},
    {"TabVisible", bit(K::TabStrip), getTabVisible, setTabVisible, tabCount},
    {"TabPicture", bit(K::TabStrip), getTabPicture, setTabPicture, tabCount},
    {"Columns", bit(K::Grid), getColumnObject, setColumnValue, columnCount},
};

// Properties of one element of the Columns collection. Caption stands here three times for a grid,
// a tree and a tree's item; since the masks do not overlap, the kind decides which accessors run.
// A tree has fewer names than a grid, and a tree's item has just this one.
const IndexedEntry columnTable[] = {
    {"Caption", bit(K::Grid), getColumnCaption, setColumnCaption, columnCount},
    {"Caption", bit(K::Tree), getTreeColumnCaption, setTreeColumnCaption, treeColumnCount},
    {"Caption", bit(K::TreeItem), getTreeItemText, setTreeItemText, treeItemColumnCount},
    {"Width", bit(K::Grid), getColumnWidth, setColumnWidth, columnCount},
    {"Width", bit(K::Tree), getTreeColumnWidth, setTreeColumnWidth, treeColumnCount},
    {"Visible", bit(K::Grid), getColumnVisible, setColumnVisible, columnCount},
    {"Alignment", bit(K::Grid), getColumnAlignment, setColumnAlignment, columnCount},
    {"DataField", bit(K::Grid), getColumnDataField, setColumnDataField, columnCount},
    {"Locked", bit(K::Grid), getColumnLocked, setColumnLocked, columnCount},
    {"NumberFormat", bit(K::Grid), getColumnNumberFormat, setColumnNumberFormat, columnCount},
    {"DefaultValue", bit(K::Grid), getColumnDefaultValue, setColumnDefaultValue, columnCount},
    {"Left", bit(K::Grid), getColumnLeft, nullptr, columnCount},
    {"ColIndex", bit(K::Grid), getColIndex, nullptr, columnCount},
    {"Value", bit(K::Grid), getColumnValue, setColumnValue, columnCount},
    {"Text", bit(K::Grid), getColumnValue, setColumnValue, columnCount},
};

// Hashes names as string_views, so a look-up builds no std::string. Names match exactly, upper and
// lower case included.
struct NameHash
{
    using is_transparent = void;
    // Equal names must hash equally whatever buffer they lie in; std::hash for string_view works
    // on the characters, not on the pointer.
    size_t operator()(std::string_view s) const noexcept
    {
        return std::hash<std::string_view> {}(s);
    }
};

template <typename Entry>
using EntryMap = std::unordered_map<std::string_view, const Entry *, NameHash, std::equal_to<>>;

// Per kind, name -> entry: one hash look-up finds a property or its absence.
template <typename Entry, size_t N> std::vector<EntryMap<Entry>> indexTable(const Entry (&table)[N])
{
    // One map for each kind, empty ones included, so that lookUp may use any WidgetKind as a
    // subscript. The table comes in by reference, and the maps keep pointers into it and views of
    // its name literals; it therefore has to be a static array, as the three above are.
    std::vector<EntryMap<Entry>> maps(KindCount);
    for (const Entry &e : table) {
        for (int k = 0; k < KindCount; ++k) {
            // A row is entered once for each kind in its mask. The first "Name" row goes to
            // widgets and the second to menus, actions and tree items. Should two rows ever claim
            // the same name for the same kind, emplace keeps the earlier one, so the table order
            // would decide.
            if (e.kinds & (1u << k))
                maps[size_t(k)].emplace(e.name, &e);
        }
    }
    return maps;
}

// Built on the first call and kept for the rest of the run; later calls cost no more than the
// look-up.
const std::vector<EntryMap<PropertyEntry>> &propertyMaps()
{
    static const auto maps = indexTable(propertyTable);
    return maps;
}
const std::vector<EntryMap<IndexedEntry>> &indexedMaps()
{
    static const auto maps = indexTable(indexedTable);
    return maps;
}

// Null means that the kind has no such name, which is not yet an error: QtHostControl goes on to
// the object's own Qt property for a simple name, and answers noSuchProperty for an indexed or
// column name.
template <typename Entry>
const Entry *lookUp(
    const std::vector<EntryMap<Entry>> &maps, WidgetKind kind, std::string_view name)
{
    const auto &map = maps[size_t(kind)];
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

} // namespace

// Classes are remembered by the address of their meta-object, so the chain of inherits tests runs
// once for each class and not for each control. The cache has no lock: calls belong on one thread,
// as work with widgets does in Qt.
WidgetKind kindOf(const QMetaObject *meta)
{
    static std::unordered_map<const QMetaObject *, WidgetKind> cache;
    auto it = cache.find(meta);
    if (it != cache.end())
        return it->second;
    const WidgetKind kind = computeKind(meta);
    cache.emplace(meta, kind);
    return kind;
}

const PropertyEntry *findProperty(WidgetKind kind, std::string_view name)
{
    return lookUp(propertyMaps(), kind, name);
}

// Joins the flags of every row with this name, whatever its kind. Font gives FontFamily and
// FamilyObject, 4 + 16 = 20; FontName gives 4; Caption, with no flags, gives 0.
std::uint8_t nameFlags(std::string_view name)
{
    static const auto flags = [] {
        std::unordered_map<std::string_view, std::uint8_t, NameHash, std::equal_to<>> map;
        for (const PropertyEntry &e : propertyTable) {
            // Names without flags are left out of the map, and a failed look-up below answers 0
            // for them as for unknown names.
            if (e.flags)
                map[e.name] |= e.flags;
        }
        return map;
    }();
    auto it = flags.find(name);
    return it == flags.end() ? 0 : it->second;
}

const IndexedEntry *findIndexed(WidgetKind kind, std::string_view name)
{
    return lookUp(indexedMaps(), kind, name);
}

// Searches the rows for members of Columns(n). The caller checks the collection's name first,
// since these names, Caption and Width among them, also exist as simple properties.
const IndexedEntry *findColumnProperty(WidgetKind kind, std::string_view name)
{
    static const auto maps = indexTable(columnTable);
    return lookUp(maps, kind, name);
}

// The action goes first and the tree item second, because w is null for both. With none of the
// three set, the result is null.
QObject *Access::object() const
{
    if (action)
        return action;
    if (item)
        return item;
    return w;
}

// The count is asked for at every call, as pages and columns can come and go between calls. With
// three columns, 0 to 2 reach the getter, while 3 and -1 give outOfRange.
Result<PropertyValue> IndexedEntry::read(const Access &a, int n) const
{
    if (n < 0 || n >= count(a))
        return errors::outOfRange();
    return get(a, n);
}

// set is null for read-only entries such as a column's Left, and this method does not test for it:
// the caller has to, as writeElement in qthostcontrol.cpp does before it comes here.
Status IndexedEntry::write(const Access &a, int n, const PropertyValue &value) const
{
    if (n < 0 || n >= count(a))
        return errors::outOfRange();
    return set(a, n, value);
}

// Needed by anyone who walks the entries below, because a name may stand in several rows and only
// the mask tells which row belongs to a kind.
bool appliesTo(std::uint32_t entryKinds, WidgetKind kind)
{
    return (entryKinds & bit(kind)) != 0;
}

// A view of the static table, not a copy, so the pointers found through it equal those that
// findProperty returns. PropertyEntry::sharesValue compares such addresses.
std::span<const PropertyEntry> propertyEntries()
{
    return propertyTable;
}

std::span<const IndexedEntry> indexedEntries()
{
    return indexedTable;
}

std::span<const IndexedEntry> columnEntries()
{
    return columnTable;
}

} // namespace morvane::detail
