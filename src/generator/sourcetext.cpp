/*
 * Cuts source text into lines and lines into words without copying: every result is a view into
 * the caller's text, which must outlive it. nextSourceWord does the scanning, and the two
 * first-word functions each run it once from position 0.
 */
#include "generator/sourcetext.h"

namespace morvane {

std::vector<std::string_view> splitSourceLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, cr - start));
        start = cr + 1;
        // "A\r\r\nB" gives "A", an empty line and "B": the second carriage return ends a line of
        // its own.
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::optional<SourceWord> nextSourceWord(std::string_view line, std::size_t &pos)
{
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ')
            ++pos;
        // A run of line feeds alone shrinks to nothing here, and the outer loop goes on to the
        // next run.
        while (start < pos && (line[start] == '\n' || line[start] == '\f'))
            ++start;
        if (start < pos)
            return SourceWord {line.substr(start, pos - start), start};
    }
    return std::nullopt;
}

std::string_view firstSourceWord(std::string_view line)
{
    std::size_t pos = 0;
    const auto word = nextSourceWord(line, pos);
    return word ? word->text : std::string_view();
}

std::string_view fromFirstSourceWord(std::string_view line)
{
    std::size_t pos = 0;
    const auto word = nextSourceWord(line, pos);
    return word ? line.substr(word->start) : std::string_view();
}

} // namespace morvane
