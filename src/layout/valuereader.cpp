#include "layout/valuereader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first position from `from` holding `stop` or a line end, or `size`.
// Where SSE2 is at hand (every x86-64), sixteen bytes are tested at once:
// a value and its line end mostly lie in one such block.
size_t findStop(const char *data, size_t from, size_t size, char stop)
{
#if defined(__SSE2__)
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (size - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + from));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(block, stops),
            _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
            return from + size_t(std::countr_zero(mask));
        from += 16;
    }
#endif
    while (from < size && data[from] != stop && !isLineEnd(data[from]))
        ++from;
    return from;
}

#if defined(__SSE2__)
// One bit for each line-end byte of the 64 bytes at `block`.
std::uint64_t lineEndBitsOf(const char *block)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i));
        const __m128i ends = _mm_or_si128(
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
        bits |= std::uint64_t(unsigned(_mm_movemask_epi8(ends))) << (16 * i);
    }
    return bits;
}
#endif

// Small enough to be inlined where each value ends.
size_t pastLineEnds(const char *data, size_t pos, size_t size)
{
    while (pos < size && isLineEnd(data[pos]))
        ++pos;
    return pos;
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
    m_pos = pastLineEnds(m_bytes.data(), m_pos, m_bytes.size());
}

size_t ValueReader::findLineEnd(size_t from, size_t limit) const
{
    while (from < limit && !isLineEnd(m_bytes[from]))
        ++from;
    return from;
}

// The quote that closes a value opened just before `from`, and the end of
// the opening line. Two quotes in a row are a quote inside the value. On the
// same line any other quote closes it. A value running over a line end (a
// caption of several lines) is closed only by a quote that ends the value,
// followed by blanks and a comma or a line end; any other quote belongs to a
// later value, so the opening quote was a stray one. Each search stops at the
// next quote that is not one of a pair, so a file is scanned once over.
ValueReader::Quote ValueReader::findClosingQuote(size_t from) const
{
    const char *data = m_bytes.data();
    const size_t size = m_bytes.size();
    Quote quote {std::string_view::npos, from, false, false};
    size_t &lineEnd = quote.lineEnd;
    for (;;) {
        lineEnd = findStop(data, lineEnd, size, '"');
        if (lineEnd == size || data[lineEnd] != '"')
            break;
        if (lineEnd + 1 < size && data[lineEnd + 1] == '"') {
            quote.doubledOnLine = true;
            lineEnd += 2;
            continue;
        }
        quote.close = lineEnd;
        return quote;
    }
    for (size_t pos = lineEnd; pos < size;) {
        const void *found = std::memchr(data + pos, '"', size - pos);
        if (!found)
            break;
        const size_t at = size_t(static_cast<const char *>(found) - data);
        if (at + 1 < size && data[at + 1] == '"') {
            quote.doubledLater = true;
            pos = at + 2;
            continue;
        }
        size_t after = at + 1;
        while (after < size && isBlank(data[after]))
            ++after;
        if (after == size || data[after] == ',' || isLineEnd(data[after]))
            quote.close = at;
        break;
    }
    return quote;
}

// Inside a quoted value every quote is one of a pair: each pair becomes one
// quote, and each line end the value runs over (CR LF, LF or a lone CR) one
// LF, the line break of the control's own text. The result lies in storage of
// the reader's own, so that the caller's bytes stay as they are.
std::string_view ValueReader::unquoted(std::string_view value)
{
    std::string &text = m_unquoted.emplace_back();
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            continue;
        }
        text += c;
        if (c == '"')
            ++i;
    }
    return text;
}

std::string_view ValueReader::readValue()
{
    const size_t size = m_bytes.size();
    const char *data = m_bytes.data();
    size_t start = m_pos;
    while (start < size && isBlank(data[start]))
        ++start;

    if (start < size && data[start] == '"') {
        const Quote quote = findClosingQuote(start + 1);
        if (quote.close != std::string_view::npos) {
            const std::string_view value(data + start + 1, quote.close - start - 1);
            m_pos = quote.close + 1;
            while (m_pos < size && isBlank(data[m_pos]))
                ++m_pos;
            if (m_pos < size && data[m_pos] == ',')
                ++m_pos;
            else
                m_pos = pastLineEnds(data, m_pos, size);
            // Over a line end, a value is taken apart to read its line breaks
            // as LF; a file written with bare LF there reads as it always did.
            const bool crInside = quote.close > quote.lineEnd
                && value.find('\r', quote.lineEnd - start - 1) != std::string_view::npos;
            return quote.doubledOnLine || quote.doubledLater || crInside ? unquoted(value) : value;
        }
        // Never closed: the value is the rest of its line, so that one stray
        // quote does not swallow the records after it.
        m_pos = quote.lineEnd;
        skipLineEnds();
        const std::string_view value(data + start + 1, quote.lineEnd - start - 1);
        return quote.doubledOnLine ? unquoted(value) : value;
    }

    const size_t end = findStop(data, start, size, ',');
    size_t last = end;
    while (last > start && isBlank(data[last - 1]))
        --last;
    m_pos = end;
    if (m_pos < size && data[m_pos] == ',')
        ++m_pos;
    else
        m_pos = pastLineEnds(data, m_pos, size);
    return std::string_view(data + start, last - start);
}

bool ValueReader::readSimplePair(std::string_view &first, std::string_view &second)
{
#if defined(__SSE2__)
    constexpr size_t Window = 32;
    constexpr size_t Block = 64;
    const char *data = m_bytes.data();
    const size_t size = m_bytes.size();
    const size_t p = m_pos;
    const size_t base = p - p % Block;
    if (p >= size || size - base < 2 * Block)
        return false;
    if (base != m_blockBase) {
        m_lineEndBits[0]
            = base == m_blockBase + Block ? m_lineEndBits[1] : lineEndBitsOf(data + base);
        m_lineEndBits[1] = lineEndBitsOf(data + base + Block);
        m_blockBase = base;
    }
    // The window's line ends, from the blocks' bits: where the next line
    // starts follows from them without waiting for this line's values.
    const size_t offset = p - base;
    const auto lineEnds = std::uint32_t(
        m_lineEndBits[0] >> offset | (offset == 0 ? 0 : m_lineEndBits[1] << (Block - offset)));
    if (lineEnds == 0)
        return false;
    const auto end = size_t(std::countr_zero(lineEnds));
    const size_t next = end + size_t(std::countr_one(lineEnds >> end));

    // Bits of the bytes that end or open a value: quotes, commas, line ends;
    // which of them it is, the byte itself says.
    const char *line = data + p;
    std::uint32_t stops = lineEnds;
    for (int half = 0; half < 2; ++half) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + 16 * half));
        const __m128i others = _mm_or_si128(
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')));
        stops |= std::uint32_t(unsigned(_mm_movemask_epi8(others))) << (16 * half);
    }
    // The first stop at or after byte i of the window, or Window when none.
    auto stopFrom = [stops](size_t i) {
        const std::uint32_t rest = i < Window ? stops >> i << i : 0;
        return rest ? size_t(std::countr_zero(rest)) : Window;
    };

    size_t secondStart;
    if (line[0] == '"') {
        // Closed on its own line, nothing but text inside, the comma at once
        // (a quote inside, written as two, leaves the line to readValue()).
        const size_t close = stopFrom(1);
        if (close + 1 >= end || line[close] != '"' || line[close + 1] != ',')
            return false;
        first = std::string_view(line + 1, close - 1);
        secondStart = close + 2;
    } else {
        const size_t comma = stopFrom(0);
        if (comma == 0 || comma >= end || line[comma] != ',' || isBlank(line[0])
            || isBlank(line[comma - 1]))
            return false;
        first = std::string_view(line, comma);
        secondStart = comma + 1;
    }
    // The second value runs to the line end: no stop, no blank at either side.
    if (secondStart >= end || stopFrom(secondStart) != end || isBlank(line[secondStart])
        || isBlank(line[end - 1]))
        return false;
    second = std::string_view(line + secondStart, end - secondStart);
    m_pos = next < Window ? p + next : pastLineEnds(data, p + Window, size);
    return true;
#else
    (void)first;
    (void)second;
    return false;
#endif
}

std::string_view ValueReader::readEntry()
{
    const char *data = m_bytes.data();
    const size_t size = m_bytes.size();
    const size_t start = m_pos;
    // A line without a quote is one entry; only a quoted value runs over a line end.
    const size_t stop = findStop(data, start, size, '"');
    if (stop == size || data[stop] != '"') {
        m_pos = pastLineEnds(data, stop, size);
        return m_bytes.substr(start, stop - start);
    }
    while (m_pos < size) {
        (void)readValue();
        if (m_pos >= size || isLineEnd(data[m_pos - 1]))
            break;
    }
    size_t end = m_pos;
    while (end > start && isLineEnd(data[end - 1]))
        --end;
    return m_bytes.substr(start, end - start);
}

void ValueReader::rewindTo(std::string_view plainValue)
{
    m_pos = size_t(plainValue.data() - m_bytes.data());
}

std::string_view ValueReader::readLine()
{
    const size_t start = m_pos;
    const size_t end = findLineEnd(start, m_bytes.size());
    m_pos = end;
    skipLineEnds();
    return m_bytes.substr(start, end - start);
}

size_t lineNumberAt(std::string_view bytes, size_t offset)
{
    size_t line = 1;
    const size_t end = std::min(offset, bytes.size());
    for (size_t i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
        } else if (bytes[i] == '\r') {
            ++line;
            if (i + 1 < end && bytes[i + 1] == '\n')
                ++i;
        }
    }
    return line;
}

} // namespace morvane
