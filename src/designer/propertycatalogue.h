#pragma once

#include "hostmodel/hostform.h"

#include <span>
#include <string>
#include <string_view>

namespace morvane {

// One entry of the property catalogue: the name the grid shows, the word that
// decides its editor ("Boolean", "Combo", "Color", "Picture", "File", or any
// other word for the text box) and its one-line description.
struct CatalogueEntry
{
    std::string_view name;
    std::string_view type;
    std::string_view description;
};

// The 148 entries in grid order.
std::span<const CatalogueEntry> propertyCatalogue();
// The entry of that exact name, or nullptr.
const CatalogueEntry *findCatalogueEntry(std::string_view name);

// How an entry reaches the host: the member it names and whether it takes the
// element index as an argument or goes through the Columns sub-collection.
struct EntryMember
{
    enum class Kind { Plain, Indexed, Column } kind = Kind::Plain;
    std::string_view member;
};
EntryMember entryMember(std::string_view entryName);

// Entries read from the form itself when it is chosen; everything else is
// skipped for the form.
bool isFormEntry(std::string_view entryName);
// Entries that belong only to the form and are skipped for a control.
bool isFormOnlyEntry(std::string_view entryName);

// What every entry needs at each grid fill, worked out once: its member and
// whether it is read from the form, or belongs to the form only.
struct EntryTraits
{
    EntryMember member;
    bool formEntry = false;
    bool formOnly = false;
};
// One per catalogue entry, in catalogue order.
std::span<const EntryTraits> catalogueTraits();

// Reads a member on a control, with the element index where it takes one.
Result<PropertyValue> readMember(
    const HostControl &control, const EntryMember &member, int elementIndex);

// Reads or writes an entry's member on a control or on the form.
Result<PropertyValue> readEntry(
    const HostControl &control, std::string_view entryName, int elementIndex);
Result<PropertyValue> readEntry(const HostForm &form, std::string_view entryName, int elementIndex);
Status writeEntry(
    HostControl &control, std::string_view entryName, int elementIndex, const PropertyValue &value);
Status writeEntry(HostForm &form, std::string_view entryName, const PropertyValue &value);

// A value as a truth value: booleans, non-zero numbers, "True"/"False" in any
// case and numeric text; other text fails with a type mismatch.
Result<bool> truthValue(const PropertyValue &value);

// The value as the grid shows it: Boolean entries (not UseMnemonic) become
// "True"/"False", failing for a value that is no truth value; every other
// entry (Value included: a number, 0/1/2 or True/False) shows its own text.
Result<std::string> gridValueText(const CatalogueEntry &entry, const PropertyValue &value);

// The fixed items of an entry's value list, in insertion order; empty when the
// entry has none. Font, DataField and RecordSource are filled at run time, and
// the editor adds "True" and "False" for every Boolean entry itself.
std::span<const std::string_view> valueList(std::string_view entryName);

} // namespace morvane
