/*
 * Writes a form as text: a header line, then one record per control in position order, whose
 * property lines hold a value, a comma and a label. writeFullDump asks the form for its controls,
 * and writeRecord runs each one through the Labels table, where writeLabel picks the way to read a
 * property by the label's kind. Failed reads end as left-out lines or empty values, not as errors.
 * Element labels count in the shared state.elementIndex, and a control with a negative Left is
 * moved for a moment while that line is written, so a dump does touch the form.
 */
#include "layout/dumpwriter.h"

#include "layout/headerline_p.h"
#include "layout/valuetext.h"
#include "session/designstate.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace morvane {

namespace {

using F = DumpLabel::Form;
using K = DumpLabel::Kind;

// The order here is the order of the lines in a record. A name may stand more than once, since
// each entry is read and written on its own: Alignment is both a control's property and a
// column's, and DataSource gives a quoted and later a plain line.
constexpr DumpLabel Labels[] = {
    {"Action", F::Quoted, K::Simple},
    {"Alignment", F::Quoted, K::Simple},
    {"AllowAddNew", F::Quoted, K::Simple},
    {"AllowDelete", F::Quoted, K::Simple},
    {"AllowRowSizing", F::Quoted, K::Simple},
    {"AllowUpdate", F::Quoted, K::Simple},
    {"BackColor", F::Quoted, K::Simple},
    {"BOFAction", F::Quoted, K::Simple},
    {"Bookmark", F::Quoted, K::Simple},
    {"BorderStyle", F::Quoted, K::Simple},
    {"BoundReportFooter", F::Quoted, K::Simple},
    {"BoundReportHeading", F::Quoted, K::Simple},
    {"Caption", F::Quoted, K::Simple},
    {"Col", F::Quoted, K::Simple},
    {"ColumnHeaders", F::Quoted, K::Simple},
    {"Columns", F::Quoted, K::FirstColumn},
    {"Alignment", F::Quoted, K::ColumnItem},
    {"AllowSizing", F::Quoted, K::ColumnItem},
    {"Caption", F::Quoted, K::ColumnItem},
    {"ColIndex", F::Quoted, K::ColumnItem},
    {"DataField", F::Quoted, K::ColumnItem},
    {"DefaultValue", F::Quoted, K::ColumnItem},
    {"DividerStyle", F::Quoted, K::ColumnItem},
    {"Left", F::Quoted, K::ColumnItem},
    {"Locked", F::Quoted, K::ColumnItem},
    {"NumberFormat", F::Quoted, K::ColumnItem},
    {"Top", F::Quoted, K::ColumnItem},
    {"Width", F::Quoted, K::ColumnItem},
    {"Cols", F::Quoted, K::Simple},
    {"Connect", F::Quoted, K::Simple},
    {"CopiesToPrinter", F::Quoted, K::Simple},
    {"DatabaseName", F::Quoted, K::Simple},
    {"DataField", F::Quoted, K::Simple},
    {"DataFiles", F::Quoted, K::Simple},
    {"DataMode", F::Quoted, K::Simple},
    {"DataSource", F::Quoted, K::Simple},
    {"Destination", F::Quoted, K::Simple},
    {"DragIcon", F::Quoted, K::Simple},
    {"DataSource", F::Plain, K::Simple},
    {"EOFAction", F::Plain, K::Simple},
    {"Exclusive", F::Plain, K::Simple},
    {"FirstRow", F::Quoted, K::Simple},
    {"Font", F::Quoted, K::Simple},
    {"Font3D", F::Quoted, K::Simple},
    {"FontBold", F::Quoted, K::Simple},
    {"FontItalic", F::Quoted, K::Simple},
    {"FontName", F::Quoted, K::Simple},
    {"FontSize", F::Quoted, K::Simple},
    {"FontStrikethru", F::Quoted, K::Simple},
    {"FontUnderline", F::Quoted, K::Simple},
    {"ForeColor", F::Quoted, K::Simple},
    {"Formulas", F::Quoted, K::Simple},
    {"GroupSelectionFormula", F::Quoted, K::Simple},
    {"GroupSortFields", F::Quoted, K::Simple},
    {"HeadFont", F::Quoted, K::Simple},
    {"HeadLines", F::Quoted, K::Simple},
    {"Height", F::Quoted, K::Simple},
    {"HelpContextID", F::Quoted, K::Simple},
    {"Interval", F::Quoted, K::Simple},
    {"LastErrorNumber", F::Quoted, K::Simple},
    {"LastErrorString", F::Quoted, K::Simple},
    {"Left", F::Quoted, K::ShiftedLeft},
    {"LeftCol", F::Quoted, K::Simple},
    {"LinkMode", F::Quoted, K::Simple},
    {"LinkTimeout", F::Quoted, K::Simple},
    {"LinkTopic", F::Quoted, K::Simple},
    {"Locked", F::Quoted, K::Simple},
    {"MaxLength", F::Quoted, K::Simple},
    {"MouseIcon", F::Quoted, K::Simple},
    {"MousePointer", F::Quoted, K::Simple},
    {"Password", F::Quoted, K::Simple},
    {"PasswordChar", F::Quoted, K::Simple},
    {"Picture", F::Quoted, K::Simple},
    {"PrintFileName", F::Quoted, K::Simple},
    {"PrintFileType", F::Quoted, K::Simple},
    {"ReadOnly", F::Plain, K::Simple},
    {"RecordSelectors", F::Quoted, K::Simple},
    {"RecordsetType", F::Plain, K::Simple},
    {"RecordSource", F::Quoted, K::Simple},
    {"ReportFileName", F::Quoted, K::Simple},
    {"ReportSource", F::Quoted, K::Simple},
    {"Row", F::Quoted, K::Simple},
    {"RowDividerStyle", F::Quoted, K::Simple},
    {"RowHeight", F::Quoted, K::Simple},
    {"Rows", F::Quoted, K::Simple},
    {"ScrollBars", F::Quoted, K::Simple},
    {"SelectionFormula", F::Quoted, K::Simple},
    {"SelEndCol", F::Quoted, K::Simple},
    {"SelStartCol", F::Quoted, K::Simple},
    {"SessionHandle", F::Quoted, K::Simple},
    {"ShowFocusRect", F::Quoted, K::Simple},
    {"Sorted", F::Plain, K::Simple},
    {"SortFields", F::Quoted, K::Simple},
    {"Stretch", F::Plain, K::Simple},
    {"Style", F::Quoted, K::Simple},
    {"Tab", F::Quoted, K::Simple},
    {"TabCaption", F::Quoted, K::TabIndexed},
    {"TabEnabled", F::Quoted, K::TabIndexed},
    {"TabHeight", F::Quoted, K::Simple},
    {"TabIndex", F::Quoted, K::Simple},
    {"TabMaxWidth", F::Quoted, K::Simple},
    {"TabOrientation", F::Quoted, K::Simple},
    {"TabPicture", F::Quoted, K::TabIndexed},
    {"Tabs", F::Quoted, K::Simple},
    {"TabsPerRow", F::Quoted, K::Simple},
    {"TabStop", F::Quoted, K::Simple},
    {"TabVisible", F::Quoted, K::TabIndexed},
    {"Text", F::Quoted, K::StarText},
    {"Top", F::Quoted, K::Simple},
    {"UserName", F::Quoted, K::Simple},
    {"Value", F::Quoted, K::Simple},
    {"Visible", F::Quoted, K::Simple},
    {"VisibleCols", F::Quoted, K::Simple},
    {"VisibleRows", F::Quoted, K::Simple},
    {"Width", F::Quoted, K::Simple},
    {"WindowBorderStyle", F::Quoted, K::Simple},
    {"WindowControlBox", F::Quoted, K::Simple},
    {"WindowHeight", F::Quoted, K::Simple},
    {"WindowLeft", F::Quoted, K::Simple},
    {"WindowMaxButton", F::Quoted, K::Simple},
    {"WindowMinButton", F::Quoted, K::Simple},
    {"WindowParentHandle", F::Quoted, K::Simple},
    {"WindowTitle", F::Quoted, K::Simple},
    {"WindowTop", F::Quoted, K::Simple},
    {"WindowWidth", F::Quoted, K::Simple},
    {"WordWrap", F::Quoted, K::Simple},
};

constexpr std::string_view LineEnd = "\r\n";
// A hidden tab page keeps its controls this far to the left of their place.
constexpr double HiddenTabShift = 75000;

// A value between quotes: a quote inside it is written as two, which the
// reader takes as one, and every line break inside it (LF, CR LF or a lone
// CR) as CR LF, so that each line of the file ends as every other does.
void appendQuoted(std::string &out, const PropertyValue &value)
{
    out += '"';
    const size_t start = out.size();
    appendValueText(out, value);
    // The value is appended first and taken back only when it holds a quote or a line break, so a
    // plain value costs no extra string. The text 5" pipe becomes "5"" pipe".
    if (out.find_first_of("\"\r\n", start) != std::string::npos) {
        std::string text = out.substr(start);
        out.resize(start);
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                out += LineEnd;
                // The LF of a CR LF pair is skipped here, or the pair would come out as two line
                // breaks.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                continue;
            }
            out += c;
            if (c == '"')
                out += '"';
        }
    }
    out += '"';
}

// The label may come in two parts, so that a column's element and its property name are written in
// turn without being joined first.
void appendLine(std::string &out, F form, const PropertyValue &value, std::string_view label,
    std::string_view labelTail = {})
{
    if (form == F::Quoted)
        appendQuoted(out, value);
    else
        appendValueText(out, value);
    out += ',';
    out += label;
    out += labelTail;
    out += LineEnd;
}

// Keeps an integer an integer, so the shifted Left has the same kind of number as the one the host
// gave: integer -74880 plus 75000 gives integer 120.
PropertyValue numberLike(const PropertyValue &original, double v)
{
    if (original.defaultValue().kind() == PropertyValue::Kind::Integer)
        return PropertyValue::integer(static_cast<std::int64_t>(v));
    return PropertyValue::floating(v);
}

// Repeats an element label for n = 0, 1, ... until the first failing read,
// counting in state.elementIndex as the save engine's readers expect.
template <typename Read>
void writeElements(std::string &out, DesignState &state, const DumpLabel &label,
    std::string_view prefix, Read read)
{
    // A property that fails at element 0 gets no line; one that answers for 0 to 2 and fails at 3
    // gets three.
    for (state.elementIndex = 0;; ++state.elementIndex) {
        auto value = read(state.elementIndex);
        if (!value)
            break;
        std::string element(prefix);
        element += '(';
        appendValueText(element, PropertyValue::integer(state.elementIndex));
        element += ')';
        // A column label is put together from prefix, number and property name, while a tab label
        // ends with the bracket.
        if (label.kind == K::ColumnItem) {
            element += '.';
            appendLine(out, label.form, *value, element, label.name);
        } else {
            appendLine(out, label.form, *value, element);
        }
        // Bounds the loop for a control that answers every index: element 32767 is the last one
        // written.
        if (state.elementIndex == std::numeric_limits<std::int16_t>::max())
            break;
    }
    // Whether the loop ended by a failed read or at the limit, the index goes back to 0 for
    // whoever uses the state next.
    state.elementIndex = 0;
}

void writeLeft(std::string &out, HostControl &control, const DumpLabel &label)
{
    auto left = control.getProperty("Left");
    if (!left)
        return;
    const PropertyValue &v = left->defaultValue();
    // The negated test also sends a NaN, for which < is false, down the unshifted path, along with
    // texts and other non-numbers.
    if (!v.isNumber() || !(v.asFloating() < 0)) {
        appendLine(out, label.form, *left, label.name);
        return;
    }
    // The control moves to its real place while its line is written, then back.
    const PropertyValue shifted = numberLike(v, v.asFloating() + HiddenTabShift);
    // The line is written with the shifted value even if the host refuses the move; the outcome
    // only decides whether there is a place to restore.
    const bool moved = bool(control.setProperty("Left", shifted));
    appendLine(out, label.form, shifted, label.name);
    // The value as first read is put back, object or not, and a failure here is ignored so that
    // the dump goes on.
    if (moved)
        (void)control.setProperty("Left", *left);
}

// Each kind reads the control in its own way; a label whose read fails adds nothing, so the labels
// present in a record depend on the control.
void writeLabel(std::string &out, HostControl &control, DesignState &state, const DumpLabel &label)
{
    switch (label.kind) {
    case K::Simple:
        if (auto value = control.getProperty(label.name))
            appendLine(out, label.form, *value, label.name);
        return;
    case K::FirstColumn:
        // Only element 0 is read, and it is written under a fixed label instead of the name in the
        // table.
        if (auto value = control.getIndexed(label.name, 0))
            appendLine(out, label.form, *value, "Columns(Cycle)");
        return;
    case K::ColumnItem:
        writeElements(out, state, label, "ColumnS",
            [&](int n) { return control.getItemProperty("Columns", n, label.name); });
        return;
    case K::TabIndexed:
        writeElements(out, state, label, label.name,
            [&](int n) { return control.getIndexed(label.name, n); });
        return;
    case K::ShiftedLeft:
        writeLeft(out, control, label);
        return;
    case K::StarText:
        if (auto value = control.getProperty(label.name)) {
            const PropertyValue &v = value->defaultValue();
            // The default value is tested, so an object whose default is a text counts too; "*abc"
            // is written, "abc" is not.
            if (v.kind() == PropertyValue::Kind::Text && v.asText().starts_with('*'))
                appendLine(out, label.form, v, label.name);
        }
        return;
    }
}

void writeRecord(std::string &out, HostControl &control, DesignState &state)
{
    const std::string name = control.controlName();
    out += "BEGIN ";
    out += name;
    out += LineEnd;
    out += name;
    out += ",Name";
    out += LineEnd;
    const auto tag = control.getProperty("Tag");
    // Unlike the labels of the table, Tag gets its line even when it cannot be read, with an empty
    // value in its place.
    appendLine(out, F::Quoted, tag ? *tag : PropertyValue(), "Tag");
    if (const auto index = control.controlIndex())
        appendLine(out, F::Plain, PropertyValue::integer(*index), "Index");
    state.elementIndex = 0;
    for (const DumpLabel &label : Labels)
        writeLabel(out, control, state, label);
    out += "END_CONTROL";
    out += LineEnd;
}

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const DumpLabel> dumpLabels()
{
    return Labels;
}

void writeHeaderLine(HostForm &form, std::string &out)
{
    bool first = true;
    for (const detail::HeaderValue &h : detail::HeaderLine) {
        if (!first)
            out += ',';
        first = false;
        auto value = form.getProperty(h.name);
        const PropertyValue empty;
        // A missing value keeps its place between the commas, so the later ones do not shift.
        if (h.quoted)
            appendQuoted(out, value ? *value : empty);
        else if (value)
            appendValueText(out, *value);
    }
    out += LineEnd;
}

void writeFullDump(
    HostForm &form, DesignState &state, std::string &out, const std::function<void(int)> &progress)
{
    writeHeaderLine(form, out);
    // The bound comes from the state, not from the form, so the caller must set lastControlIndex
    // first.
    for (int i = 0; i <= state.lastControlIndex; ++i) {
        if (progress)
            progress(i);
        auto control = form.controlAt(i);
        // Both a failed lookup and a null control are passed over, after progress has already been
        // told the position.
        if (!control || !*control)
            continue;
        writeRecord(out, **control, state);
    }
}

std::string fullDumpOf(HostForm &form)
{
    DesignState state;
    // A form without controls gives -1 here, so writeFullDump writes the header line and its loop
    // does not run.
    state.lastControlIndex = form.controlCount() - 1;
    std::string out;
    writeFullDump(form, state, out);
    return out;
}

} // namespace morvane
