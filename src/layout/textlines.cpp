/*
 * Splits text into lines without copying and compares texts regardless of letter case.
 */
#include "layout/textlines.h"

#include <algorithm>
#include <cctype>

namespace morvane {

std::vector<std::string_view> textLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        // Steps onto the LF of a CR LF, so "a\r\nb" gives two lines, not an empty third.
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return lines;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace morvane
