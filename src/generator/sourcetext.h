#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// Splits file bytes into lines the way the source generator reads them: a line
// ends at its carriage return, a line feed right after it is consumed, and a
// lone line feed stays inside the line. Text after the last carriage return is
// a line when it is not empty.
std::vector<std::string_view> splitSourceLines(std::string_view text);

// One word of a line: a run of characters other than the blank, with line
// feeds and form feeds taken off its start. `start` is where `text` begins.
struct SourceWord
{
    std::string_view text;
    std::size_t start = 0;
};

// The next non-empty word at or after `pos`, moving `pos` past it; nothing when
// no word is left on the line.
std::optional<SourceWord> nextSourceWord(std::string_view line, std::size_t &pos);

// The first word of a line; empty when the line has none.
std::string_view firstSourceWord(std::string_view line);

// The line from its first word to its end; empty when the line has no word.
std::string_view fromFirstSourceWord(std::string_view line);

} // namespace morvane
