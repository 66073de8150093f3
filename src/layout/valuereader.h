#pragma once

#include <string>
#include <string_view>

namespace morvane {

// Reads a layout file one comma-separated value at a time, as the reader
// takes them. The bytes stay owned by the caller. Lines end at LF, with an
// optional CR before it; a NUL or any other byte is ordinary text.
class ValueReader
{
public:
    explicit ValueReader(std::string_view bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The next value: a quoted value runs to the next double quote (quotes
    // dropped, blanks and one comma after it skipped); any other value runs
    // to the next comma or line end, trimmed of blanks. At the end: empty.
    std::string_view readValue();
    // The rest of the current line, without its line end.
    std::string_view readLine();

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

} // namespace morvane
