#include "layout/merge.h"

#include "layout/valuereader.h"

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace morvane {

namespace {

constexpr std::string_view ClosingLine = "END_CONTROL";

// One file read forward a line at a time, a quoted value with line breaks
// and the lines it runs over counting as one, so that a value is kept whole
// or not at all. Reading past the end yields an empty line, so a truncated
// file never stops the merge.
class LineCursor
{
public:
    explicit LineCursor(std::string_view bytes, size_t pos = 0)
        : m_bytes(bytes)
        , m_pos(pos)
    {
    }

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    size_t pos() const { return m_pos; }
    std::string_view next()
    {
        if (atEnd())
            return {};
        size_t end = m_bytes.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_bytes.size();
        std::string_view line = m_bytes.substr(m_pos, end - m_pos);
        if (line.find('"') != std::string_view::npos) {
            // Only a quoted value runs over a line end: as the reader takes it.
            ValueReader reader(m_bytes.substr(m_pos));
            const std::string_view entry = reader.readEntry();
            if (entry.size() > line.size()) {
                m_pos += reader.position();
                return entry;
            }
        }
        m_pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

// Lines compared as the reader reads them: the line breaks inside a value
// are alike whether a file ends them with CR LF, LF or CR.
bool sameEntry(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    size_t i = 0;
    size_t j = 0;
    auto pastBreak = [](std::string_view s, size_t &k) {
        if (s[k] != '\r' && s[k] != '\n')
            return false;
        k += s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n' ? 2 : 1;
        return true;
    };
    while (i < a.size() && j < b.size()) {
        const bool breakA = pastBreak(a, i);
        const bool breakB = pastBreak(b, j);
        if (breakA != breakB)
            return false;
        if (!breakA) {
            if (a[i] != b[j])
                return false;
            ++i;
            ++j;
        }
    }
    return i == a.size() && j == b.size();
}

void writeLine(std::string &out, std::string_view line)
{
    out.append(line);
    out.append("\r\n");
}

// The fourth line of a record is its index line for an element of a control
// array; with the opening line it tells the element apart from the others.
std::string_view indexLine(std::string_view fourth)
{
    return fourth.ends_with(",Index") ? fourth : std::string_view();
}

struct RecordKey
{
    std::string_view opening;
    std::string_view index;
    bool operator==(const RecordKey &) const = default;
};

struct RecordKeyHash
{
    size_t operator()(const RecordKey &k) const
    {
        const std::hash<std::string_view> h;
        return h(k.opening) * 31 + h(k.index);
    }
};

// The records of the defaults, each found by its control. A save's dump
// normally lists the controls in the defaults' order, so the next record in
// file order is tried first; the index by key is built only when that fails.
class DefaultRecords
{
public:
    explicit DefaultRecords(std::string_view defaults)
        : m_bytes(defaults)
    {
        LineCursor f(defaults);
        f.next(); // the header line
        while (!f.atEnd()) {
            std::string_view line = f.next();
            if (!line.starts_with("BEGIN"))
                continue;
            Record r {{line, {}}, f.pos()};
            for (int n = 2; !f.atEnd() && line != ClosingLine; ++n) {
                line = f.next();
                if (n == 4)
                    r.key.index = indexLine(line);
            }
            m_records.push_back(r);
        }
    }

    // The body of the control's defaults record, taken so that a second dump
    // record of the same key meets the next one; none when the defaults hold
    // no record of that control.
    std::optional<LineCursor> take(const RecordKey &key)
    {
        size_t at = m_next;
        if (at >= m_records.size() || m_records[at].taken || !(m_records[at].key == key)) {
            std::optional<size_t> found = lookUp(key);
            if (!found)
                return std::nullopt;
            at = *found;
        }
        m_records[at].taken = true;
        m_next = at + 1;
        return LineCursor(m_bytes, m_records[at].body);
    }

private:
    struct Record
    {
        RecordKey key;
        size_t body; // the offset of the line after the opening
        bool taken = false;
    };
    struct Occurrences
    {
        std::vector<size_t> records; // in file order
        size_t firstFree = 0;
    };

    std::optional<size_t> lookUp(const RecordKey &key)
    {
        if (m_byKey.empty()) {
            for (size_t i = 0; i < m_records.size(); ++i)
                m_byKey[m_records[i].key].records.push_back(i);
        }
        auto it = m_byKey.find(key);
        if (it == m_byKey.end())
            return std::nullopt;
        Occurrences &o = it->second;
        while (o.firstFree < o.records.size() && m_records[o.records[o.firstFree]].taken)
            ++o.firstFree;
        if (o.firstFree == o.records.size())
            return std::nullopt;
        return o.records[o.firstFree];
    }

    std::string_view m_bytes;
    std::vector<Record> m_records;
    std::unordered_map<RecordKey, Occurrences, RecordKeyHash> m_byKey;
    size_t m_next = 0;
};

// The lines of one dump record after its opening: the name, tag and index
// lines are read ahead for the record's key, the rest as they come.
class DumpRecord
{
public:
    DumpRecord(std::string_view opening, LineCursor &d)
        : m_dump(d)
    {
        m_head[0] = opening;
        while (m_headSize < m_head.size() && !d.atEnd() && !m_ended) {
            const std::string_view line = d.next();
            m_head[m_headSize++] = line;
            m_ended = line == ClosingLine;
        }
    }

    RecordKey key() const { return {m_head[0], indexLine(m_headSize > 3 ? m_head[3] : "")}; }
    std::string_view line(size_t n) const { return m_head[n]; }

    // The next line after the opening, or false once the closing line or the
    // end of the dump was passed.
    bool next(std::string_view &line)
    {
        if (m_read < m_headSize) {
            line = m_head[m_read++];
            return true;
        }
        if (m_ended || m_dump.atEnd())
            return false;
        line = m_dump.next();
        m_ended = line == ClosingLine;
        return true;
    }

private:
    LineCursor &m_dump;
    std::array<std::string_view, 4> m_head;
    size_t m_headSize = 1;
    size_t m_read = 1;
    bool m_ended = false;
};

// Writes the lines of the record that differ from its defaults record, with
// the opening, name, tag and index lines before the first of them.
void writeDifference(DumpRecord &record, LineCursor defaults, std::string &out)
{
    bool recordStarted = false;
    std::string_view e; // the defaults' line beside the dump's
    std::string_view l;
    for (size_t n = 1; record.next(l); ++n) {
        // The defaults side waits on its closing line when its record is the
        // shorter. Only the exact closing line ends a record, so a control
        // named ENDDATE keeps its changes.
        if (e != ClosingLine)
            e = defaults.next();
        if (l == ClosingLine) {
            if (recordStarted)
                writeLine(out, l);
            return;
        }
        if (sameEntry(l, e)) {
            // A record started at its tag line keeps the Index line after
            // it: the reader finds an array element by that line.
            if (recordStarted && n == 3 && l.ends_with(",Index"))
                writeLine(out, l);
            continue;
        }
        if (!recordStarted) {
            recordStarted = true;
            // The fourth line is context only when it is the index line; any
            // other line there is a default value, which the file must not pin.
            for (size_t before = 0; before < n && before < 4; ++before) {
                if (before < 3 || record.line(before).ends_with(",Index"))
                    writeLine(out, record.line(before));
            }
        }
        writeLine(out, l);
    }
}

} // namespace

namespace {

// Walks a file of records beside the defaults: its header line is written,
// anything else outside a record dropped, and each record handed over with
// its control's defaults record (none where the defaults hold none).
template <typename OnRecord>
void eachRecord(
    std::string_view bytes, std::string_view defaults, std::string &out, OnRecord onRecord)
{
    LineCursor d(bytes);
    DefaultRecords records(defaults);
    bool first = true;
    while (!d.atEnd()) {
        const std::string_view line = d.next();
        if (!line.starts_with("BEGIN")) {
            if (first)
                writeLine(out, line);
            first = false;
            continue;
        }
        first = false;
        DumpRecord record(line, d);
        onRecord(line, record, records.take(record.key()));
    }
}

} // namespace

void mergeLayouts(std::string_view dump, std::string_view defaults, std::string &out)
{
    eachRecord(dump, defaults, out,
        [&](std::string_view opening, DumpRecord &record, std::optional<LineCursor> own) {
            if (own) {
                writeDifference(record, *own, out);
                return;
            }
            // A control the defaults do not hold (created at run time, or new
            // in this version of the form) keeps its whole record.
            writeLine(out, opening);
            for (std::string_view l; record.next(l);)
                writeLine(out, l);
        });
}

namespace {

// The label of a record's line: what follows its last comma (labels hold none).
std::string_view labelOf(std::string_view line)
{
    const size_t comma = line.rfind(',');
    return comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
}

} // namespace

void keepChangedByLabel(std::string_view difference, std::string_view defaults, std::string &out)
{
    eachRecord(difference, defaults, out,
        [&](std::string_view line, DumpRecord &record, std::optional<LineCursor> own) {
            std::vector<std::string_view> lines;
            for (std::string_view l; record.next(l) && l != ClosingLine;)
                lines.push_back(l);
            if (!own) {
                writeLine(out, line);
                for (std::string_view l : lines)
                    writeLine(out, l);
                writeLine(out, ClosingLine);
                return;
            }
            // The defaults' lines by label, a label written twice (DataSource) in order.
            std::vector<std::string_view> body;
            for (std::string_view e = own->next(); !own->atEnd() && e != ClosingLine;
                 e = own->next())
                body.push_back(e);
            std::unordered_map<std::string_view, std::vector<std::string_view>> byLabel;
            for (size_t i = 1; i < body.size(); ++i)
                byLabel[labelOf(body[i])].push_back(body[i]);
            std::unordered_map<std::string_view, size_t> seen;
            // The name, tag and index lines are context; the tag is a change too.
            const size_t context = lines.size() > 2 && lines[2].ends_with(",Index") ? 3 : 2;
            bool changed = lines.size() > 1 && (body.size() < 2 || !sameEntry(lines[1], body[1]));
            std::vector<std::string_view> kept;
            for (size_t i = context; i < lines.size(); ++i) {
                const std::string_view label = labelOf(lines[i]);
                const auto &defaultsOf = byLabel[label];
                const size_t n = seen[label]++;
                if (n < defaultsOf.size() && sameEntry(lines[i], defaultsOf[n]))
                    continue;
                kept.push_back(lines[i]);
            }
            if (!changed && kept.empty())
                return;
            writeLine(out, line);
            for (size_t i = 0; i < context && i < lines.size(); ++i)
                writeLine(out, lines[i]);
            for (std::string_view l : kept)
                writeLine(out, l);
            writeLine(out, ClosingLine);
        });
}

} // namespace morvane
