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
// The same relative to `directory` (empty: the current one).
HelpListSource helpListsFromDirectory(std::filesystem::path directory);

// A set the reading made that the host refused. `offset` is where in the
// bytes the line that asked for it starts reading.
struct RefusedSet
{
    enum class Target { Property, Indexed, ColumnItem };
    size_t offset;
    HostControl *control; // nullptr for the form's header values
    Target target;
    std::string_view property; // "TabCaption" for TabCaption(2), "Width" for ColumnS(2).Width
    int element; // of Indexed and ColumnItem
    const PropertyValue &value;
    const HostError &error;
};

// Told what a reading passes over, as it reads: how `morvane check` learns
// what a layout would not apply, line by line, from the reader itself.
class LayoutObserver
{
public:
    virtual ~LayoutObserver() = default;
    virtual void refused(const RefusedSet &set) = 0;
    // A header value the form refused that the reading stops at.
    virtual void readingStopped(size_t offset) = 0;
    virtual void controlMissing(size_t offset, std::string_view name) = 0;
    // A record whose name (and element, unless -1) more than one control of
    // the form carries: it applies to none of them.
    virtual void controlShared(size_t offset, std::string_view name, int element) = 0;
    virtual void labelIgnored(size_t offset, std::string_view label) = 0;
    virtual void elementRefused(
        size_t offset, std::string_view array, int element, const HostError &error)
        = 0;
    // A move into a layout slot, made as the file ends, that could not land;
    // `offset` is the control's last Left or Top line.
    virtual void moveRefused(size_t offset, const HostError &error)
    {
        (void)offset;
        (void)error;
    }
};

// What a reading does with a record whose control the form does not hold:
// skips it, or hands it to HostForm::keepPendingRecord (a layout read as the
// form loads, whose application may make the control later).
enum class MissingControls { Skip, KeepPending };

// Applies a layout file's bytes to the form: header values, then each control
// record, re-creating run-time controls. Tolerant: a value that cannot be
// applied is skipped and told only to `observer`. Leaves state.elementIndex
// at the last value it set. Given the form's `defaults`, a header value they
// hold as well is left as the form has it.
void applyLayout(HostForm &form, std::string_view bytes, DesignState &state,
    const HelpListSource &helpLists, LayoutObserver *observer = nullptr,
    std::string_view defaults = {}, MissingControls missing = MissingControls::Skip);

// Applies control records without a header line, as applyLayout applies a
// file's records: the records a form kept pending, once their control is there.
void applyLayoutRecords(
    HostForm &form, std::string_view records, DesignState &state, const HelpListSource &helpLists);

// How the reader takes the label of a record's property line: `known` when
// it applies such a line; otherwise `suggestion` is the label it would take
// that differs only in letter case ("Left" for "left"), or empty.
struct LabelCheck
{
    bool known = false;
    std::string suggestion;
};
LabelCheck checkLabel(std::string_view label);

// Applies a layout file as the form loads: the file's bytes, when there is
// a file, as applyLayout does, keeping pending the records of controls the
// form does not hold yet; then the help lists of the controls the file
// has no record for, named by the Tag the form was built with (a properties
// file holds the changed controls only).
void applyLayoutAtLoad(HostForm &form, std::optional<std::string_view> bytes, DesignState &state,
    const HelpListSource &helpLists, std::string_view defaults = {});

// Reads `path` and applies it at load with help lists from the current
// directory. A missing, unreadable or not regular file applies nothing but
// the help lists. Writes no file.
void readLayoutFile(HostForm &form, const std::filesystem::path &path, DesignState &state);

} // namespace morvane
