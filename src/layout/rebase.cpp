#include "layout/rebase.h"

#include "hostmodel/translation.h"

#include "layout/merge.h"
#include "layout/valuetext.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace morvane {

namespace {

constexpr std::string_view RecordClosingLine = "END_CONTROL";
constexpr size_t npos = std::string_view::npos;

struct RecordLine
{
    std::string_view text; // in its file's bytes, or in the re-basing's own store
    int number = 0; // in its file, from 1
};

// One control record: its lines from the opening to the closing line.
struct LayoutRecord
{
    std::vector<RecordLine> lines;
    std::string key; // the opening line and, for an element, the index line

    std::string_view opening() const { return lines[0].text; }
    std::string_view name() const
    {
        std::string_view o = opening();
        o.remove_prefix(std::min<size_t>(o.size(), 6)); // "BEGIN "
        return o;
    }
    std::string_view indexLine() const
    {
        return lines.size() > 3 && lines[3].text.ends_with(",Index") ? lines[3].text
                                                                     : std::string_view();
    }
    int index() const
    {
        const std::string_view i = indexLine();
        return i.empty() ? -1 : static_cast<int>(numberOf(i.substr(0, i.rfind(','))));
    }
    bool created() const
    {
        return lines.size() > 2 && lines[2].text.find(",create.") != std::string::npos;
    }
};

struct ParsedLayout
{
    std::optional<RecordLine> header;
    std::vector<LayoutRecord> records;
};

ParsedLayout parse(std::string_view bytes)
{
    ParsedLayout file;
    int number = 0;
    LayoutRecord *open = nullptr;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (text.ends_with('\r'))
            text.remove_suffix(1);
        ++number;
        if (open) {
            open->lines.push_back({text, number});
            if (text == RecordClosingLine)
                open = nullptr;
        } else if (text.starts_with("BEGIN")) {
            file.records.push_back({{{text, number}}, {}});
            open = &file.records.back();
        } else if (number == 1) {
            file.header = RecordLine {text, number};
        }
    }
    for (LayoutRecord &r : file.records)
        r.key = std::string(r.opening()) + '\n' + std::string(r.indexLine());
    return file;
}

std::string_view labelOf(std::string_view line)
{
    const size_t comma = line.rfind(',');
    return comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
}

std::string_view valueOf(std::string_view line)
{
    const size_t comma = line.rfind(',');
    std::string_view v = comma == std::string_view::npos ? line : line.substr(0, comma);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}

// The property lines of a record by label; a label written twice (a second
// DataSource line) keeps its lines in order.
class RecordProperties
{
public:
    explicit RecordProperties(const LayoutRecord &record)
    {
        for (size_t i = 2; i < record.lines.size(); ++i) {
            const std::string_view label = labelOf(record.lines[i].text);
            if (!label.empty())
                m_lines[label].push_back(i);
        }
    }
    // The line's position in its record; npos when it has none.
    size_t find(std::string_view label, size_t occurrence) const
    {
        auto it = m_lines.find(label);
        if (it == m_lines.end() || occurrence >= it->second.size())
            return std::string_view::npos;
        return it->second[occurrence];
    }

private:
    std::unordered_map<std::string_view, std::vector<size_t>> m_lines;
};

// The labels a record reports, which tell its control's kind when the
// shapes do not.
std::string labelSignature(const LayoutRecord &record)
{
    std::string s;
    for (size_t i = 2; i < record.lines.size(); ++i) {
        s += labelOf(record.lines[i].text);
        s += ',';
    }
    return s;
}

// The raw fields of a header line, quotes kept, so that a kept field is
// written back exactly as it stood.
std::vector<std::string_view> headerFields(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '"')
            quoted = !quoted;
        else if (i == line.size() || (line[i] == ',' && !quoted)) {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string describe(const LayoutRecord &r)
{
    const int index = r.index();
    std::string name(r.name());
    return index < 0 ? name : name + "(" + std::to_string(index) + ")";
}

class Rebase
{
public:
    explicit Rebase(const RebaseInput &input)
        : m_in(input)
        , m_old(parse(input.oldDefaults))
        , m_new(parse(input.newDefaults))
        , m_layout(parse(input.layout))
    {
        for (size_t i = 0; i < m_old.records.size(); ++i)
            m_oldByKey.emplace(m_old.records[i].key, i);
        for (size_t i = 0; i < m_new.records.size(); ++i)
            m_newByKey.emplace(m_new.records[i].key, i);
    }

    RebaseResult run()
    {
        std::string dump;
        readFormSize();
        rebaseHeader(dump);
        std::vector<const LayoutRecord *> created;
        std::vector<const LayoutRecord *> waiting;
        for (const LayoutRecord &record : m_layout.records) {
            if (record.created())
                created.push_back(&record);
            else if (!oldRecord(record) && !newRecord(record))
                // A control neither version was built with: one the
                // application makes once the form is up, whose record waits
                // for it as it stands.
                waiting.push_back(&record);
            else
                rebaseRecord(record);
        }
        for (const LayoutRecord &record : m_new.records)
            appendRecord(dump, record);
        for (const auto *records : {&created, &waiting})
            for (const LayoutRecord *record : *records)
                appendRecord(dump, *record);
        RebaseResult result;
        mergeLayouts(dump, m_in.newDefaults, result.layout);
        std::stable_sort(m_notes.begin(), m_notes.end(),
            [](const RebaseNote &a, const RebaseNote &b) { return a.line < b.line; });
        result.notes = std::move(m_notes);
        return result;
    }

private:
    static void appendRecord(std::string &dump, const LayoutRecord &record)
    {
        for (const RecordLine &line : record.lines) {
            dump += line.text;
            dump += "\r\n";
        }
    }

    void note(int line, std::string text) { m_notes.push_back({line, std::move(text)}); }

    void rebaseHeader(std::string &dump)
    {
        if (!m_new.header)
            return;
        if (!m_layout.header || !m_old.header) {
            dump += m_new.header->text;
            dump += "\r\n";
            return;
        }
        const auto mine = headerFields(m_layout.header->text);
        const auto old = headerFields(m_old.header->text);
        const auto now = headerFields(m_new.header->text);
        std::string line;
        for (size_t i = 0; i < now.size(); ++i) {
            std::string_view field = now[i];
            if (i < mine.size() && i < old.size() && mine[i] != old[i] && mine[i] != now[i]) {
                if (old[i] != now[i])
                    note(m_layout.header->number,
                        fillText(shownText("morvane::Rebase",
                                     "The form's value %1 was changed in the new version of the "
                                     "form too; yours is kept"),
                            {std::to_string(i + 1)}));
                field = mine[i];
            }
            if (i)
                line += ',';
            line += field;
        }
        dump += line + "\r\n";
    }

    void readFormSize()
    {
        if (!m_new.header)
            return;
        const auto fields = headerFields(m_new.header->text);
        if (fields.size() > 11) {
            m_formHeight = numberOf(fields[10]);
            m_formWidth = numberOf(fields[11]);
        }
    }

    const LayoutRecord *oldRecord(const LayoutRecord &r) const
    {
        auto it = m_oldByKey.find(r.key);
        return it == m_oldByKey.end() ? nullptr : &m_old.records[it->second];
    }

    LayoutRecord *newRecord(const LayoutRecord &r)
    {
        auto it = m_newByKey.find(r.key);
        return it == m_newByKey.end() ? nullptr : &m_new.records[it->second];
    }

    const ControlShape *shapeOf(const FormShape *shape, const LayoutRecord &r) const
    {
        return shape ? shape->find(r.name(), r.index()) : nullptr;
    }

    bool sameKind(const LayoutRecord &before, const LayoutRecord &after) const
    {
        const ControlShape *a = shapeOf(m_in.oldShape, before);
        const ControlShape *b = shapeOf(m_in.newShape, after);
        if (a && b && !a->className.empty() && !b->className.empty())
            return a->className == b->className && a->container == b->container;
        return labelSignature(before) == labelSignature(after);
    }

    // The one control of the new form that took the vanished one's place:
    // new in this version, of its kind, in its container, and (when several
    // are) at its place.
    LayoutRecord *renamedTo(const LayoutRecord &vanished)
    {
        std::vector<LayoutRecord *> candidates;
        for (LayoutRecord &r : m_new.records) {
            if (!m_oldByKey.contains(r.key) && !m_takenAsRenamed.contains(r.key)
                && sameKind(vanished, r))
                candidates.push_back(&r);
        }
        if (candidates.size() > 1) {
            const RecordProperties before(vanished);
            std::erase_if(candidates, [&](LayoutRecord *r) {
                const RecordProperties after(*r);
                for (std::string_view label : {"Left", "Top"}) {
                    const size_t a = before.find(label, 0);
                    const size_t b = after.find(label, 0);
                    if (a == npos || b == npos || vanished.lines[a].text != r->lines[b].text)
                        return true;
                }
                return false;
            });
        }
        if (candidates.size() != 1)
            return nullptr;
        m_takenAsRenamed.insert(candidates.front()->key);
        return candidates.front();
    }

    // A place counted from the control's old container, counted from its new
    // one; none when it would not lie inside it.
    std::optional<double> translated(const LayoutRecord &old, const LayoutRecord &now,
        std::string_view label, std::string_view value)
    {
        const ControlShape *before = shapeOf(m_in.oldShape, old);
        const ControlShape *after = shapeOf(m_in.newShape, now);
        const bool horizontal = label == "Left";
        auto corner = [&](const FormShape *shape, const std::string &name) -> double {
            const ControlShape *c = shape && !name.empty() ? shape->find(name, -1) : nullptr;
            return c ? (horizontal ? c->left : c->top) : 0;
        };
        const double place = numberOf(value) + corner(m_in.oldShape, before->container)
            - corner(m_in.newShape, after->container);
        const ControlShape *box
            = after->container.empty() ? nullptr : m_in.newShape->find(after->container, -1);
        const double extent = horizontal ? after->width : after->height;
        const double room = box ? (horizontal ? box->width : box->height)
                                : (horizontal ? m_formWidth : m_formHeight);
        if (place < 0 || (room > 0 && place + extent > room))
            return std::nullopt;
        return place;
    }

    bool containerChanged(const LayoutRecord &before, const LayoutRecord &after) const
    {
        const ControlShape *a = shapeOf(m_in.oldShape, before);
        const ControlShape *b = shapeOf(m_in.newShape, after);
        return a && b && a->container != b->container;
    }

    void rebaseRecord(const LayoutRecord &mine)
    {
        const LayoutRecord *old = oldRecord(mine);
        LayoutRecord *now = newRecord(mine);
        const std::string who = describe(mine);
        if (!now && old) {
            now = renamedTo(*old);
            if (now)
                note(mine.lines[0].number,
                    fillText(shownText("morvane::Rebase",
                                 "%1 is taken as renamed to %2; its changes follow it"),
                        {who, describe(*now)}));
        }
        const std::optional<RecordProperties> before
            = old ? std::optional<RecordProperties>(*old) : std::nullopt;
        const std::optional<RecordProperties> after
            = now ? std::optional<RecordProperties>(*now) : std::nullopt;
        const bool moved = old && now && !m_in.placesAreCurrent && containerChanged(*old, *now);
        std::unordered_map<std::string, size_t> seen;
        for (size_t i = 2; i < mine.lines.size(); ++i) {
            const RecordLine &line = mine.lines[i];
            const std::string_view label = labelOf(line.text);
            if (line.text == RecordClosingLine || label.empty() || label == "Index")
                continue;
            const size_t occurrence = seen[std::string(label)]++;
            const size_t o = before ? before->find(label, occurrence) : npos;
            if (o != npos && old->lines[o].text == line.text)
                continue; // not the user's: the form's own value of the old version
            if (!now) {
                note(line.number,
                    fillText(shownText("morvane::Rebase",
                                 "%1 is no longer on the form: %2 is not applied"),
                        {who, label}));
                continue;
            }
            const size_t n = after->find(label, occurrence);
            if (n == npos && (old == nullptr || o != npos)) {
                note(line.number,
                    fillText(shownText("morvane::Rebase", "%1 has no %2 any more: not applied"),
                        {who, label}));
                continue;
            }
            if (n == npos) {
                // A label neither version writes for the form as built (an
                // edited Text, which is written only with its mark) stays.
                now->lines.insert(now->lines.end() - (now->lines.back().text == RecordClosingLine),
                    {line.text, line.number});
                continue;
            }
            const bool isPlace = moved && (label == "Left" || label == "Top");
            if (line.text == now->lines[n].text && !isPlace) {
                // The new version took the user's value as its own.
                if (m_in.noteNowDefault)
                    note(line.number,
                        fillText(shownText(
                                     "morvane::Rebase", "%1 of %2 now equals the form's own value"),
                            {label, who}));
                continue;
            }
            std::string value(line.text);
            bool noted = false;
            if (isPlace) {
                const auto place = translated(*old, *now, label, valueOf(line.text));
                if (!place) {
                    note(line.number,
                        fillText(shownText("morvane::Rebase",
                                     "%1 now sits in another container, where its %2 lies "
                                     "outside: not applied"),
                            {who, label}));
                    continue;
                }
                value = "\"" + valueText(PropertyValue::integer(static_cast<long long>(*place)))
                    + "\"," + std::string(label);
                note(line.number,
                    fillText(shownText("morvane::Rebase",
                                 "%1 now sits in another container: its %2 is counted from there"),
                        {who, label}));
                noted = true;
            }
            std::string_view &target = now->lines[n].text;
            if (value == target)
                continue; // the new version took the user's value as its own
            if (!noted && o != npos && old->lines[o].text != target)
                note(line.number,
                    fillText(shownText("morvane::Rebase",
                                 "%1 of %2 was changed in the new version of the form too; yours "
                                 "is kept"),
                        {label, who}));
            target = own(std::move(value));
        }
    }

    // A line the re-basing wrote, kept for as long as the records point at it.
    std::string_view own(std::string line) { return m_owned.emplace_back(std::move(line)); }

    const RebaseInput &m_in;
    std::deque<std::string> m_owned;
    ParsedLayout m_old;
    ParsedLayout m_new;
    ParsedLayout m_layout;
    std::unordered_map<std::string, size_t> m_oldByKey;
    std::unordered_map<std::string, size_t> m_newByKey;
    std::unordered_set<std::string> m_takenAsRenamed;
    std::vector<RebaseNote> m_notes;
    double m_formWidth = 0;
    double m_formHeight = 0;
};

} // namespace

RebaseResult rebaseLayout(const RebaseInput &input)
{
    return Rebase(input).run();
}

} // namespace morvane
