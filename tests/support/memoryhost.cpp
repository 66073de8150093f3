/*
 * Keeps a form, its controls and their properties in memory behind the host interface. Reads go
 * through readFrom and most sets through writeTo, which looks the name up in a PropertyMap,
 * refuses read-only properties and converts the value to suit the one already held. Before a host
 * call changes something, aboutToChange has the form copy itself into m_built, unless it holds
 * such a copy already. unloadForm moves that copy back, which undoes the changes made since.
 */
#include "support/memoryhost.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace morvane::testing {

namespace {

// Converts the default value of `in` to `kind`, or reports a type mismatch. An object as the
// target kind is refused here; convertForSet unwraps one level before it calls.
Result<PropertyValue> convertScalar(PropertyValue::Kind kind, const PropertyValue &in)
{
    const PropertyValue &v = in.defaultValue();
    using K = PropertyValue::Kind;
    switch (kind) {
    // An empty property has no kind to keep, so its first set turns it into text.
    case K::Empty:
    case K::Text:
        return PropertyValue::text(v.toText());
    case K::Boolean:
        if (v.kind() == K::Boolean)
            return v;
        if (v.isNumber())
            return PropertyValue::boolean(v.asFloating() != 0);
        if (v.kind() == K::Text) {
            // The two words count only in this letter case. Other text has to be a number: "0"
            // gives false and "2" gives true.
            if (v.asText() == "True")
                return PropertyValue::boolean(true);
            if (v.asText() == "False")
                return PropertyValue::boolean(false);
            if (auto n = parseAssignedNumber(v.asText()))
                return PropertyValue::boolean(*n != 0);
        }
        return errors::typeMismatch();
    case K::Integer:
    case K::Floating: {
        // Stays unset for an empty value, an object or text that is no number, which ends as a
        // type mismatch. True counts as -1, as in Visual Basic.
        std::optional<double> n;
        if (v.isNumber())
            n = v.asFloating();
        else if (v.kind() == K::Boolean)
            n = v.asBoolean() ? -1 : 0;
        else if (v.kind() == K::Text)
            n = parseAssignedNumber(v.asText());
        if (!n)
            return errors::typeMismatch();
        // llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (kind == K::Integer)
            return PropertyValue::integer(static_cast<std::int64_t>(std::llround(*n)));
        return PropertyValue::floating(*n);
    }
    case K::Object:
        break;
    }
    return errors::typeMismatch();
}

Result<PropertyValue> readFrom(const PropertyMap &map, std::string_view name)
{
    const MemoryProperty *property = map.find(name);
    if (!property)
        return errors::noSuchProperty();
    if (property->unreadable)
        return HostError(errors::Unsupported, "Property is not available at run time");
    return property->value;
}

// True when a set of `value` over `current` keeps `value` as it is, so that
// it can be copied in place, reusing the text's storage.
bool takenAsItIs(const PropertyValue &current, const PropertyValue &value)
{
    using K = PropertyValue::Kind;
    if (value.kind() != current.kind())
        return false;
    switch (value.kind()) {
    case K::Boolean:
    case K::Floating:
    case K::Text:
        return true;
    case K::Integer: {
        // Within 2^53 the round trip through a double is exact.
        constexpr std::int64_t Exact = std::int64_t(1) << 53;
        return value.asInteger() >= -Exact && value.asInteger() <= Exact;
    }
    // These need the conversion: a set on an empty property gives text, and one on an object
    // replaces its default value.
    case K::Empty:
    case K::Object:
        break;
    }
    return false;
}

// The checks run in a fixed order: a missing property, then a read-only one, then a value that
// does not convert. A failed set leaves the old value in place.
Status writeTo(PropertyMap &map, std::string_view name, const PropertyValue &value)
{
    MemoryProperty *property = map.find(name);
    if (!property)
        return errors::noSuchProperty();
    if (property->readOnly)
        return errors::readOnly();
    if (takenAsItIs(property->value, value)) {
        property->value = value;
        return {};
    }
    // An integer property set to 100.6 ends up here and holds 101 afterwards.
    auto converted = convertForSet(property->value, value);
    if (!converted)
        return converted.error();
    property->value = std::move(converted).value();
    return {};
}

// One shared object, so that the value methods can return a reference even for a name that is
// missing.
const PropertyValue &emptyValue()
{
    static const PropertyValue empty;
    return empty;
}

// The length and the first and last eight bytes, mixed: a couple of
// multiplications whatever the name; the name comparison settles collisions.
std::uint32_t nameHash(std::string_view name) noexcept
{
    const size_t n = name.size();
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (n >= 8) {
        std::memcpy(&head, name.data(), 8);
        std::memcpy(&tail, name.data() + n - 8, 8);
    } else {
        // Packs a short name into one word with the first byte lowest: "Tab" puts T in bits 0 to
        // 7, a in 8 to 15 and b in 16 to 23. The tail stays zero and the length is mixed in below.
        for (size_t i = 0; i < n; ++i)
            head |= std::uint64_t(std::uint8_t(name[i])) << (8 * i);
    }
    const std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ ((tail + n) * 0xC2B2AE3D27D4EB4Full);
    return std::uint32_t(h >> 32) ^ std::uint32_t(h);
}

// Orders names without regard to letter case, with a prefix first: "Tab" comes before "TabIndex".
// Names that differ only in case fall back to their bytes, so "Tab" precedes "tab" and two
// different names never tie. The casts are needed because tolower is undefined for negative char
// values.
bool namesInOrder(std::string_view a, std::string_view b) noexcept
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(std::uint8_t(a[i]));
        const int y = std::tolower(std::uint8_t(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size() || (a.size() == b.size() && a < b);
}

// The one copy of a property name for the whole process.
const std::string *pooledName(std::string_view name)
{
    static std::mutex lock;
    // Elements of an unordered_set stay at their address when it grows, and nothing is erased from
    // this one, so entries may keep the pointers and copies of a map can share them. The
    // transparent hash and comparison look up a string_view without building a string.
    static std::unordered_set<std::string, StringHash, std::equal_to<>> pool;
    const std::scoped_lock guard(lock);
    auto it = pool.find(name);
    if (it == pool.end())
        it = pool.emplace(name).first;
    return &*it;
}

} // namespace

PropertyMap::PropertyMap(std::initializer_list<std::pair<std::string, MemoryProperty>> entries)
{
    // Going through operator[] sorts the entries, and a name given twice keeps its last property.
    for (const auto &[name, property] : entries)
        (*this)[name] = property;
}

// Searches the compact hash array first and compares names only where a hash matches. The match is
// exact in letter case. A missing name gives the entry count, which callers test for; that works
// because m_hashes and m_entries have the same length and order.
size_t PropertyMap::indexOf(std::string_view name) const noexcept
{
    const std::uint32_t hash = nameHash(name);
    const size_t count = m_hashes.size();
    for (size_t i = 0; i < count; ++i)
        if (m_hashes[i] == hash && *m_entries[i].name == name)
            return i;
    return count;
}

// Adds an empty property when the name is new. An insertion or an erase moves entries, so the
// reference must not be kept across one.
MemoryProperty &PropertyMap::operator[](std::string_view name)
{
    const size_t i = indexOf(name);
    if (i < m_entries.size())
        return m_entries[i].property;
    // Kept in the order of the names, letter case aside, as the layout files
    // list them: applying a file then walks each control's array forwards.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), name,
        [](const Entry &e, std::string_view n) { return namesInOrder(*e.name, n); });
    const auto offset = at - m_entries.begin();
    // The hash goes in at the same offset as its entry, or indexOf would pair it with the wrong
    // name. Changing m_hashes does not disturb `at`, which points into m_entries.
    m_hashes.insert(m_hashes.begin() + offset, nameHash(name));
    return m_entries.insert(at, Entry {pooledName(name), MemoryProperty {}})->property;
}

MemoryProperty *PropertyMap::find(std::string_view name) noexcept
{
    const size_t i = indexOf(name);
    return i < m_entries.size() ? &m_entries[i].property : nullptr;
}

const MemoryProperty *PropertyMap::find(std::string_view name) const noexcept
{
    const size_t i = indexOf(name);
    return i < m_entries.size() ? &m_entries[i].property : nullptr;
}

size_t PropertyMap::erase(std::string_view name)
{
    const size_t i = indexOf(name);
    if (i == m_entries.size())
        return 0;
    // Both arrays lose the same position to stay in step.
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
    m_hashes.erase(m_hashes.begin() + std::ptrdiff_t(i));
    return 1;
}

void PropertyMap::reserve(size_t count)
{
    m_entries.reserve(count);
    m_hashes.reserve(count);
}

// Setting an object property sets its default value and keeps it an object: a Font holding "MS
// Sans Serif" that is set to "Arial" becomes an object holding "Arial". Other properties are
// converted to their own kind.
Result<PropertyValue> convertForSet(const PropertyValue &current, const PropertyValue &value)
{
    if (current.kind() == PropertyValue::Kind::Object) {
        auto inner = convertScalar(current.defaultValue().kind(), value);
        if (!inner)
            return inner.error();
        return PropertyValue::object(std::move(inner).value());
    }
    return convertScalar(current.kind(), value);
}

MemoryControl::MemoryControl(std::string name, std::optional<int> index)
    : m_name(std::move(name))
    , m_index(index)
{
    declare("Name", PropertyValue::text(m_name), true);
    declare("Tag", PropertyValue::text(""));
    // Only an element of a control array has an Index property; a plain control reports it as
    // missing.
    if (m_index)
        declare("Index", PropertyValue::integer(*m_index), true);
}

// Sets up a property for the test and replaces one of the same name, even a read-only one. It does
// not call aboutToChange, so a declaration made before the first change belongs to the state that
// unloadForm restores.
MemoryControl &MemoryControl::declare(std::string name, PropertyValue value, bool readOnly)
{
    m_properties[std::move(name)] = MemoryProperty {std::move(value), readOnly, false};
    return *this;
}

MemoryControl &MemoryControl::reserve(size_t count)
{
    m_properties.reserve(count);
    return *this;
}

MemoryControl &MemoryControl::declareUnreadable(std::string name)
{
    // Reading the property fails, but a set is accepted, because the read-only flag stays false.
    m_properties[std::move(name)] = MemoryProperty {{}, false, true};
    return *this;
}

MemoryControl &MemoryControl::declareIndexed(std::string name, std::vector<PropertyValue> elements)
{
    m_indexed[std::move(name)] = std::move(elements);
    return *this;
}

MemoryControl &MemoryControl::declareColumns(std::vector<PropertyMap> columns)
{
    // Kept apart from the list itself, so that a grid without columns answers with an index out of
    // range and not with a missing property.
    m_hasColumns = true;
    m_columns = std::move(columns);
    return *this;
}

MemoryControl &MemoryControl::addColumn(PropertyMap column)
{
    m_hasColumns = true;
    m_columns.push_back(std::move(column));
    return *this;
}

// An error here is also how other methods tell a plain control from an array element.
Result<int> MemoryControl::controlIndex() const
{
    if (!m_index)
        return errors::notAnArray();
    return *m_index;
}

Result<PropertyValue> MemoryControl::getProperty(std::string_view name) const
{
    return readFrom(m_properties, name);
}

void MemoryControl::aboutToChange()
{
    // The controls of a form's copy have no form, so changing them records nothing.
    if (m_form)
        m_form->aboutToChange();
}

Status MemoryControl::setProperty(std::string_view name, const PropertyValue &value)
{
    // Must come before the write, since the copy has to hold the old value. It is taken even when
    // the write is then refused.
    aboutToChange();
    return writeTo(m_properties, name, value);
}

Result<PropertyValue> MemoryControl::getIndexed(std::string_view name, int n) const
{
    auto it = m_indexed.find(name);
    if (it == m_indexed.end())
        return errors::noSuchProperty();
    // The test for negative numbers comes first, because the cast would turn -1 into a huge index.
    if (n < 0 || size_t(n) >= it->second.size())
        return errors::outOfRange();
    return it->second[size_t(n)];
}

Status MemoryControl::setIndexed(std::string_view name, int n, const PropertyValue &value)
{
    auto it = m_indexed.find(name);
    if (it == m_indexed.end())
        return errors::noSuchProperty();
    if (n < 0 || size_t(n) >= it->second.size())
        return errors::outOfRange();
    auto converted = convertForSet(it->second[size_t(n)], value);
    if (!converted)
        return converted.error();
    // Here the checks and the conversion are done first, so a refused set takes no copy. Copying
    // the form leaves this map alone, and `it` stays valid.
    aboutToChange();
    it->second[size_t(n)] = std::move(converted).value();
    return {};
}

Result<PropertyValue> MemoryControl::getItemProperty(
    std::string_view collection, int n, std::string_view name) const
{
    if (collection != "Columns" || !m_hasColumns)
        return errors::noSuchProperty();
    if (n < 0 || size_t(n) >= m_columns.size())
        return errors::outOfRange();
    return readFrom(m_columns[size_t(n)], name);
}

Status MemoryControl::setItemProperty(
    std::string_view collection, int n, std::string_view name, const PropertyValue &value)
{
    if (collection != "Columns" || !m_hasColumns)
        return errors::noSuchProperty();
    if (n < 0 || size_t(n) >= m_columns.size())
        return errors::outOfRange();
    aboutToChange();
    return writeTo(m_columns[size_t(n)], name, value);
}

Status MemoryControl::moveControl(double left, std::optional<double> top,
    std::optional<double> width, std::optional<double> height)
{
    // The values go in as floating numbers and are converted to the kind each property holds. An
    // omitted one is skipped. The first failure ends the loop, and the moves made before it
    // remain.
    const std::pair<const char *, std::optional<double>> moves[]
        = {{"Left", left}, {"Top", top}, {"Width", width}, {"Height", height}};
    for (const auto &[name, v] : moves) {
        if (!v)
            continue;
        if (auto s = setProperty(name, PropertyValue::floating(*v)); !s)
            return s;
    }
    return {};
}

Status MemoryControl::addItem(std::string_view text)
{
    // Having a ListCount is what marks a control as a list. The count is written directly, because
    // writeTo would refuse it where it is declared read-only.
    MemoryProperty *count = m_properties.find("ListCount");
    if (!count)
        return errors::noSuchProperty();
    aboutToChange();
    m_items.emplace_back(text);
    count->value = PropertyValue::integer(std::int64_t(m_items.size()));
    return {};
}

const PropertyValue &MemoryControl::value(std::string_view name) const
{
    const MemoryProperty *property = m_properties.find(name);
    return property ? property->value : emptyValue();
}

const std::vector<PropertyValue> &MemoryControl::indexed(std::string_view name) const
{
    static const std::vector<PropertyValue> none;
    auto it = m_indexed.find(name);
    return it == m_indexed.end() ? none : it->second;
}

std::unique_ptr<MemoryControl> MemoryControl::cloneAs(int index) const
{
    auto copy = std::make_unique<MemoryControl>(*this);
    copy->m_index = index;
    // Written past setProperty, since Index is read-only. This also gives the clone the property
    // if the source had none.
    copy->m_properties["Index"] = MemoryProperty {PropertyValue::integer(index), true, false};
    copy->m_items.clear();
    return copy;
}

MemoryForm::MemoryForm(std::string name)
    : m_name(std::move(name))
{
    using P = PropertyValue;
    // declare takes no copy of the form, so a newly built form has no earlier state to go back to.
    declare("Name", P::text(m_name), true);
    declare("BackColor", P::integer(0));
    declare("AutoRedraw", P::boolean(false));
    declare("DrawMode", P::integer(13));
    declare("DrawStyle", P::integer(0));
    declare("DrawWidth", P::integer(1));
    declare("FillColor", P::integer(0));
    declare("FillStyle", P::integer(1));
    declare("FontTransparent", P::boolean(true));
    declare("Icon", P::object(P::integer(0)), true);
    declare("WindowState", P::integer(0));
    declare("Height", P::integer(3600));
    declare("Width", P::integer(4800));
    declare("Caption", P::text(m_name));
    declare("HelpContextID", P::integer(0));
    declare("Tag", P::text(""));
    declare("Left", P::integer(0));
    declare("Top", P::integer(0));
    declare("MousePointer", P::integer(0));
    declare("ForeColor", P::integer(0));
}

// The form owns the control through a pointer, so the returned reference survives later calls of
// add. It ends when the control is unloaded or the form is reset.
MemoryControl &MemoryForm::add(std::string name, std::optional<int> index)
{
    m_controls.push_back(std::make_unique<MemoryControl>(std::move(name), index));
    // Without this link a change to the control would not make the form save its built state.
    m_controls.back()->m_form = this;
    return *m_controls.back();
}

MemoryForm &MemoryForm::declare(std::string name, PropertyValue value, bool readOnly)
{
    m_properties[std::move(name)] = MemoryProperty {std::move(value), readOnly, false};
    return *this;
}

// Without an index the first control of that name is returned, plain or not. With one, only an
// array element with the same index matches: find("Text1", 2) passes over element 0 and gives null
// when there is no element 2.
MemoryControl *MemoryForm::find(std::string_view name, std::optional<int> index)
{
    for (auto &c : m_controls) {
        if (c->controlName() != name)
            continue;
        auto i = c->controlIndex();
        if (!index || (i && *i == *index))
            return c.get();
    }
    return nullptr;
}

const PropertyValue &MemoryForm::value(std::string_view name) const
{
    const MemoryProperty *property = m_properties.find(name);
    return property ? property->value : emptyValue();
}

MemoryForm::MemoryForm(MemoryForm &&other) noexcept
{
    *this = std::move(other);
}

MemoryForm &MemoryForm::operator=(MemoryForm &&other) noexcept
{
    shownCount = other.shownCount;
    printedCount = other.printedCount;
    m_name = std::move(other.m_name);
    m_properties = std::move(other.m_properties);
    m_controls = std::move(other.m_controls);
    m_built = std::move(other.m_built);
    // The moved controls still point at the old form, which would otherwise be the one told about
    // their changes.
    for (auto &c : m_controls)
        c->m_form = this;
    return *this;
}

// Copies the properties and controls but not the saved built state, so copies do not nest.
std::unique_ptr<MemoryForm> MemoryForm::copy() const
{
    auto form = std::make_unique<MemoryForm>(m_name);
    form->m_properties = m_properties;
    for (const auto &c : m_controls) {
        form->m_controls.push_back(std::make_unique<MemoryControl>(*c));
        // A change to a copied control must not reach the original form; unloadForm sets the link
        // when it takes the controls back.
        form->m_controls.back()->m_form = nullptr;
    }
    return form;
}

// Makes the present state the one unloadForm returns to, replacing any saved before. aboutToChange
// calls this by itself at the first change.
void MemoryForm::markDesigned()
{
    m_built = copy();
}

void MemoryForm::aboutToChange()
{
    if (!m_built)
        markDesigned();
}

HostForm &MemoryForm::asBuilt()
{
    // Before any change the form itself is its built state. The saved copy is destroyed by
    // unloadForm and replaced by markDesigned, so the reference must not be kept across either.
    return m_built ? *m_built : *this;
}

Result<HostControl *> MemoryForm::controlAt(int i)
{
    if (i < 0 || i >= controlCount())
        return errors::outOfRange();
    // The form keeps ownership; the pointer is good until the control is unloaded.
    return static_cast<HostControl *>(m_controls[size_t(i)].get());
}

Result<PropertyValue> MemoryForm::getProperty(std::string_view name) const
{
    return readFrom(m_properties, name);
}

Status MemoryForm::setProperty(std::string_view name, const PropertyValue &value)
{
    aboutToChange();
    return writeTo(m_properties, name, value);
}

// Element 0 is the pattern: the new element starts with its present property values and goes to
// the end of the list of controls. Without an element 0 the name counts as no array, and an index
// already in use is refused.
Status MemoryForm::loadElement(std::string_view arrayName, int n)
{
    MemoryControl *first = find(arrayName, 0);
    if (!first)
        return errors::notAnArray();
    if (find(arrayName, n))
        return errors::alreadyLoaded();
    aboutToChange();
    m_controls.push_back(first->cloneAs(n));
    return {};
}

Status MemoryForm::unloadElement(std::string_view arrayName, int n)
{
    // Element 0 is the host's own; only the elements loaded after it go.
    const auto it = std::find_if(m_controls.begin(), m_controls.end(), [&](const auto &c) {
        // The index is tested before it is read, since a plain control of the same name has none.
        return c->controlName() == arrayName && c->controlIndex() && *c->controlIndex() == n;
    });
    if (n == 0 || it == m_controls.end())
        return errors::outOfRange();
    // The saved copy has its own controls, so unloadForm can bring the erased element back. Taking
    // the copy does not touch m_controls, so `it` stays valid.
    aboutToChange();
    m_controls.erase(it);
    return {};
}

// Counts the elements present, not the highest index: elements 0, 1 and 5 give 3.
Result<int> MemoryForm::elementCount(std::string_view arrayName) const
{
    int count = 0;
    bool array = false;
    for (const auto &c : m_controls) {
        if (c->controlName() == arrayName && c->controlIndex()) {
            array = true;
            ++count;
        }
    }
    if (!array)
        return errors::notAnArray();
    return count;
}

// Understands the grid chain {Name(n), Add(k)}: inserts a column at k.
Result<PropertyValue> MemoryForm::callMember(std::span<const MemberCall> chain)
{
    if (chain.empty())
        return errors::noObject();
    MemoryControl *target = find(chain[0].name);
    if (!target)
        return HostError(errors::NoSuchProperty, "Method or data member not found");
    // A name alone gives an object whose default value is the name of the control.
    if (chain.size() == 1)
        return PropertyValue::object(PropertyValue::text(target->controlName()));
    const MemberCall &call = chain[1];
    if (call.name != "Add" || !target->hasColumns() || call.args.size() != 1)
        return errors::noSuchProperty();
    const auto at = static_cast<size_t>(call.args[0].defaultValue().asFloating());
    auto &columns = target->columns();
    // The end is a valid place too: with 3 columns, 0 to 3 are accepted and 3 appends.
    if (at > columns.size())
        return errors::outOfRange();
    target->aboutToChange();
    // The new column takes the properties and present values of the first one, or starts with none
    // in an empty grid. It is copied before the insertion, which may move the columns.
    PropertyMap column = columns.empty() ? PropertyMap {} : columns.front();
    columns.insert(columns.begin() + std::ptrdiff_t(at), std::move(column));
    return PropertyValue();
}

Status MemoryForm::showForm()
{
    ++shownCount;
    return {};
}

// Puts the built state back by moving the controls and properties out of the saved copy. Pointers
// to the form's earlier controls are invalid afterwards. The counts of shown and printed forms are
// kept.
Status MemoryForm::unloadForm()
{
    if (!m_built)
        return {}; // nothing changed since it was built
    m_controls.clear();
    for (auto &c : m_built->m_controls) {
        // The saved controls had no form, and their next change must be noticed by this one.
        c->m_form = this;
        m_controls.push_back(std::move(c));
    }
    m_properties = std::move(m_built->m_properties);
    // With the emptied copy gone, the next change saves a new one.
    m_built.reset();
    return {};
}

Status MemoryForm::printForm()
{
    // A test sets this to make printing fail; a failed print is not counted.
    if (printFailure)
        return *printFailure;
    ++printedCount;
    return {};
}

} // namespace morvane::testing
