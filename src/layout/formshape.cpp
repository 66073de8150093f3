/*
 * Turns a form into a list of controls with their structure and place, writes that list as text
 * and reads it back. formShapeOf collects the list; writeFormShape puts a structure hash into the
 * first line, which recordedStructureHash can read without parsing the rest, so a recorded form
 * can be compared with a live one through structureHash. The hash depends on the order of the
 * controls, while sameStructure does not, and neither looks at positions or sizes.
 */
#include "layout/formshape.h"

#include "layout/valuetext.h"

#include <charconv>
#include <unordered_map>

namespace morvane {

namespace {

constexpr std::string_view FirstLine = "MORVANE FORM SHAPE 1";

// Goes through the text of the value, so an object counts by its default; a property that cannot
// be read counts as 0.
double number(HostControl &control, std::string_view property)
{
    const auto value = control.getProperty(property);
    return value ? numberOf(value->toText()) : 0;
}

// Fields are written plain when they can be, quoted otherwise, as the layout
// files write their values.
void appendField(std::string &out, std::string_view text)
{
    // No comma goes before the first field of a line, which is known by the line end in front of
    // it or by empty output.
    if (!out.empty() && out.back() != '\n')
        out += ',';
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendNumber(std::string &out, double value)
{
    out += ',';
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// The fields of one line: quoted fields with doubled quotes, plain ones up to
// the next comma.
std::vector<std::string> fields(std::string_view line)
{
    std::vector<std::string> out;
    size_t i = 0;
    // The <= lets a comma at the end yield one more empty field: "a," gives "a" and "", and an
    // empty line gives one empty field.
    while (i <= line.size()) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Text between the closing quote and the next comma is dropped.
            while (i < line.size() && line[i] != ',')
                ++i;
        } else {
            while (i < line.size() && line[i] != ',')
                field += line[i++];
        }
        out.push_back(std::move(field));
        ++i;
    }
    return out;
}

double toDouble(const std::string &text)
{
    // from_chars leaves the value alone when it fails, so a text without a number gives 0.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

const ControlShape *FormShape::find(std::string_view name, int index) const
{
    for (const ControlShape &c : controls) {
        if (c.name == name && c.index == index)
            return &c;
    }
    return nullptr;
}

bool FormShape::sameStructure(const FormShape &other) const
{
    if (controls.size() != other.controls.size())
        return false;
    std::unordered_map<std::string, const ControlShape *> mine;
    mine.reserve(controls.size());
    // The line break keeps name and index apart: A1 with index 2 and A with index 12 would
    // otherwise both give A12.
    for (const ControlShape &c : controls)
        mine.emplace(c.name + '\n' + std::to_string(c.index), &c);
    // With equal counts, finding each control of the other form is enough, provided a name and
    // index pair occurs once per form.
    for (const ControlShape &c : other.controls) {
        auto it = mine.find(c.name + '\n' + std::to_string(c.index));
        if (it == mine.end() || it->second->className != c.className
            || it->second->container != c.container)
            return false;
    }
    return true;
}

namespace {

// FNV-1a over each part and a separator after it.
class StructureHasher
{
public:
    void add(std::string_view part)
    {
        // Bytes are taken unsigned, so that those above 127 hash alike whether char is signed or
        // not.
        for (unsigned char c : part)
            step(c);
        // Without the separator the parts ab, c and a, bc would hash the same.
        step(0);
    }
    void add(int index) { add(std::to_string(index)); }
    std::uint64_t value() const { return m_hash; }

private:
    void step(unsigned char c)
    {
        m_hash ^= c;
        m_hash *= 1099511628211ull;
    }
    std::uint64_t m_hash = 14695981039346656037ull;
};

} // namespace

std::uint64_t structureHash(HostForm &form)
{
    return structureHash(formShapeOf(form, ShapeDetail::Structure));
}

std::uint64_t structureHash(const FormShape &shape)
{
    StructureHasher h;
    for (const ControlShape &c : shape.controls) {
        h.add(c.name);
        h.add(c.index);
        h.add(c.className);
        h.add(c.container);
    }
    return h.value();
}

std::optional<std::uint64_t> recordedStructureHash(std::string_view shapeFile)
{
    std::string_view first = shapeFile.substr(0, shapeFile.find('\n'));
    if (first.ends_with('\r'))
        first.remove_suffix(1);
    // The size is checked before the comma is looked at, and at least one character must follow
    // it.
    if (!first.starts_with(FirstLine) || first.size() <= FirstLine.size() + 1
        || first[FirstLine.size()] != ',')
        return std::nullopt;
    first.remove_prefix(FirstLine.size() + 1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), value, 16);
    if (error != std::errc() || end != first.data() + first.size())
        return std::nullopt;
    return value;
}

FormShape formShapeOf(HostForm &form, ShapeDetail detail)
{
    FormShape shape;
    std::unordered_map<std::string, size_t> byName; // a container's first control of its name
    const int count = form.controlCount();
    shape.controls.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto control = form.controlAt(i);
        if (!control)
            continue;
        HostControl &c = **control;
        ControlShape s;
        s.name = c.controlName();
        if (const auto index = c.controlIndex())
            s.index = *index;
        s.className = c.controlClass();
        s.container = c.containerName();
        // The structure alone needs no property reads, so the places keep their initial values.
        if (detail == ShapeDetail::Structure) {
            shape.controls.push_back(std::move(s));
            continue;
        }
        s.left = number(c, "Left");
        s.top = number(c, "Top");
        s.width = number(c, "Width");
        s.height = number(c, "Height");
        // A place is counted from the container; the form's corner is what
        // stays comparable when a control moves into another container.
        if (auto it = byName.find(s.container); it != byName.end()) {
            // The container's own place already counts from the form, so nesting adds up: a frame
            // at 100, a frame at 20 in it and a button at 5 in that give 125. This needs
            // containers to come before their contents; otherwise the place stays as read.
            s.left += shape.controls[it->second].left;
            s.top += shape.controls[it->second].top;
        }
        // emplace keeps an entry that is already there, so later controls of the same name do not
        // replace the first.
        byName.emplace(s.name, shape.controls.size());
        shape.controls.push_back(std::move(s));
    }
    return shape;
}

std::string writeFormShape(const FormShape &shape)
{
    std::string out(FirstLine);
    char hash[17] = {};
    const auto end = std::to_chars(hash, hash + 16, structureHash(shape), 16).ptr;
    out += ',';
    out.append(hash, end);
    out += "\r\n";
    for (const ControlShape &c : shape.controls) {
        appendField(out, c.name);
        out += ',';
        out += std::to_string(c.index);
        appendField(out, c.className);
        appendField(out, c.container);
        appendNumber(out, c.left);
        appendNumber(out, c.top);
        appendNumber(out, c.width);
        appendNumber(out, c.height);
        out += "\r\n";
    }
    return out;
}

std::optional<FormShape> readFormShape(std::string_view bytes)
{
    FormShape shape;
    bool first = true;
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (first) {
            // Only the start of the line is compared, so the hash after it is neither needed nor
            // checked.
            if (!line.starts_with(FirstLine))
                return std::nullopt;
            first = false;
            continue;
        }
        std::vector<std::string> f = fields(line);
        // Short lines, blank ones included, are skipped; fields past the eighth are ignored.
        if (f.size() < 8)
            continue;
        ControlShape c;
        c.name = f[0];
        c.index = static_cast<int>(toDouble(f[1]));
        c.className = f[2];
        c.container = f[3];
        c.left = toDouble(f[4]);
        c.top = toDouble(f[5]);
        c.width = toDouble(f[6]);
        c.height = toDouble(f[7]);
        shape.controls.push_back(std::move(c));
    }
    // Input without any line is no shape, while a first line alone is a shape without controls.
    if (first)
        return std::nullopt;
    return shape;
}

std::string formShapeFileOf(std::string_view defaultsFile)
{
    return std::string(defaultsFile) + ".shape";
}

} // namespace morvane
