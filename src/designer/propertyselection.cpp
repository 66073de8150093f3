/*
 * Builds the selector's entries and the property grid's rows, and translates between stored values
 * and the texts shown for them. A selector entry ends in a position that selectorPosition reads
 * back; a control's is its index and the form's is the control count, which is also how
 * DesignState marks the form as chosen. fillGrid walks the catalogue for that choice, reads each
 * entry from the target and keeps those that yield a text. The remaining functions work on single
 * values: list items by number or name, colours in decimal or hexadecimal, and entries measured in
 * twips.
 */
#include "designer/propertyselection.h"

#include "hostmodel/translation.h"
#include "session/designstate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <utility>

namespace morvane {

namespace {

// A number as the selector writes it: a blank before a non-negative number.
std::string signedDecimalText(int n)
{
    return (n >= 0 ? " " : "") + std::to_string(n);
}

// A member that can't be read gives an empty text, which appendBracketed then leaves out.
std::string textOf(const HostControl &control, std::string_view name)
{
    Result<PropertyValue> v = control.getProperty(name);
    return v ? v->toText() : std::string();
}

void appendBracketed(std::string &entry, const std::string &text)
{
    if (!text.empty())
        entry += "[" + text + "]";
}

} // namespace

// A control named Command1 with only the caption OK, at position 3, gives "Command1[OK]  3"; the
// two blanks are the separator and the one signedDecimalText puts before the number.
std::string selectorEntry(const HostControl &control, int position, bool nameShared)
{
    Result<PropertyValue> name = control.getProperty("Name");
    std::string entry = name ? name->toText() : control.controlName();
    Result<PropertyValue> visible = control.getProperty("Visible");
    // A control whose Visible can't be read gets no bracketed texts at all, just its name and
    // position.
    if (visible) {
        appendBracketed(entry, textOf(control, "DataField"));
        appendBracketed(entry, textOf(control, "Caption"));
        appendBracketed(entry, textOf(control, "Text"));
        appendBracketed(entry, textOf(control, "Tag"));
        if (Result<bool> shown = truthValue(*visible); shown && !*shown)
            entry += shownText("morvane::PropertySelection", " (Invisible)");
    }
    if (nameShared)
        entry += shownText("morvane::PropertySelection", " (Name Shared)");
    // The position has to stay last, since selectorPosition takes whatever follows the final
    // blank.
    return entry + " " + signedDecimalText(position);
}

std::string formSelectorEntry(const HostForm &form)
{
    Result<PropertyValue> name = form.getProperty("Name");
    return (name ? name->toText() : form.formName()) + " " + signedDecimalText(form.controlCount());
}

int selectorPosition(std::string_view entry)
{
    // Searching from the end lets names, captions and tags contain blanks of their own.
    const size_t blank = entry.rfind(' ');
    if (blank == std::string_view::npos)
        return -1;
    std::string_view digits = entry.substr(blank + 1);
    int position = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    // The whole remainder must be a number: "3x", an empty remainder, an overflowing number and a
    // negative one all give -1.
    if (ec != std::errc() || end != digits.data() + digits.size() || position < 0)
        return -1;
    return position;
}

namespace {

// The element index controls' captions: of an element's properties (Cycle),
// of a tab strip's pages, of a grid's columns.
constexpr IndexCaptions kIndexCaptions[] = {
    {MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Increase Index"),
        MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Decrease Index"),
        MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Index")},
    {MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Increase Tab"),
        MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Decrease Tab"),
        MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Tab")},
    {MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Increase Column"),
        MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Decrease Column"),
        MORVANE_TRANSLATE_NOOP("morvane::PropertySelection", "Column")},
};

} // namespace

// The array has static storage, so the span stays valid for the whole run. fillGrid picks captions
// by place, so the order must not change.
std::span<const IndexCaptions> indexCaptions()
{
    return kIndexCaptions;
}

// Besides returning the rows, this updates the current database and record source in state. A
// control index the form can't resolve gives an empty fill.
GridFill fillGrid(HostForm &form, DesignState &state)
{
    GridFill fill;
    const bool formChosen = state.selectedControlIndex == form.controlCount();
    HostControl *control = nullptr;
    if (!formChosen) {
        Result<HostControl *> c = form.controlAt(state.selectedControlIndex);
        if (!c)
            return fill;
        control = *c;
    }
    bool styleSeen = false;
    const std::span<const CatalogueEntry> catalogue = propertyCatalogue();
    // Runs parallel to the catalogue, so the same index serves both.
    const std::span<const EntryTraits> traits = catalogueTraits();
    fill.rows.reserve(formChosen ? 20 : 48);
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const CatalogueEntry &entry = catalogue[i];
        const EntryTraits &t = traits[i];
        if (formChosen ? !t.formEntry : t.formOnly)
            continue;
        Result<PropertyValue> value = formChosen
            ? form.getProperty(t.member.member)
            : readMember(*control, t.member, state.elementIndex);
        // A target that can't supply the member simply has no such row.
        if (!value)
            continue;
        Result<std::string> text = gridValueText(entry, *value);
        if (!text)
            continue;
        // The text is copied into state before it is moved into the row further down; after that
        // move it could no longer be relied on.
        if (!formChosen && entry.name == "DataBaseName")
            state.currentDatabase = *text;
        if (!formChosen && entry.name == "RecordSource")
            state.currentRecordSource = *text;

        // This test and the TabHeight and AllowAddNew tests all set the same captions, so when
        // several apply, the one latest in catalogue order wins.
        if (entry.name.find("(Cycle)") != std::string_view::npos) {
            fill.indexControls = true;
            fill.index = kIndexCaptions[0];
        }
        if (entry.name == "TabHeight") {
            fill.indexControls = true;
            fill.index = kIndexCaptions[1];
        }
        if (entry.name == "Style")
            styleSeen = true;
        if (entry.name == "AllowAddNew") {
            fill.indexControls = true;
            fill.index = kIndexCaptions[2];
            fill.addColumn = true;
        }
        fill.rows.push_back({entry.name, std::move(*text), entry.description, entry.type});
    }
    // This extra row has no catalogue entry, hence its empty description and type, and it is added
    // after the loop so that it comes last.
    if (styleSeen) {
        fill.rows.push_back(
            {ComboEditRow, shownText("morvane::PropertySelection", "Click to Edit"), {}, {}});
        fill.comboEdit = true;
    }
    return fill;
}

namespace {

// The result is a view into the caller's text and lives only as long as that text does.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal would otherwise read past the end of a
    // shorter b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::optional<long> wholeNumber(std::string_view text)
{
    text = trimmed(text);
    long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Trailing characters, an empty text and overflow are all refused, so " 12 " gives 12 but
    // "12a" gives nothing.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return n;
}

} // namespace

// For an item "0 - None", the inputs "0", "00", "none" and "0 - None" all return the full item.
// The first match in list order wins, and an empty result means no match.
std::string enumeratedItem(std::string_view entryName, std::string_view typed)
{
    typed = trimmed(typed);
    if (typed.empty())
        return {};
    for (std::string_view item : valueList(entryName)) {
        const size_t dash = item.find(" - ");
        if (dash == std::string_view::npos)
            continue;
        const std::string_view number = item.substr(0, dash);
        const std::string_view name = item.substr(dash + 3);
        const std::optional<long> n = wholeNumber(typed);
        // Testing n first matters: two texts that are both no numbers give two empty optionals,
        // which compare equal and would match wrongly.
        if (item == typed || sameLetters(name, typed) || (n && wholeNumber(number) == n))
            return std::string(item);
    }
    return {};
}

std::string gridDisplayValue(std::string_view entryName, bool color, std::string_view value)
{
    if (color) {
        // A text that is no colour, or that already carries its &H form, is returned untouched, so
        // the hexadecimal part isn't added twice. Otherwise "255" becomes "255 &H000000FF&".
        const std::optional<std::uint32_t> c = typedColor(value);
        if (!c || value.find("&H") != std::string_view::npos)
            return std::string(value);
        char hex[16];
        std::snprintf(hex, sizeof hex, "&H%08X&", unsigned(*c));
        return std::string(trimmed(value)) + " " + hex;
    }
    // Only a bare whole number is looked up; ordinary text stays as it is even if it happens to
    // equal an item's name.
    if (value.find(" - ") != std::string_view::npos || !wholeNumber(value))
        return std::string(value);
    std::string item = enumeratedItem(entryName, value);
    return item.empty() ? std::string(value) : item;
}

// Accepts "&HFF&", "&hff" and "255", each giving 255. More than 32 bits of hexadecimal, or a
// prefix without digits, gives nothing.
std::optional<std::uint32_t> typedColor(std::string_view text)
{
    text = trimmed(text);
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        text.remove_prefix(2);
        if (!text.empty() && text.back() == '&')
            text.remove_suffix(1);
        std::uint32_t n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, 16);
        if (ec != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return n;
    }
    // The decimal, and the grid's own "decimal &H...&" as it shows it.
    const std::string_view first = text.substr(0, text.find(' '));
    // Cutting at the first blank reduces "255 &H000000FF&" to "255"; without a blank the whole
    // text is kept.
    const std::optional<long> n = wholeNumber(first);
    // The range check comes before the cast, which would otherwise wrap -1 to 4294967295.
    if (!n || *n < 0 || *n > 0xFFFFFFFFL)
        return std::nullopt;
    return std::uint32_t(*n);
}

// Matches catalogue names exactly, including the capital S in "ColumnS(Cycle).Width".
bool isTwipsEntry(std::string_view entryName)
{
    constexpr std::string_view twips[] = {"Left", "Top", "Width", "Height", "ColumnS(Cycle).Left",
        "ColumnS(Cycle).Top", "ColumnS(Cycle).Width", "RowHeight", "TabHeight", "TabMaxWidth",
        "WindowLeft", "WindowTop", "WindowWidth", "WindowHeight"};
    return std::find(std::begin(twips), std::end(twips), entryName) != std::end(twips);
}

} // namespace morvane
