#pragma once

// Not part of the API: the values of a control as the host built it, kept
// as the form is attached (or before the adapter first changes them), and
// what the library changed since: put back when the form is unloaded, read
// by the form as built and by the form as the library changed it.

#include "hostmodel/propertyvalue.h"
#include "hostmodel/result.h"
#include "qthost/qthostform.h"

#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::detail {

struct PropertyEntry;
struct IndexedEntry;

// What the library changed on a control (a layout file, the designer, a
// move or a resize), as opposed to what the application changed while it
// runs: a save keeps these values alone, an unload puts back only these.
struct LibraryChanges
{
    struct Element
    {
        const IndexedEntry *entry;
        int n;
        std::optional<PropertyValue> before;
    };
    // Simple and Qt properties by name, with the value each had just before
    // its first change where it was read: a property set back to it (an
    // undo) is no change any more.
    std::vector<std::pair<std::string, std::optional<PropertyValue>>> names;
    std::vector<Element> indexed;
    std::vector<Element> columns;
    // Columns or tab pages added or removed: every one's values are the library's.
    bool allColumns = false;
    bool allIndexed = false;

    bool empty() const
    {
        return names.empty() && indexed.empty() && columns.empty() && !allColumns && !allIndexed;
    }
    // Whether `name` changed, and the value it had before when known.
    bool has(std::string_view name, const PropertyValue **before = nullptr) const;
    bool hasElement(const IndexedEntry &entry, int n, bool column,
        const PropertyValue **before = nullptr) const;
};

struct DesignSnapshot
{
    struct Item
    {
        const PropertyEntry *entry;
        PropertyValue value;
    };
    struct Element
    {
        const IndexedEntry *entry;
        int n;
        PropertyValue value;
    };
    std::vector<Item> simple;
    std::vector<Element> indexed;
    std::vector<Element> columns;
    std::vector<std::pair<std::string, PropertyValue>> qtProperties;
    std::optional<QStringList> items;
    // Lines were added to the list through the adapter (a help list): only
    // then are the items put back; a list the application fills stays its own.
    bool itemsAdded = false;
    LibraryChanges changed;
};

// Keeps what the host built before a change: this control's values, and
// every control's at the form's first change.
// `unsettles` false: the change is a placement, which unsettles the form
// itself (only what it moves).
void keepDesignValues(QtHostControl::Private &c, bool unsettles = true);
// Keeps every control of the form as it stands now, laid out, unless the
// form was kept already: the form as the host built it, before its layout
// and the application change it.
void keepFormAsBuilt(QtHostForm::Private &form);
// Puts back what the library changed, and forgets that it changed it; what
// the application changed stays.
void restoreDesignValues(QtHostControl::Private &c);
// Notes a change the library made: a simple or Qt property (with its value
// before, where it was read), an element of an indexed property or of a
// grid column, or every column. Kept design values come first.
void noteChanged(QtHostControl::Private &c, std::string_view name,
    std::optional<PropertyValue> before = std::nullopt);
void noteElementChanged(QtHostControl::Private &c, const IndexedEntry &entry, int n, bool column,
    std::optional<PropertyValue> before = std::nullopt);
void noteAllColumnsChanged(QtHostControl::Private &c);
// A property or element set back to the value it had before the library
// first changed it (an undo): no change of the library's any more.
void forgetChanged(QtHostControl::Private &c, std::string_view name);
void forgetElementChanged(QtHostControl::Private &c, const IndexedEntry &entry, int n, bool column);
// The library's changes of the control; null when it made none.
const LibraryChanges *libraryChanges(const QtHostControl::Private &c);
// A value as the host built it where this adapter changed it since: the
// value before the first change; nothing where it is unchanged.
std::optional<Result<PropertyValue>> builtValue(
    const QtHostControl::Private &c, std::string_view name);
std::optional<Result<PropertyValue>> builtElement(
    const QtHostControl::Private &c, const IndexedEntry &entry, int n, bool column);

} // namespace morvane::detail
