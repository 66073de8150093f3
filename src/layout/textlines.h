#pragma once

#include <string_view>
#include <vector>

namespace morvane {

// The lines of a text file's bytes. A line ends at CR LF, LF or a lone CR;
// a last line without its line end counts, a final line end adds no empty
// line. The views point into `bytes`.
std::vector<std::string_view> textLines(std::string_view bytes);

// Two texts alike but for the letter case of their ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace morvane
