#include "designer/propertyselection.h"

#include "session/designstate.h"

#include <charconv>

namespace morvane {

namespace {

// A number as the selector writes it: a blank before a non-negative number.
std::string signedDecimal(int n)
{
    return (n >= 0 ? " " : "") + std::to_string(n);
}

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

std::string selectorEntry(const HostControl &control, int position)
{
    Result<PropertyValue> name = control.getProperty("Name");
    std::string entry = name ? name->toText() : control.controlName();
    Result<PropertyValue> visible = control.getProperty("Visible");
    if (visible) {
        appendBracketed(entry, textOf(control, "DataField"));
        appendBracketed(entry, textOf(control, "Caption"));
        appendBracketed(entry, textOf(control, "Text"));
        appendBracketed(entry, textOf(control, "Tag"));
        if (Result<bool> shown = truthValue(*visible); shown && !*shown)
            entry += " (Invisible)";
    }
    return entry + " " + signedDecimal(position);
}

std::string formSelectorEntry(const HostForm &form)
{
    Result<PropertyValue> name = form.getProperty("Name");
    return (name ? name->toText() : form.formName()) + " " + signedDecimal(form.controlCount());
}

int selectorPosition(std::string_view entry)
{
    const size_t blank = entry.rfind(' ');
    if (blank == std::string_view::npos)
        return -1;
    std::string_view digits = entry.substr(blank + 1);
    int position = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    if (ec != std::errc() || end != digits.data() + digits.size() || position < 0)
        return -1;
    return position;
}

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
        if (!value)
            continue;
        Result<std::string> text = gridValueText(entry, *value);
        if (!text)
            continue;
        if (!formChosen && entry.name == "DataBaseName")
            state.currentDatabase = *text;
        if (!formChosen && entry.name == "RecordSource")
            state.currentRecordSource = *text;

        if (entry.name.find("(Cycle)") != std::string_view::npos) {
            fill.indexControls = true;
            fill.increaseCaption = "Increase Index";
            fill.decreaseCaption = "Decrease Index";
            fill.indexLabel = "Index";
        }
        if (entry.name == "TabHeight") {
            fill.indexControls = true;
            fill.increaseCaption = "Increase Tab";
            fill.decreaseCaption = "Decrease Tab";
            fill.indexLabel = "Tab";
        }
        if (entry.name == "Style")
            styleSeen = true;
        if (entry.name == "AllowAddNew") {
            fill.indexControls = true;
            fill.increaseCaption = "Increase Column";
            fill.decreaseCaption = "Decrease Column";
            fill.indexLabel = "Column";
            fill.addColumn = true;
        }
        fill.rows.push_back({entry.name, std::move(*text), entry.description, entry.type});
    }
    if (styleSeen) {
        fill.rows.push_back({ComboEditRow, "Click to Edit", {}, {}});
        fill.comboEdit = true;
    }
    return fill;
}

} // namespace morvane
