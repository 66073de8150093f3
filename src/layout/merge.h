#pragma once

#include <string>
#include <string_view>

namespace morvane {

// Merges a full dump with the defaults file into a difference file: the
// header line, then for each control whose record differs from its defaults
// record a shortened record (opening, the held name, tag and index lines
// before the first difference, the differing lines, the closing line).
// Controls not found in the defaults make their record and every later one
// complete. Lines end at LF (a CR before it is dropped); output lines end
// with CR LF and are appended to `out`.
void mergeLayouts(std::string_view dump, std::string_view defaults, std::string &out);

} // namespace morvane
