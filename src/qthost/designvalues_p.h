#pragma once

// Not part of the API: the values of a control as the host built it, kept
// before the adapter first changes them, put back when the form is
// unloaded, and read by the form as built.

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
};

// Keeps what the host built before a change: this control's values, and
// every control's at the form's first change.
// `unsettles` false: the change is a placement, which unsettles the form
// itself (only what it moves).
void keepDesignValues(QtHostControl::Private &c, bool unsettles = true);
// Puts back what was kept, and forgets it.
void restoreDesignValues(QtHostControl::Private &c);
// A value as the host built it where this adapter changed it since: the
// value before the first change; nothing where it is unchanged.
std::optional<Result<PropertyValue>> builtValue(
    const QtHostControl::Private &c, std::string_view name);
std::optional<Result<PropertyValue>> builtElement(
    const QtHostControl::Private &c, const IndexedEntry &entry, int n, bool column);

} // namespace morvane::detail
