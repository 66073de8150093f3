#pragma once

// Not part of the API: the one table that maps the files' property names onto
// Qt widgets, used by QtHostForm and QtHostControl.

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"
#include "qthost/propertyconversions_p.h"
#include "qthost/qtproperty_p.h"

#include <cstdint>
#include <span>
#include <string_view>

class QAction;
class QWidget;
class QMetaObject;

namespace morvane {
class QtHostForm;
class QtHostControl;
} // namespace morvane

namespace morvane::detail {

// What a widget is to the table. The form window is a kind of its own; a
// menu and an action are controls without a widget (a menu is its menu action).
enum class WidgetKind : std::uint8_t {
    Form,
    Label,
    Button,
    CheckBox,
    OptionButton,
    GroupBox,
    LineEdit,
    TextEdit,
    ComboBox,
    ListBox,
    ScrollBar,
    Slider,
    SpinBox,
    ProgressBar,
    TabStrip,
    Grid,
    Tree,
    TreeItem,
    Data,
    Frame,
    Menu,
    Action,
    Other,
};
inline constexpr int KindCount = int(WidgetKind::Other) + 1;

// The kind of a widget class, decided once per class.
WidgetKind kindOf(const QMetaObject *meta);

struct PropertyEntry;
struct Access
{
    QWidget *w;
    QtHostForm *form;
    const PropertyEntry *entry;
    WidgetKind kind;
    QtHostControl *control;
    QAction *action = nullptr; // a menu's or action's, w being null then
    QObject *item = nullptr; // what stands for a tree's item, w being null then

    // What carries dynamic properties (Tag and the like).
    QObject *object() const;
};

using Getter = Result<PropertyValue> (*)(const Access &);
using Setter = Status (*)(const Access &, const PropertyValue &);
using IndexedGetter = Result<PropertyValue> (*)(const Access &, int n);
using IndexedSetter = Status (*)(const Access &, int n, const PropertyValue &);
using ElementCount = int (*)(const Access &);

// What the adapter does differently for some entries.
enum PropertyFlag : std::uint8_t {
    // Left, Top, Width, Height: a change is a placement, which unsettles
    // only what it moves.
    Geometry = 1,
    // TabIndex: a place in the form's focus order, which the form keeps
    // whole and whose changes it notes itself.
    FocusPlace = 2,
    // Font and FontName: two names of one value, the font's family.
    FontFamily = 4,
    // Row and Col: the parts of one value, a grid's current cell.
    CurrentCell = 8,
    // Font: its family's value as an object, kept only under the other name.
    FamilyObject = 16,
    // Cols and Tabs: a change changes which columns or tab pages there are.
    ColumnCount = 32,
    PageCount = 64,
};
// The flags of entries that name one value: two entries sharing one of
// these read and change the same value.
inline constexpr std::uint8_t ValueFamilies = FontFamily | CurrentCell;

// A property by name for some kinds of widget. A null setter: read-only.
// `key` and `fallback` serve entries kept as dynamic properties.
struct PropertyEntry
{
    const char *name;
    std::uint32_t kinds;
    Getter get;
    Setter set;
    const char *key = nullptr;
    double fallback = 0;
    std::uint8_t flags = 0;

    bool is(PropertyFlag flag) const { return (flags & flag) != 0; }
    // Whether this entry and `other` are names of one value.
    bool sharesValue(const PropertyEntry &other) const
    {
        return this == &other || (flags & other.flags & ValueFamilies) != 0;
    }
};

// Elements 0 to count - 1 of an indexed property (tab pages, grid columns).
struct IndexedEntry
{
    const char *name;
    std::uint32_t kinds;
    IndexedGetter get;
    IndexedSetter set;
    ElementCount count;

    // Element n through get or set, once it is known to exist: 9 otherwise.
    Result<PropertyValue> read(const Access &a, int n) const;
    Status write(const Access &a, int n, const PropertyValue &value) const;
};

// Finds the entry for a simple, an indexed or a grid column property; null when
// the table has none for that kind.
const PropertyEntry *findProperty(WidgetKind kind, std::string_view name);
const IndexedEntry *findIndexed(WidgetKind kind, std::string_view name);
const IndexedEntry *findColumnProperty(WidgetKind kind, std::string_view name);

// The flags a name has on any kind of widget, for what is told by name
// alone (a change noted under its name).
std::uint8_t nameFlags(std::string_view name);

// Every entry in table order (for snapshots), and whether it serves a kind.
std::span<const PropertyEntry> propertyEntries();
std::span<const IndexedEntry> indexedEntries();
std::span<const IndexedEntry> columnEntries();
bool appliesTo(std::uint32_t entryKinds, WidgetKind kind);

} // namespace morvane::detail
