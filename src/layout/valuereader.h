#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace morvane {

// Reads a layout file one comma-separated value at a time, as the reader
// takes them. The bytes stay owned by the caller. A line ends at LF, at CR LF
// or at a lone CR; empty lines are passed over. A NUL or any other byte is
// ordinary text.
class ValueReader
{
public:
    explicit ValueReader(std::string_view bytes);

    // True when nothing but line ends is left.
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The next value: a quoted value runs to the next double quote that is
    // not one of two in a row (quotes dropped, two in a row read as one,
    // blanks and one comma or line end after it skipped), across line ends
    // only to a quote that ends the value, each line end inside read as LF; a
    // quote that is never closed ends at its line end. Any other value runs to
    // the next comma or line end, trimmed of blanks. At the end: empty. A
    // value that held two quotes in a row or a CR lies in the reader's own
    // storage, valid as long as the reader.
    std::string_view readValue();
    // The two values of a line "first,second" in their plainest form: the
    // first quoted or plain, the second plain, no blank around either, the
    // line and its end within the next 32 bytes. Such lines make most of a
    // layout file and are taken in one pass; any other line, and maybe one
    // among the last 128 bytes of the file, reads nothing and gives false,
    // for readValue() to take. Either way the values are those readValue() gives.
    bool readSimplePair(std::string_view &first, std::string_view &second);
    // Goes back to the start of a plain value that was read, to read it again.
    void rewindTo(std::string_view plainValue);
    // The rest of the current line, without its line end.
    std::string_view readLine();
    // The rest of the current line and of the lines a quoted value on it runs
    // over, as readValue() reads them, without the last line end: one
    // "value,label" entry of a record, also when its value holds line breaks.
    std::string_view readEntry();
    // Where the next value starts its search: the start of its line when the
    // last value ended one.
    size_t position() const { return m_pos; }

private:
    void skipLineEnds();
    struct Quote
    {
        size_t close; // npos when the value is never closed
        size_t lineEnd; // end of the line the value opened on
        bool doubledOnLine; // two quotes in a row before lineEnd
        bool doubledLater; // two quotes in a row after lineEnd, before close
    };
    size_t findLineEnd(size_t from, size_t limit) const;
    Quote findClosingQuote(size_t from) const;
    std::string_view unquoted(std::string_view value);

    std::string_view m_bytes;
    size_t m_pos = 0;
    // Line-end bits of two 64-byte blocks of the file from m_blockBase, kept
    // for the pair reading: where the next line starts comes from these
    // alone, so it is known before this line's values are.
    size_t m_blockBase = std::string_view::npos;
    std::uint64_t m_lineEndBits[2] = {0, 0};
    std::deque<std::string> m_unquoted; // values that held doubled quotes
};

// The number of the line, counted from 1, that holds byte `offset` of a
// layout file, with lines ending as ValueReader takes them (LF, CR LF or a
// lone CR; empty lines count).
size_t lineNumberAt(std::string_view bytes, size_t offset);

} // namespace morvane
