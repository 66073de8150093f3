#pragma once

#include <string>
#include <string_view>

namespace morvane {

// Merges a full dump with the defaults file into a difference file: the
// header line, then for each control whose record differs from its defaults
// record a shortened record (opening, the held name, tag and index lines
// before the first difference, the differing lines, the closing line).
// Records are matched by control (opening line and, for an array element,
// index line), so a control the defaults do not hold keeps its whole record
// and the records after it are compared with their own defaults as usual.
// Lines end at LF (a CR before it is dropped); a quoted value with line
// breaks is one line, kept whole or not at all, and its breaks compare alike
// whichever line ends a file uses. Output lines end with CR LF and are
// appended to `out`.
void mergeLayouts(std::string_view dump, std::string_view defaults, std::string &out);

// Keeps of a difference file (mergeLayouts' output) the lines that differ
// from the line of the same label in their control's defaults record, so
// that a record whose lines stopped pairing with its defaults line for line
// (a line the defaults do not have) keeps only what changed. The header, and
// a record the defaults do not hold, stay whole; a record left with no change
// goes. Appended to `out`.
void keepChangedByLabel(std::string_view difference, std::string_view defaults, std::string &out);

} // namespace morvane
