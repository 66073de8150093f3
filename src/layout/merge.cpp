#include "layout/merge.h"

namespace morvane {

namespace {

constexpr std::string_view ClosingLine = "END_CONTROL";

// One file read forward a line at a time. Reading past the end yields an
// empty line, so a truncated file never stops the merge.
class LineCursor
{
public:
    explicit LineCursor(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    std::string_view next()
    {
        if (atEnd())
            return {};
        size_t end = m_bytes.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_bytes.size();
        std::string_view line = m_bytes.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

void writeLine(std::string &out, std::string_view line)
{
    out.append(line);
    out.append("\r\n");
}

} // namespace

void mergeLayouts(std::string_view dump, std::string_view defaults, std::string &out)
{
    LineCursor d(dump);
    LineCursor f(defaults);
    int n = 0;
    bool defaultsExhausted = false;
    std::string_view e;

    while (!d.atEnd()) {
        std::string_view l = d.next();
        if (!l.starts_with("BEGIN") || defaultsExhausted) {
            // The header line, and everything once the defaults have run out.
            if (n == 0 || defaultsExhausted) {
                writeLine(out, l);
                n = 1;
            }
            continue;
        }

        const std::string_view opening = l;
        std::string_view name, tag, index;
        n = 1;
        bool recordStarted = false;

        // Find this control's opening line further on in the defaults.
        bool found = false;
        while (!found) {
            e = f.next();
            if (f.atEnd()) {
                defaultsExhausted = true;
                writeLine(out, opening);
                break;
            }
            found = e.starts_with("BEGIN") && e == opening;
        }
        if (!found)
            continue;

        // Both records advance line by line; the defaults side waits on its
        // closing line when its record is the shorter. Only the exact closing
        // line ends a record, so a control named ENDDATE keeps its changes.
        while (!d.atEnd()) {
            l = d.next();
            if (e != ClosingLine)
                e = f.next();
            ++n;
            if (n == 2)
                name = l;
            else if (n == 3)
                tag = l;
            else if (n == 4)
                index = l;
            if (l == ClosingLine) {
                if (recordStarted)
                    writeLine(out, l);
                break;
            }
            if (l == e) {
                // A record started at its tag line keeps the Index line after
                // it: the reader finds an array element by that line.
                if (recordStarted && n == 4 && l.ends_with(",Index"))
                    writeLine(out, l);
                continue;
            }
            if (!recordStarted) {
                recordStarted = true;
                writeLine(out, opening);
                if (n > 2)
                    writeLine(out, name);
                if (n > 3)
                    writeLine(out, tag);
                if (n > 4)
                    writeLine(out, index);
            }
            writeLine(out, l);
        }
    }
}

} // namespace morvane
