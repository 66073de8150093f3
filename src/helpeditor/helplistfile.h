#pragma once

#include "hostmodel/hostform.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class FileLayer;

// The help list file behind a combo box: one list entry per line, lines
// ended by CR LF. Texts are bytes in the file encoding.

// The file a control's Tag names: the text after a leading "*", else the
// control's name followed by ".TXT"; in both cases cut before the first ","
// and then before the first "%" (the markers other commands keep there).
std::string helpListFileName(std::string_view tag, std::string_view controlName);

// The Tag that names `fileName` after a save: "*" and the name, followed by
// the old Tag's part from its first "," on (its other markers), if any.
std::string helpListTag(std::string_view oldTag, std::string_view fileName);

// A help list as the editor opens it: its lines, each as its bytes stand in
// the file (so that the lines a user leaves alone are written back byte for
// byte), within the settings' bounds; `cut` tells that the file holds more.
struct OpenedHelpList
{
    std::vector<std::string> lines;
    bool cut = false;
};
// Fails with the file layer's error: 53 "File not found" for a missing file,
// another number for one that is there but cannot be read.
Result<OpenedHelpList> openHelpList(const std::filesystem::path &file, FileLayer &files);

// The file's lines joined by CR LF, without a break after the last line;
// nothing for a missing, unreadable or empty file.
std::optional<std::string> loadHelpList(const std::filesystem::path &file, FileLayer &files);

// Replaces the file with `text`, every line break in it written as CR LF and
// one CR LF after the last line. Fails with the file layer's error, leaving
// the old file whole.
Status saveHelpList(const std::filesystem::path &file, std::string_view text, FileLayer &files);

// The help list of control `index` of `form` as the editor opens it: its
// Tag (empty when the control has none it can read) and the derived file
// name. Fails when there is no such control.
struct HelpListTarget
{
    HostControl *control = nullptr;
    std::optional<std::string> tag; // nothing when the Tag cannot be read
    std::string fileName; // empty when the Tag cannot be read
};
Result<HelpListTarget> helpListTarget(HostForm &form, int index);

// Saves `text` under `fileName` and then points the control's Tag at it
// (the Tag changes only once the file is written). Fails with the first error.
Status saveHelpListFor(
    HostControl &control, std::string_view fileName, std::string_view text, FileLayer &files);

} // namespace morvane
