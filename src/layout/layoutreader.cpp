#include "layout/layoutreader.h"

#include "files/filelayer.h"
#include "layout/headerline_p.h"
#include "layout/helplist.h"
#include "layout/tabmarker.h"
#include "layout/textlines.h"
#include "layout/valuereader.h"
#include "layout/valuetext.h"
#include "session/designstate.h"
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvane {

namespace {

// How a label's value is set.
enum class Apply : std::uint8_t {
    Number, // the number of the value
    Text, // the value as text
    StarText, // Text: only a value beginning with "*", set without it
    ColumnStarText, // ColumnS().Text: only a value beginning with "*", set whole
    Nothing // written by every dump, read as known, applied to nothing
};

// What a label names once its element number is taken out.
enum class Target : std::uint8_t {
    Property, // "Name"
    Indexed, // "Name()": the indexed property at elementIndex
    ColumnItem // "ColumnS().Name": the property of column elementIndex
};

// The label table: labels set to the number of their value, then labels set
// to the value as text. Font, HeadFont, DataSource and LinkTopic are among the
// texts: the writer gives them as names (a font's, a data control's, a DDE
// "application|topic"), which set as a number would turn into "0".
constexpr std::string_view NumberLabels[] = {"Action", "Alignment", "AllowSizing()", "BackColor",
    "BOFAction", "BorderStyle", "Col", "Cols", "ColumnS().Alignment", "ColumnS().ColIndex",
    "ColumnS().DividerStyle", "ColumnS().Left", "ColumnS().Top", "ColumnS().Width",
    "CopiesToPrinter", "DataField()", "DataFiles", "DataMode", "DefaultValue()", "Destination",
    "DividerStyle()", "EOFAction", "Font3D", "FontSize", "ForeColor", "Formulas", "GroupSortFields",
    "HeadLines", "Height", "HelpContextID", "Interval", "Index", "LastErrorNumber", "Left",
    "LeftCol", "LinkMode", "LinkTimeout", "MaxLength", "MouseIcon", "MousePointer", "Picture",
    "PrintFileType", "RecordsetType", "ReportSource", "Row", "RowDividerStyle", "RowHeight", "Rows",
    "ScrollBars", "SelBookmarks()", "SelEndCol", "SelStartCol", "SessionHandle", "SortFields",
    "Style", "Tab", "TabHeight", "TabIndex", "TabMaxWidth", "TabOrientation", "TabPicture()",
    "Tabs", "TabsPerRow", "Top", "VisibleCols", "VisibleRows", "Width", "WindowBorderStyle",
    "WindowHeight", "WindowLeft", "WindowParentHandle", "WindowTop", "WindowWidth"};

// A grid's cells are data, never layout: the current row's value of a column
// is still written, so that files stay as they are, but setting it back would
// write the saved row's values into whatever row is current (on a data grid,
// into the database).
constexpr std::string_view CellLabels[] = {"Columns()", "ColumnS().Value"};

constexpr std::string_view TextLabels[] = {"AllowAddNew", "AllowDelete", "AllowRowSizing",
    "AllowUpdate", "Bookmark", "BoundReportFooter", "BoundReportHeading", "Caption",
    "ColumnHeaders", "ColumnS().AllowSizing", "ColumnS().Caption", "ColumnS().DataField",
    "ColumnS().DefaultValue", "ColumnS().Locked", "ColumnS().NumberFormat", "Connect",
    "DatabaseName", "DataField", "DataSource", "DragIcon", "Exclusive", "FirstRow", "Font",
    "FontBold", "FontItalic", "FontName", "FontStrikethru", "FontUnderline",
    "GroupSelectionFormula", "HeadFont", "LastErrorString", "LinkTopic", "Locked", "Password",
    "PasswordChar", "PrintFileName", "ReadOnly", "RecordSelectors", "RecordSource",
    "ReportFileName", "SelectionFormula", "ShowFocusRect", "Sorted", "Stretch", "TabCaption()",
    "TabEnabled()", "TabStop", "TabVisible()", "UserName", "Value", "Visible", "WindowControlBox",
    "WindowMaxButton", "WindowMinButton", "WindowTitle", "WordWrap"};

// The control arrays whose elements a record can create, in the order tried.
constexpr std::string_view CreationTable[] = {"Check1", "Check2", "Check3", "Combo1", "Combo2",
    "Combo3", "Column1", "Column2", "Column3", "Command1", "Command2", "Command3", "CrystalReport1",
    "CrystalReport2", "CrystalReport3", "Data1", "Data2", "Data3", "DBCombo1", "DBCombo2",
    "DBCombo3", "DBGrid1", "DBGrid2", "DBGrid3", "Grid1", "Grid2", "Grid3", "Image1", "Image2",
    "Image3", "Label1", "Label2", "Label3", "List1", "List2", "List3", "Option1", "Option2",
    "Option3", "Picture1", "Picture2", "Picture3", "SSCheck1", "SSCheck2", "SSCheck3", "SSCommand1",
    "SSCommand2", "SSCommand3", "SSTab1", "SSTab2", "SSTab3", "Text1", "Text2", "Text3", "TDBGrid1",
    "TDBGrid2", "TDBGrid3"};

constexpr std::string_view ColumnPrefix = "ColumnS().";
// A column entry as a record holds it, "ColumnS(2).Width".
constexpr std::string_view ColumnEntry = "ColumnS(";
// Saved columns a record may add to a grid beyond the grid's own.
constexpr int MaxSavedColumns = 1024;

struct LabelRule
{
    std::string_view label;
    Apply apply;
    Target target;
    std::string_view property;
    std::uint16_t index = 0; // place in the label table
};

LabelRule makeRule(std::string_view label, Apply apply)
{
    if (label.starts_with(ColumnPrefix))
        return {label, apply, Target::ColumnItem, label.substr(ColumnPrefix.size())};
    if (label.ends_with("()"))
        return {label, apply, Target::Indexed, label.substr(0, label.size() - 2)};
    return {label, apply, Target::Property, label};
}

// Label equality inline, eight bytes at a time: a call to memcmp for a
// dozen bytes costs more than the comparison itself on every property line.
bool sameLabel(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    if (n < 8) {
        // Two overlapping four-byte halves, or the first, middle and last byte.
        if (n >= 4) {
            std::uint32_t x[2];
            std::uint32_t y[2];
            std::memcpy(&x[0], a.data(), 4);
            std::memcpy(&x[1], a.data() + n - 4, 4);
            std::memcpy(&y[0], b.data(), 4);
            std::memcpy(&y[1], b.data() + n - 4, 4);
            return x[0] == y[0] && x[1] == y[1];
        }
        return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
    }
    std::uint64_t x;
    std::uint64_t y;
    for (size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            return false;
    }
    // The last eight bytes, overlapping what was compared already.
    std::memcpy(&x, a.data() + n - 8, 8);
    std::memcpy(&y, b.data() + n - 8, 8);
    return x == y;
}

constexpr size_t RuleCount
    = std::size(NumberLabels) + std::size(TextLabels) + std::size(CellLabels) + 2;

// The label table as an open-addressing hash table, built once: one hash
// and usually one comparison per property line.
class LabelTable
{
public:
    LabelTable()
    {
        for (std::string_view label : NumberLabels)
            insert(makeRule(label, Apply::Number));
        for (std::string_view label : TextLabels)
            insert(makeRule(label, Apply::Text));
        insert(makeRule("Text", Apply::StarText));
        insert(makeRule("ColumnS().Text", Apply::ColumnStarText));
        for (std::string_view label : CellLabels)
            insert(makeRule(label, Apply::Nothing));
    }

    const LabelRule *find(std::string_view label) const
    {
        for (size_t slot = hash(label) & Mask;; slot = (slot + 1) & Mask) {
            const std::int16_t index = m_slots[slot];
            if (index < 0)
                return nullptr;
            if (sameLabel(m_rules[size_t(index)].label, label))
                return &m_rules[size_t(index)];
        }
    }

private:
    static constexpr size_t Slots = 1024; // at most a seventh full
    static constexpr size_t Mask = Slots - 1;
    static_assert(Slots >= 4 * RuleCount);

    // The length and three of the bytes, mixed: a few steps whatever the
    // label, enough to spread the table's labels; probing settles the rest.
    static size_t hash(std::string_view text)
    {
        if (text.empty())
            return 0;
        const size_t n = text.size();
        const std::uint64_t key = n | std::uint64_t(std::uint8_t(text[0])) << 8
            | std::uint64_t(std::uint8_t(text[n / 2])) << 16
            | std::uint64_t(std::uint8_t(text[n - 1])) << 24;
        const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 40);
    }

    void insert(const LabelRule &rule)
    {
        size_t slot = hash(rule.label) & Mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & Mask;
        m_slots[slot] = std::int16_t(m_count);
        m_rules[m_count] = rule;
        m_rules[m_count].index = std::uint16_t(m_count);
        ++m_count;
    }

    std::array<LabelRule, RuleCount> m_rules {};
    std::array<std::int16_t, Slots> m_slots = [] {
        std::array<std::int16_t, Slots> slots;
        slots.fill(-1);
        return slots;
    }();
    size_t m_count = 0;
};

const LabelRule *findRule(std::string_view label)
{
    static const LabelTable table;
    return table.find(label);
}

// An element number as the files give it: the number of a text, rounded
// half to even; nothing when it does not fit 16 bits.
std::optional<std::int16_t> elementNumberOf(std::string_view text)
{
    const double n = std::nearbyint(numberOf(text));
    if (!(n >= std::numeric_limits<std::int16_t>::min()
            && n <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return static_cast<std::int16_t>(n);
}

// The number a value reads as, kept whole when it is whole.
void assignNumber(PropertyValue &to, double n)
{
    if (n == std::trunc(n) && std::fabs(n) < 9007199254740992.0)
        to.assignInteger(static_cast<std::int64_t>(n));
    else
        to.assignFloating(n);
}

PropertyValue numberValue(double n)
{
    PropertyValue value;
    assignNumber(value, n);
    return value;
}

PropertyValue textValue(std::string_view text)
{
    return PropertyValue::text(std::string(text));
}

// The rule of a label with an element number, "TabCaption(2)" or
// "ColumnS(3).Width": the number goes to state.elementIndex and the label is
// looked up without it. Labels without one go to element 0.
const LabelRule *elementRule(std::string_view label, DesignState &state)
{
    const size_t open = label.find('(');
    if (open == std::string_view::npos || label.find(')') == std::string_view::npos) {
        state.elementIndex = 0;
        return findRule(label);
    }
    const auto element = elementNumberOf(label.substr(open + 1));
    if (!element)
        return nullptr;
    state.elementIndex = *element;
    const size_t close = label.find(')', open + 1);
    if (close == std::string_view::npos)
        return findRule(label);
    char reduced[64];
    const size_t length = open + 1 + (label.size() - close);
    if (length > sizeof reduced)
        return nullptr; // longer than any label of the table
    std::copy_n(label.data(), open + 1, reduced);
    std::copy(label.begin() + std::ptrdiff_t(close), label.end(), reduced + open + 1);
    return findRule(std::string_view(reduced, length));
}

// Sets (value, label) pairs on controls; a failing set is skipped.
// Records of one kind of control list the same labels in the same order, so
// the rule that followed the previous label last time is tried first: one
// comparison in place of a table lookup on most lines.
class PairApplier
{
public:
    PairApplier(DesignState &state, LayoutObserver *observer)
        : m_state(state)
        , m_observer(observer)
    {
        m_next.fill(nullptr);
    }

    void startRecord() { m_previous = RecordStart; }

    // `offset` is where the pair's line starts, for the observer.
    void apply(HostControl &control, std::string_view value, std::string_view label, size_t offset)
    {
        const LabelRule *rule = ruleFor(label);
        if (!rule) {
            if (m_observer && !label.empty())
                m_observer->labelIgnored(offset, label);
            return;
        }
        switch (rule->apply) {
        case Apply::Number:
            assignNumber(m_value, numberOf(value));
            break;
        case Apply::Text:
            m_value.assignText(value);
            break;
        case Apply::StarText:
            if (!value.starts_with('*'))
                return;
            m_value.assignText(value.substr(1));
            break;
        case Apply::ColumnStarText:
            if (!value.starts_with('*'))
                return;
            m_value.assignText(value);
            break;
        case Apply::Nothing:
            return;
        }
        const Status set = [&] {
            switch (rule->target) {
            case Target::Indexed:
                return control.setIndexed(rule->property, m_state.elementIndex, m_value);
            case Target::ColumnItem:
                return control.setItemProperty(
                    "Columns", m_state.elementIndex, rule->property, m_value);
            case Target::Property:
                break;
            }
            return control.setProperty(rule->property, m_value);
        }();
        if (!set && m_observer)
            tellRefused(control, *rule, offset, set.error());
    }

private:
    static constexpr size_t RecordStart = RuleCount;

    void tellRefused(
        HostControl &control, const LabelRule &rule, size_t offset, const HostError &error)
    {
        const auto target = rule.target == Target::Indexed ? RefusedSet::Target::Indexed
            : rule.target == Target::ColumnItem            ? RefusedSet::Target::ColumnItem
                                                           : RefusedSet::Target::Property;
        m_observer->refused(
            {offset, &control, target, rule.property, m_state.elementIndex, m_value, error});
    }

    const LabelRule *ruleFor(std::string_view label)
    {
        // Most labels are in the table as they stand; one written with an
        // empty "()" reads as element 0 either way.
        const LabelRule *rule = m_next[m_previous];
        if (!rule || !sameLabel(rule->label, label))
            rule = findRule(label);
        if (rule) {
            m_state.elementIndex = 0;
        } else {
            rule = elementRule(label, m_state);
            if (!rule) {
                m_previous = RecordStart;
                return nullptr;
            }
        }
        m_next[m_previous] = rule;
        m_previous = rule->index;
        return rule;
    }

    DesignState &m_state;
    LayoutObserver *m_observer;
    PropertyValue m_value; // the value of the line being applied, reused
    std::array<const LabelRule *, RuleCount + 1> m_next; // by the previous rule's index
    size_t m_previous = RecordStart;
};

// Controls by name and element number, built once per reading so that a
// record finds its control without walking the form; controls loaded during
// the reading are added as they appear (they come after all others). Flat
// arrays, not node maps: at 10,000 controls the whole index stays in cache.
class ControlIndex
{
public:
    explicit ControlIndex(HostForm &form)
        : m_form(form)
    {
    }

    // What a record's name and element number name: one control, or none,
    // or several that share them (`shared`, and no control).
    struct Found
    {
        HostControl *control = nullptr;
        bool shared = false;
    };

    // With element -1, a name names the control of that name that is no
    // element, else element 0 of the array of that name, else the array's
    // only element; never one of several that share the name.
    Found find(std::string_view name, int element)
    {
        catchUp();
        if (element != NoElement)
            return at(positionOf(name, element, keyHash(name, element)));
        for (const int key : {NoElement, 0, AnyElement})
            if (const int position = positionOf(name, key, keyHash(name, key)); position != Absent)
                return at(position);
        return {};
    }

private:
    // Element numbers of keys that are no element number.
    static constexpr int NoElement = -1;
    static constexpr int AnyElement = -2;
    // Positions of keys that name no single control.
    static constexpr int Absent = -1;
    static constexpr int Shared = -2;

    // One key: a name with an element number, with NoElement for a control
    // that is no element, or with AnyElement for an element of any number.
    struct Key
    {
        std::uint32_t hash;
        int element;
        int position;
        std::uint32_t nameStart; // in m_names
        std::uint32_t nameLength;
    };

    Found at(int position)
    {
        if (position == Shared)
            return {nullptr, true};
        if (position < 0)
            return {};
        auto control = m_form.controlAt(position);
        return {control ? *control : nullptr, false};
    }

    static std::uint32_t keyHash(std::string_view name, int element) noexcept
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (name.size() * 0xC2B2AE3D27D4EB4Full)
            ^ std::uint64_t(std::uint32_t(element));
        size_t i = 0;
        for (; i + 8 <= name.size(); i += 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, name.data() + i, 8);
            h = (h ^ chunk) * 0x100000001B3ull;
            h ^= h >> 29;
        }
        std::uint64_t tail = 0;
        for (size_t shift = 0; i < name.size(); ++i, shift += 8)
            tail |= std::uint64_t(std::uint8_t(name[i])) << shift;
        h = (h ^ tail) * 0x9E3779B97F4A7C15ull;
        return std::uint32_t(h >> 32) ^ std::uint32_t(h);
    }

    std::string_view nameOf(const Key &key) const noexcept
    {
        return std::string_view(m_names).substr(key.nameStart, key.nameLength);
    }

    // The key's index in m_keys; -1 when there is none.
    int keyOf(std::string_view name, int element, std::uint32_t hash) const noexcept
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const int k = m_slots[slot];
            if (k < 0)
                return -1;
            const Key &key = m_keys[size_t(k)];
            if (key.hash == hash && key.element == element && nameOf(key) == name)
                return k;
        }
    }

    int positionOf(std::string_view name, int element, std::uint32_t hash) const noexcept
    {
        const int k = keyOf(name, element, hash);
        return k < 0 ? Absent : m_keys[size_t(k)].position;
    }

    // A key given a second time names no single control any more.
    void add(std::string_view name, std::uint32_t nameStart, int element, int position)
    {
        const std::uint32_t hash = keyHash(name, element);
        if (const int k = keyOf(name, element, hash); k >= 0) {
            m_keys[size_t(k)].position = Shared;
            return;
        }
        if (2 * (m_keys.size() + 1) > m_slots.size())
            grow();
        m_keys.push_back({hash, element, position, nameStart, std::uint32_t(name.size())});
        place(m_keys.size() - 1);
    }

    void place(size_t k)
    {
        const size_t mask = m_slots.size() - 1;
        size_t slot = m_keys[k].hash & mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = int(k);
    }

    void grow()
    {
        m_slots.assign(std::max<size_t>(64, 2 * m_slots.size()), -1);
        for (size_t k = 0; k < m_keys.size(); ++k)
            place(k);
    }

    void catchUp()
    {
        const int count = m_form.controlCount();
        if (m_known >= count)
            return;
        m_keys.reserve(size_t(count));
        for (; m_known < count; ++m_known) {
            auto control = m_form.controlAt(m_known);
            if (!control || !*control)
                continue;
            const std::string name = (*control)->controlName();
            const auto nameStart = std::uint32_t(m_names.size());
            m_names += name;
            if (auto index = (*control)->controlIndex()) {
                add(name, nameStart, *index, m_known);
                add(name, nameStart, AnyElement, m_known);
            } else {
                add(name, nameStart, NoElement, m_known);
            }
        }
    }

    HostForm &m_form;
    int m_known = 0;
    std::string m_names; // every control's name, one after another
    std::vector<Key> m_keys;
    std::vector<int> m_slots; // indexes into m_keys; -1 for free
};

// The help list named by a Tag beginning with "*": up to the first comma.
std::string_view helpListName(std::string_view tag)
{
    tag.remove_prefix(1);
    return tag.substr(0, tag.find(','));
}

// Fills a control's list from the help list its Tag names, when the Tag
// begins with "*".
void fillHelpListOf(HostControl &control, const HelpListSource &helpLists)
{
    const auto tag = control.getProperty("Tag");
    if (!tag)
        return;
    const std::string text = tag->toText();
    if (!text.starts_with('*'))
        return;
    const std::string_view name = helpListName(text);
    if (name.empty() || !helpLists)
        return;
    if (const auto bytes = helpLists(name))
        addHelpListLines(control, *bytes);
}

class LayoutApplier
{
public:
    LayoutApplier(HostForm &form, std::string_view bytes, DesignState &state,
        const HelpListSource &helpLists, LayoutObserver *observer, std::string_view defaults = {},
        MissingControls missing = MissingControls::Skip)
        : m_form(form)
        , m_bytes(bytes)
        , m_reader(bytes)
        , m_defaultsHeader(ValueReader(defaults).readLine())
        , m_state(state)
        , m_helpLists(helpLists)
        , m_controls(form)
        , m_pairs(state, observer)
        , m_observer(observer)
        , m_missing(missing)
    {
    }

    void run()
    {
        if (applyHeader())
            runRecords();
    }

    // Records alone, without a header line.
    void runRecords()
    {
        while (applyRecord()) { }
    }

    // The controls a record of the file was applied to.
    const std::unordered_set<const HostControl *> &recorded() const { return m_recorded; }

private:
    // Reads the next value; false when the file has no more (a read past the end).
    bool next(std::string_view &value)
    {
        if (m_reader.atEnd())
            return false;
        value = m_reader.readValue();
        return true;
    }

    std::string_view nextOrEmpty()
    {
        std::string_view v;
        next(v);
        return v;
    }

    // The form's values; false when the reading must stop.
    bool applyHeader()
    {
        using detail::HeaderValue;
        auto toValue = [](const HeaderValue &slot, std::string_view text) {
            return slot.read == HeaderValue::Read::Number ? numberValue(numberOf(text))
                                                          : textValue(text);
        };

        std::string_view value;
        size_t offset = m_reader.position();
        if (!next(value) || m_reader.atEnd())
            return false;
        // The first line is written whole by every save: a value as the
        // defaults have it is no change, and leaves what the application set
        // (a title naming the document it opened) as it is.
        ValueReader defaults(m_defaultsHeader);
        for (size_t i = 0; i < std::size(detail::HeaderLine); ++i) {
            const HeaderValue &slot = detail::HeaderLine[i];
            const bool guarded = i < detail::GuardedHeaderValues;
            if (i > 0) {
                offset = m_reader.position();
                if (!next(value)) {
                    if (guarded)
                        return false;
                    continue;
                }
            }
            const bool asDefaults = !defaults.atEnd() && defaults.readValue() == value;
            if (slot.read == HeaderValue::Read::Ignored || asDefaults)
                continue;
            const PropertyValue set = toValue(slot, value);
            if (const Status s = m_form.setProperty(slot.name, set); !s) {
                if (m_observer)
                    m_observer->refused({offset, nullptr, RefusedSet::Target::Property, slot.name,
                        0, set, s.error()});
                if (guarded) {
                    if (m_observer)
                        m_observer->readingStopped(offset);
                    return false;
                }
            }
        }
        return true;
    }

    void applyTabMarker(std::string_view tag, size_t offset)
    {
        for (const TabMarker &marker : tabMarkersOf(tag)) {
            HostControl *tabs = m_controls.find(marker.container, -1).control;
            if (!tabs)
                continue;
            const PropertyValue page = numberValue(marker.page);
            if (const Status s = m_form.showMarkedPage(*tabs, page); !s && m_observer)
                m_observer->refused(
                    {offset, tabs, RefusedSet::Target::Property, "Tab", 0, page, s.error()});
            return;
        }
    }

    void setOrTell(
        HostControl &control, std::string_view property, const PropertyValue &value, size_t offset)
    {
        if (const Status s = control.setProperty(property, value); !s && m_observer)
            m_observer->refused(
                {offset, &control, RefusedSet::Target::Property, property, 0, value, s.error()});
    }

    // `offset` is where the Tag line that asks for the elements starts.
    void createElements(std::string_view arrayName, std::string_view indexValue, size_t offset)
    {
        if (numberOf(indexValue) == 0)
            return;
        const auto n = elementNumberOf(indexValue);
        if (!n)
            return;
        for (std::string_view name : CreationTable)
            if (arrayName.starts_with(name)) {
                // A file of a million creation records must not exhaust the host.
                if (m_created >= settings().maxCreatedElements) {
                    if (m_observer)
                        m_observer->elementRefused(offset, name, *n,
                            errors::tooManyElements(settings().maxCreatedElements));
                    continue;
                }
                const Status s = m_form.loadElement(name, *n);
                if (s)
                    ++m_created;
                // An element that is there already takes the record.
                if (!s && m_observer && s.error().number() != errors::AlreadyLoaded)
                    m_observer->elementRefused(offset, name, *n, s.error());
            }
    }

    void fillHelpList(HostControl &control) { fillHelpListOf(control, m_helpLists); }

    enum class PairRead { Pair, RecordEnd, FileEnd };

    // The next (value, label) pair of a record. END_CONTROL ends the record
    // also in a label's place: no label is called so, and there a damaged
    // line has shifted the pairs.
    PairRead readPair(std::string_view &value, std::string_view &label)
    {
        if (m_reader.atEnd())
            return PairRead::FileEnd;
        m_pairOffset = m_reader.position();
        if (m_reader.readSimplePair(value, label)) {
            if (value == "END_CONTROL") {
                m_reader.rewindTo(label); // the next record starts there
                return PairRead::RecordEnd;
            }
        } else {
            value = m_reader.readValue();
            if (value == "END_CONTROL")
                return PairRead::RecordEnd;
            label = nextOrEmpty();
        }
        return label == "END_CONTROL" ? PairRead::RecordEnd : PairRead::Pair;
    }

    // Applies a pair of the record; before its first column entry, the
    // columns the user added are made again.
    void applyPair(HostControl &control, std::string_view recordName, bool &columnsMade,
        std::string_view value, std::string_view label)
    {
        if (!columnsMade && label.starts_with(ColumnEntry)) {
            columnsMade = true;
            makeSavedColumns(control, recordName, label);
        }
        m_pairs.apply(control, value, label, m_pairOffset);
        // A move is made when the file ends: a move that cannot land is told there.
        if (m_observer && (label == "Left" || label == "Top"))
            m_placeOffsets[control.controlName()] = m_pairOffset;
    }

    // One record; false at the end of the file.
    bool applyRecord()
    {
        std::string_view tagText;
        int element = -1;
        std::optional<std::pair<std::string_view, std::string_view>> pending;
        PairRead first = PairRead::Pair;

        std::string_view value;
        const size_t beginOffset = m_reader.position();
        if (!next(value) || m_reader.atEnd())
            return false;
        if (value.find("BEGIN") == std::string_view::npos)
            return true;
        m_pairs.startRecord();
        const std::string_view recordName = nextOrEmpty();
        if (nextOrEmpty() != "Name")
            return true;
        const size_t tagOffset = m_reader.position();
        if (const std::string_view tag = nextOrEmpty(); !tag.empty())
            tagText = tag;
        if (tagText.find("Tab") != std::string_view::npos || tagText.starts_with('%'))
            applyTabMarker(tagText, tagOffset);
        (void)nextOrEmpty(); // the word Tag

        bool columnsMade = false;
        bool elementValid = true;
        const size_t p = tagText.find("create");
        if (p != std::string_view::npos) {
            const std::string_view arrayName
                = p + 7 < tagText.size() ? tagText.substr(p + 7, 15) : std::string_view();
            m_pairOffset = m_reader.position();
            const std::string_view indexValue = nextOrEmpty();
            const std::string_view label = nextOrEmpty();
            // No element carries a negative number (-1, &HFFFF): such a record
            // applies to nothing, not to the first control of its name.
            if (const auto n = elementNumberOf(indexValue); n && *n >= 0)
                element = *n;
            else
                elementValid = false; // no element can carry that number
            pending.emplace(indexValue, label);
            if (label == "Index" && elementValid)
                createElements(arrayName, indexValue, tagOffset);
        } else {
            // An element of an array the form was built with: the Index line
            // the writer puts after the Tag line names it. Without one, the
            // record goes to the control of its name that is no element, or
            // else to element 0.
            std::string_view indexValue;
            std::string_view label;
            first = readPair(indexValue, label);
            if (first == PairRead::Pair) {
                if (label == "Index") {
                    if (const auto n = elementNumberOf(indexValue); n && *n >= 0)
                        element = *n;
                    else
                        elementValid = false;
                }
                pending.emplace(indexValue, label);
            }
        }

        // A name two controls share names neither: the record applies to none.
        const ControlIndex::Found found
            = elementValid ? m_controls.find(recordName, element) : ControlIndex::Found {};
        HostControl *control = found.control;
        if (!control && m_observer) {
            if (found.shared)
                m_observer->controlShared(beginOffset, recordName, element);
            else
                m_observer->controlMissing(beginOffset, recordName);
        }
        if (control) {
            m_recorded.insert(control);
            // Once the Tag holds the tag text, only a starred one names a list.
            const PropertyValue tag = textValue(tagText);
            const Status tagSet = control->setProperty("Tag", tag);
            if (!tagSet && m_observer)
                m_observer->refused({tagOffset, control, RefusedSet::Target::Property, "Tag", 0,
                    tag, tagSet.error()});
            if (!tagSet || tagText.starts_with('*'))
                fillHelpList(*control);
            if (pending)
                applyPair(*control, recordName, columnsMade, pending->first, pending->second);
        }
        for (std::string_view label; first == PairRead::Pair;) {
            first = readPair(value, label);
            if (first == PairRead::Pair && control)
                applyPair(*control, recordName, columnsMade, value, label);
        }
        // A control the application makes later takes its record then; a
        // record that creates its element has nothing to wait for.
        if (!control && elementValid && p == std::string_view::npos
            && m_missing == MissingControls::KeepPending && !recordName.empty())
            m_form.keepPendingRecord(
                recordName, m_bytes.substr(beginOffset, m_reader.position() - beginOffset));
        return first == PairRead::RecordEnd;
    }

    // Column entries of a record name columns by number; those beyond the
    // grid's own were added from the designer, one Add(0) each, so as many are
    // added again the same way before any entry applies (an added column
    // shifts the others). `label` is the record's first column entry.
    void makeSavedColumns(HostControl &grid, std::string_view gridName, std::string_view label)
    {
        auto columnOf = [](std::string_view entry) {
            return elementNumberOf(entry.substr(ColumnEntry.size())).value_or(-1);
        };
        auto propertyOf = [](std::string_view entry) {
            const size_t dot = entry.find(").");
            return dot == std::string_view::npos ? std::string_view() : entry.substr(dot + 2);
        };
        int last = columnOf(label);
        std::string_view property = propertyOf(label);
        ValueReader ahead = m_reader;
        while (!ahead.atEnd()) {
            std::string_view value, next;
            if (!ahead.readSimplePair(value, next)) {
                value = ahead.readValue();
                if (value != "END_CONTROL")
                    next = ahead.readValue();
            }
            if (value == "END_CONTROL" || next == "END_CONTROL")
                break;
            if (next.starts_with(ColumnEntry) && columnOf(next) > last
                && !propertyOf(next).empty()) {
                last = columnOf(next);
                property = propertyOf(next);
            }
        }
        if (last < 0 || last >= MaxSavedColumns)
            return;
        // A property the grid's columns lack is no column of the user's.
        if (const auto first = grid.getItemProperty("Columns", 0, property);
            !first && first.error().number() != errors::OutOfRange)
            return;
        const int element = grid.controlIndex().value_or(0);
        const MemberCall add[]
            = {{std::string(gridName), {numberValue(element)}}, {"Add", {numberValue(0)}}};
        for (int tries = 0; tries <= last; ++tries) {
            const auto probe = grid.getItemProperty("Columns", last, property);
            if (probe || probe.error().number() != errors::OutOfRange)
                return;
            if (!m_form.callMember(add))
                return;
        }
    }

    HostForm &m_form;
    std::string_view m_bytes;
    ValueReader m_reader;
    std::string_view m_defaultsHeader; // the first line of the form's defaults
    DesignState &m_state;
    const HelpListSource &m_helpLists;
    ControlIndex m_controls;
    PairApplier m_pairs;
    LayoutObserver *m_observer;
    MissingControls m_missing;
    size_t m_pairOffset = 0; // where the pair being applied starts
    int m_created = 0; // elements this reading created
    std::unordered_set<const HostControl *> m_recorded;

public:
    // The place of the last Left or Top line of each control, by name.
    std::unordered_map<std::string, size_t> m_placeOffsets;
};

// Through the file layer, which reads regular files only: a name that
// points at a device or a pipe must not block the reading.
std::optional<std::string> readRegularFile(const std::filesystem::path &path)
{
    Result<std::string> bytes = defaultFileLayer().readFile(path);
    if (!bytes)
        return std::nullopt;
    return std::move(bytes).value();
}

} // namespace

HelpListSource helpListsFromCurrentDirectory()
{
    return helpListsFromDirectory({});
}

HelpListSource helpListsFromDirectory(std::filesystem::path directory)
{
    return [directory = std::move(directory)](std::string_view name) -> std::optional<std::string> {
        if (name.empty() || name.find('\0') != std::string_view::npos)
            return std::nullopt;
        // Within the bounds: a huge list must not exhaust the host.
        Result<HelpListBytes> list
            = readHelpListFile(directory / std::string(name), defaultFileLayer());
        if (!list)
            return std::nullopt;
        return std::move(list->bytes);
    };
}

LabelCheck checkLabel(std::string_view label)
{
    DesignState scratch;
    if (findRule(label) || elementRule(label, scratch))
        return {true, {}};
    // A table label with "()" takes the element text the line wrote there.
    const size_t open = label.find('(');
    const size_t close = open == std::string_view::npos ? open : label.find(')', open);
    const std::string_view element = close == std::string_view::npos
        ? std::string_view()
        : label.substr(open + 1, close - open - 1);
    auto suggest = [&](std::string_view known) -> std::optional<std::string> {
        std::string candidate(known);
        if (const size_t slot = candidate.find("()"); slot != std::string::npos)
            candidate.insert(slot + 1, element);
        if (equalsIgnoringCase(candidate, label))
            return candidate;
        return std::nullopt;
    };
    constexpr std::string_view StarLabels[] = {"Text", "ColumnS().Text"};
    using Labels = std::span<const std::string_view>;
    for (Labels labels :
        {Labels(NumberLabels), Labels(TextLabels), Labels(CellLabels), Labels(StarLabels)})
        for (std::string_view known : labels)
            if (auto candidate = suggest(known))
                return {false, std::move(*candidate)};
    return {};
}

void applyLayout(HostForm &form, std::string_view bytes, DesignState &state,
    const HelpListSource &helpLists, LayoutObserver *observer, std::string_view defaults,
    MissingControls missing)
{
    form.beginApply();
    LayoutApplier applier(form, bytes, state, helpLists, observer, defaults, missing);
    applier.run();
    if (!observer) {
        (void)form.finishApply();
        return;
    }
    for (const HostError &refused : form.finishApplyEach()) {
        // The host names the control whose move could not land first.
        const std::string_view text = refused.description();
        const size_t colon = text.find(": ");
        const auto at = colon == std::string_view::npos
            ? applier.m_placeOffsets.end()
            : applier.m_placeOffsets.find(std::string(text.substr(0, colon)));
        observer->moveRefused(
            at == applier.m_placeOffsets.end() ? bytes.size() : at->second, refused);
    }
}

void applyLayoutAtLoad(HostForm &form, std::optional<std::string_view> bytes, DesignState &state,
    const HelpListSource &helpLists, std::string_view defaults)
{
    std::unordered_set<const HostControl *> recorded;
    if (bytes) {
        form.beginApply();
        LayoutApplier applier(
            form, *bytes, state, helpLists, nullptr, defaults, MissingControls::KeepPending);
        applier.run();
        recorded = applier.recorded();
        (void)form.finishApply();
    }
    // A record fills its control's list from the Tag it sets; a control
    // without one keeps the Tag it was built with, which may name a list too.
    const int count = form.controlCount();
    for (int i = 0; i < count; ++i) {
        const auto control = form.controlAt(i);
        if (control && *control && !recorded.count(*control))
            fillHelpListOf(**control, helpLists);
    }
}

void applyLayoutRecords(
    HostForm &form, std::string_view records, DesignState &state, const HelpListSource &helpLists)
{
    form.beginApply();
    LayoutApplier applier(form, records, state, helpLists, nullptr);
    applier.runRecords();
    (void)form.finishApply();
}

void readLayoutFile(HostForm &form, const std::filesystem::path &path, DesignState &state)
{
    const auto bytes = readRegularFile(path);
    applyLayoutAtLoad(form, bytes ? std::optional<std::string_view>(*bytes) : std::nullopt, state,
        helpListsFromCurrentDirectory());
}

} // namespace morvane
