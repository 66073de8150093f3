#include "layout/valuereader.h"

#include <cstring>

namespace morvane {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

ValueReader::ValueReader(std::string_view bytes)
    : m_bytes(bytes)
{
    skipLineEnds();
}

// Empty lines carry no values: passing over them keeps the pairs of a record
// aligned in a hand-edited file and makes atEnd() true after the last value.
void ValueReader::skipLineEnds()
{
    while (m_pos < m_bytes.size() && isLineEnd(m_bytes[m_pos]))
        ++m_pos;
}

std::string_view ValueReader::readValue()
{
    const size_t size = m_bytes.size();
    const char *data = m_bytes.data();
    size_t start = m_pos;
    while (start < size && isBlank(data[start]))
        ++start;

    if (start < size && data[start] == '"') {
        const void *close = std::memchr(data + start + 1, '"', size - start - 1);
        if (close) {
            const size_t end = size_t(static_cast<const char *>(close) - data);
            const std::string_view value(data + start + 1, end - start - 1);
            m_pos = end + 1;
            while (m_pos < size && isBlank(data[m_pos]))
                ++m_pos;
            if (m_pos < size && data[m_pos] == ',')
                ++m_pos;
            else
                skipLineEnds();
            return value;
        }
        // Never closed: the value is the rest of its line, so that one stray
        // quote does not swallow the records after it.
        ++start;
        size_t end = start;
        while (end < size && !isLineEnd(data[end]))
            ++end;
        m_pos = end;
        skipLineEnds();
        return std::string_view(data + start, end - start);
    }

    size_t end = start;
    while (end < size && data[end] != ',' && !isLineEnd(data[end]))
        ++end;
    size_t last = end;
    while (last > start && isBlank(data[last - 1]))
        --last;
    m_pos = end;
    if (m_pos < size && data[m_pos] == ',')
        ++m_pos;
    else
        skipLineEnds();
    return std::string_view(data + start, last - start);
}

std::string_view ValueReader::readLine()
{
    const size_t start = m_pos;
    size_t end = start;
    while (end < m_bytes.size() && !isLineEnd(m_bytes[end]))
        ++end;
    m_pos = end;
    skipLineEnds();
    return m_bytes.substr(start, end - start);
}

} // namespace morvane
