/*
 * Applies a layout to a form with the real reader and turns whatever the reader reports on the way
 * into text lines with line numbers. The reader calls an observer as it goes, and each call adds a
 * line, except where the property already holds the wanted value. Refusals of read-only properties
 * are held back and judged again after the reading, since later lines of the layout can still
 * change what they hold. The text is therefore taken only once the layout has been applied in
 * full. A separate helper finds the controls that a record cannot tell apart by name and element
 * number.
 */
#include "layout/layoutcheck.h"

#include "layout/valuereader.h"
#include "layout/valuetext.h"
#include "session/designstate.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace morvane {

namespace {

// A refused set is no loss when the property holds that value already (a
// read-only Index or column position that the dump writes).
bool sameValue(const PropertyValue &current, const PropertyValue &wanted)
{
    const std::string a = current.toText();
    const std::string b = wanted.toText();
    if (a == b)
        return true;
    // Texts that differ may still be the same number, but only a wanted value that is itself a
    // number is compared so. An empty current text matches no number.
    return wanted.defaultValue().isNumber() && numberOf(a) == numberOf(b) && !a.empty();
}

// Reads back through the same kind of access as the refused set; no control means a value of the
// form itself. A failed read comes back as an error, which callers take as "not the same value".
Result<PropertyValue> currentValue(HostForm &form, const RefusedSet &set)
{
    if (!set.control)
        return form.getProperty(set.property);
    switch (set.target) {
    case RefusedSet::Target::Indexed:
        return set.control->getIndexed(set.property, set.element);
    case RefusedSet::Target::ColumnItem:
        return set.control->getItemProperty("Columns", set.element, set.property);
    case RefusedSet::Target::Property:
        break;
    }
    return set.control->getProperty(set.property);
}

std::string controlText(const HostControl &control)
{
    std::string name = control.controlName();
    if (const auto index = control.controlIndex())
        name += "(" + std::to_string(*index) + ")";
    return name;
}

// The reader splits the element number off a label, so it is put back here: property "Width" with
// element 3 of a column item reads "Columns(3).Width".
std::string propertyText(const RefusedSet &set)
{
    const std::string element = "(" + std::to_string(set.element) + ")";
    switch (set.target) {
    case RefusedSet::Target::Indexed:
        return std::string(set.property) + element;
    case RefusedSet::Target::ColumnItem:
        return "Columns" + element + "." + std::string(set.property);
    case RefusedSet::Target::Property:
        break;
    }
    return std::string(set.property);
}

std::string errorText(const HostError &error)
{
    return std::to_string(error.number()) + " " + std::string(error.description());
}

class CheckReport final : public LayoutObserver
{
public:
    CheckReport(HostForm &form, std::string_view layout)
        : m_form(form)
        , m_layout(layout)
    {
    }

    void refused(const RefusedSet &set) override
    {
        if (const auto now = currentValue(m_form, set); now && sameValue(*now, set.value))
            return;
        // A value the form computes (a column's Left from the widths before
        // it) may follow from lines after it: judged once the layout applied.
        if (set.error.number() == errors::ReadOnly) {
            // The entry owns its copy of the property name but only points at the control, which
            // must still exist when take() runs.
            m_readOnly.push_back({set.offset, set.control, set.target, std::string(set.property),
                set.element, set.value, set.error});
            return;
        }
        report(set);
    }

    void report(const RefusedSet &set)
    {
        const std::string what = set.control ? controlText(*set.control) : "the form";
        if (set.error.number() == errors::NoSuchProperty)
            say(set.offset, what + " has no property " + propertyText(set));
        else
            say(set.offset,
                what + " refuses \"" + set.value.toText() + "\" for " + propertyText(set) + ": "
                    + errorText(set.error));
    }

    void readingStopped(size_t offset) override
    {
        // In the reader this follows the refused() call for the same header value, with the same
        // offset.
        say(offset, "the reading stops at this header value: nothing after it applies");
    }

    void controlMissing(size_t offset, std::string_view name) override
    {
        say(offset, std::string(name) + " is not on the form");
    }

    void controlShared(size_t offset, std::string_view name, int element) override
    {
        const std::string what = element < 0
            ? std::string(name)
            : std::string(name) + "(" + std::to_string(element) + ")";
        say(offset, what + " names more than one control of the form: the record applies to none");
    }

    void labelIgnored(size_t offset, std::string_view label) override
    {
        // A suggestion exists when only the case is wrong: "tabcaption(2)" gives "TabCaption(2)".
        const LabelCheck known = checkLabel(label);
        say(offset,
            "the label \"" + std::string(label) + "\" is ignored: "
                + (known.suggestion.empty() ? std::string("there is no such label")
                                            : "it is written \"" + known.suggestion + "\""));
    }

    void elementRefused(
        size_t offset, std::string_view array, int element, const HostError &error) override
    {
        say(offset,
            "cannot create element " + std::to_string(element) + " of " + std::string(array) + ": "
                + errorText(error));
    }

    void moveRefused(size_t offset, const HostError &error) override
    {
        // Moves are refused after the last record is read, so the offset may lie far before the
        // last place told.
        say(offset, "the move cannot land: " + errorText(error));
    }

    // The report in line order (a record's elements are made, and refused,
    // before its control is looked for).
    std::string take()
    {
        // Must run after the layout is applied: a refusal is dropped when the property has come to
        // hold the wanted value by then.
        for (const ReadOnlySet &r : m_readOnly) {
            const RefusedSet set {
                r.offset, r.control, r.target, r.property, r.element, r.value, r.error};
            if (const auto now = currentValue(m_form, set); !now || !sameValue(*now, set.value))
                report(set);
        }
        m_readOnly.clear();
        // Stable, so that messages of one line keep the order in which they were added.
        std::stable_sort(m_lines.begin(), m_lines.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        std::string report;
        for (const auto &[line, text] : m_lines)
            report += "line " + std::to_string(line) + ": " + text + "\r\n";
        return report;
    }

private:
    void say(size_t offset, std::string text)
    {
        // The reader goes forward, at most a record back: lines are counted
        // from the last place told, in either direction.
        if (offset >= m_counted)
            m_line += lineNumberAt(m_layout.substr(m_counted), offset - m_counted) - 1;
        else
            m_line -= lineNumberAt(m_layout.substr(offset), m_counted - offset) - 1;
        m_counted = offset;
        m_lines.emplace_back(m_line, std::move(text));
    }

    struct ReadOnlySet
    {
        size_t offset;
        HostControl *control;
        RefusedSet::Target target;
        std::string property;
        int element;
        PropertyValue value;
        HostError error;
    };

    HostForm &m_form;
    std::string_view m_layout;
    std::vector<ReadOnlySet> m_readOnly;
    // Changes only together with m_line; say() counts from this pair.
    size_t m_counted = 0; // the place whose line is m_line
    size_t m_line = 1;
    std::vector<std::pair<size_t, std::string>> m_lines;
};

} // namespace

std::vector<bool> sharedNames(HostForm &form)
{
    const int count = form.controlCount();
    std::vector<std::pair<std::string, int>> keys;
    keys.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Result<HostControl *> c = form.controlAt(i);
        // A control that is no array element gets -1, so "Text1" and "Text1(0)" are different
        // keys. One that cannot be read still takes an entry, which keeps the result in step with
        // the form's positions.
        const Result<int> n = c ? (*c)->controlIndex() : Result<int>(errors::notAnArray());
        keys.emplace_back(c ? (*c)->controlName() : std::string(), n ? *n : -1);
    }
    std::map<std::pair<std::string, int>, int> uses;
    for (const auto &key : keys)
        ++uses[key];
    // Needs the finished counts: Text1(0), Text1(1), Text1(1) gives false, true, true.
    std::vector<bool> shared(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        shared[i] = uses[keys[i]] > 1;
    return shared;
}

std::string checkLayout(HostForm &form, std::string_view layout, const HelpListSource &helpLists)
{
    DesignState state;
    // Taken before the reading, which may create elements; -1 for a form without controls.
    state.lastControlIndex = form.controlCount() - 1;
    CheckReport report(form, layout);
    applyLayout(form, layout, state, helpLists, &report);
    return report.take();
}

} // namespace morvane
