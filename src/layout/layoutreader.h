#pragma once

#include "hostmodel/hostform.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

struct DesignState;

// Gives the bytes of a help list file by name, or nothing when it cannot be read.
using HelpListSource = std::function<std::optional<std::string>(std::string_view name)>;

// Help lists from regular files relative to the current directory; a pipe, a
// device or a folder gives nothing, so that no name can block the reading.
HelpListSource helpListsFromCurrentDirectory();

// Applies a layout file's bytes to the form: header values, then each control
// record, re-creating run-time controls. Tolerant: a value that cannot be
// applied is skipped; nothing is reported. Leaves state.elementIndex at the
// last value it set.
void applyLayout(
    HostForm &form, std::string_view bytes, DesignState &state, const HelpListSource &helpLists);

// How the reader takes the label of a record's property line: `known` when
// it applies such a line; otherwise `suggestion` is the label it would take
// that differs only in letter case ("Left" for "left"), or empty.
struct LabelCheck
{
    bool known = false;
    std::string suggestion;
};
LabelCheck checkLabel(std::string_view label);

// Reads `path` and applies it with help lists from the current directory.
// A missing, unreadable or not regular file applies nothing. Writes no file.
void readLayoutFile(HostForm &form, const std::filesystem::path &path, DesignState &state);

} // namespace morvane
