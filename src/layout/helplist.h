#pragma once

#include "hostmodel/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

class FileLayer;
class HostControl;

// A help list file as the library takes it in: whole lines only, at most
// settings().helpListMaxLines lines and settings().helpListMaxBytes bytes, so
// that no list can exhaust the host. `cut` tells that the file holds more.
struct HelpListBytes
{
    std::string bytes;
    bool cut = false;
};

// Reads the help list `path` (a regular file only, as FileLayer::readFile)
// within the bounds; a huge file is never read whole.
Result<HelpListBytes> readHelpListFile(const std::filesystem::path &path, FileLayer &files);

// Cuts `list` to the bounds, after its last whole line that fits; sets
// list.cut when anything was cut. `moreFollows` tells that the bytes are
// only the start of the file.
void boundHelpList(HelpListBytes &list, bool moreFollows);

// Appends each line of a help list to the control; a last line without its
// line end counts, a final line end adds no empty line. No more lines than
// the settings' bound are added, whatever the source gave.
void addHelpListLines(HostControl &control, std::string_view bytes);

} // namespace morvane
