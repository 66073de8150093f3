#pragma once

#include "hostmodel/hostform.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morvane::testing {

struct StringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept
    {
        return std::hash<std::string_view> {}(s);
    }
};

// A declared property: its value fixes its type; a set converts to that type
// as a host does ("True"/"False", digits with blanks) or fails.
struct MemoryProperty
{
    PropertyValue value;
    bool readOnly = false;
    bool unreadable = false; // present but fails every read (a run-time-only property)
};

// Properties by name in one contiguous array, ordered by name as the layout
// files list them, with a compact array of name hashes beside it: a lookup
// scans a few cache lines of hashes and compares one name, as a host's
// property table does, and a failing one allocates nothing. Names are held
// once for the whole process, as a host's class tables hold them, so that a
// form of many controls stays small.
class PropertyMap
{
public:
    struct Entry
    {
        const std::string *name; // in the process-wide name pool
        MemoryProperty property;
    };

    PropertyMap() = default;
    PropertyMap(std::initializer_list<std::pair<std::string, MemoryProperty>> entries);

    // The named property, declared empty when missing.
    MemoryProperty &operator[](std::string_view name);
    MemoryProperty *find(std::string_view name) noexcept;
    const MemoryProperty *find(std::string_view name) const noexcept;
    bool contains(std::string_view name) const noexcept { return find(name) != nullptr; }
    size_t erase(std::string_view name);
    // Room for `count` properties, so that declaring them moves nothing.
    void reserve(size_t count);
    size_t size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }
    std::vector<Entry>::const_iterator begin() const noexcept { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const noexcept { return m_entries.end(); }

private:
    size_t indexOf(std::string_view name) const noexcept; // size() when missing
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_hashes; // of m_entries' names, position by position
};

// Converts `value` to the type of `current`, as a host does on assignment.
Result<PropertyValue> convertForSet(const PropertyValue &current, const PropertyValue &value);

class MemoryForm;

// A control with exactly the properties a test declares.
class MemoryControl : public HostControl
{
public:
    MemoryControl(std::string name, std::optional<int> index = {});

    MemoryControl &declare(std::string name, PropertyValue value, bool readOnly = false);
    // Sizes the property table once for `count` declarations, as a host sizes
    // a control's table from its class: controls declared one after another
    // then lie one after another in memory.
    MemoryControl &reserve(size_t count);
    MemoryControl &declareUnreadable(std::string name);
    MemoryControl &declareIndexed(std::string name, std::vector<PropertyValue> elements);
    // A Columns sub-collection: one property map per column.
    MemoryControl &declareColumns(std::vector<PropertyMap> columns);
    MemoryControl &addColumn(PropertyMap column);

    std::string controlName() const override { return m_name; }
    Result<int> controlIndex() const override;
    Result<PropertyValue> getProperty(std::string_view name) const override;
    Status setProperty(std::string_view name, const PropertyValue &value) override;
    Result<PropertyValue> getIndexed(std::string_view name, int n) const override;
    Status setIndexed(std::string_view name, int n, const PropertyValue &value) override;
    Result<PropertyValue> getItemProperty(
        std::string_view collection, int n, std::string_view name) const override;
    Status setItemProperty(std::string_view collection, int n, std::string_view name,
        const PropertyValue &value) override;
    Status moveControl(double left, std::optional<double> top, std::optional<double> width,
        std::optional<double> height) override;
    Status addItem(std::string_view text) override;

    // Test access.
    const PropertyValue &value(std::string_view name) const;
    const std::vector<std::string> &items() const { return m_items; }
    const std::vector<PropertyValue> &indexed(std::string_view name) const;
    std::vector<PropertyMap> &columns() { return m_columns; }
    bool hasColumns() const { return m_hasColumns; }
    std::unique_ptr<MemoryControl> cloneAs(int index) const;

private:
    friend class MemoryForm;
    // Tells the form, if any, before a change, so that it keeps what it built.
    void aboutToChange();

    MemoryForm *m_form = nullptr;
    std::string m_name;
    std::optional<int> m_index;
    PropertyMap m_properties;
    std::unordered_map<std::string, std::vector<PropertyValue>, StringHash, std::equal_to<>>
        m_indexed;
    bool m_hasColumns = false;
    std::vector<PropertyMap> m_columns;
    std::vector<std::string> m_items;
};

// A form of MemoryControls. Its own properties are those of the header line
// plus Caption, Name and MousePointer, all declared by default.
class MemoryForm : public HostForm
{
public:
    explicit MemoryForm(std::string name = "Form1");
    // Moved, its controls belong to the new form.
    MemoryForm(MemoryForm &&other) noexcept;
    MemoryForm &operator=(MemoryForm &&other) noexcept;

    MemoryControl &add(std::string name, std::optional<int> index = {});
    MemoryForm &declare(std::string name, PropertyValue value, bool readOnly = false);
    MemoryControl &control(int i) { return *m_controls.at(size_t(i)); }
    MemoryControl *find(std::string_view name, std::optional<int> index = {});
    const PropertyValue &value(std::string_view name) const;
    // Takes the current controls as the design state that unloadForm restores
    // and asBuilt answers. The first change through the host model takes it
    // too, as a host keeps what it changed in order to undo it.
    void markDesigned();

    int controlCount() const override { return int(m_controls.size()); }
    Result<HostControl *> controlAt(int i) override;
    std::string formName() const override { return m_name; }
    Result<PropertyValue> getProperty(std::string_view name) const override;
    Status setProperty(std::string_view name, const PropertyValue &value) override;
    Status loadElement(std::string_view arrayName, int n) override;
    Result<int> elementCount(std::string_view arrayName) const override;
    Status unloadElement(std::string_view arrayName, int n) override;
    Result<PropertyValue> callMember(std::span<const MemberCall> chain) override;
    Status showForm() override;
    Status unloadForm() override;
    Status printForm() override;
    HostForm &asBuilt() override;

    int shownCount = 0;
    int printedCount = 0;
    std::optional<HostError> printFailure; // printForm fails with it, printing nothing

private:
    friend class MemoryControl;
    void aboutToChange();
    // A copy whose controls belong to it, told of no change.
    std::unique_ptr<MemoryForm> copy() const;

    std::string m_name;
    PropertyMap m_properties;
    std::vector<std::unique_ptr<MemoryControl>> m_controls;
    std::unique_ptr<MemoryForm> m_built; // as built, once something changed
};

} // namespace morvane::testing
