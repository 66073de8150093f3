#pragma once

#include "hostmodel/hostform.h"

#include <functional>
#include <span>
#include <string>

namespace morvane {

struct DesignState;

// The property labels of a control record, in the order they are written.
struct DumpLabel
{
    const char *name;
    enum class Form { Quoted, Plain } form;
    enum class Kind { Simple, FirstColumn, ColumnItem, TabIndexed } kind;
};
std::span<const DumpLabel> dumpLabels();

// Appends the header line of the form's seventeen values, CR LF ended.
void writeHeaderLine(HostForm &form, std::string &out);

// Appends the full dump of the form: the header line, then one record per
// control from position 0 to state.lastControlIndex. `progress` is told each
// position before its record is written. Uses state.elementIndex as it goes.
// A control that fails to answer is skipped; the dump never fails.
void writeFullDump(HostForm &form, DesignState &state, std::string &out,
                   const std::function<void(int)> &progress = {});

} // namespace morvane
