#pragma once

#include "hostmodel/hostform.h"

#include <functional>
#include <span>
#include <string>

namespace morvane {

struct DesignState;

// The property labels of a control record, in the order they are written.
// `name` is the property read: for ColumnItem the column's property
// ("Alignment", written "ColumnS( n ).Alignment"), for TabIndexed the indexed
// property ("TabCaption", written "TabCaption( n )"), for FirstColumn
// "Columns" (written "Columns(Cycle)").
struct DumpLabel
{
    const char *name;
    enum class Form { Quoted, Plain } form;
    enum class Kind {
        Simple,
        FirstColumn,
        ColumnItem,
        TabIndexed,
        ShiftedLeft, // a negative Left is written + 75000, its place on a hidden tab page
        StarText, // written only when the text begins with "*"
    } kind;
};
std::span<const DumpLabel> dumpLabels();

// Appends the header line of the form's seventeen values, CR LF ended.
// A value the form cannot give is written empty.
void writeHeaderLine(HostForm &form, std::string &out);

// Appends the full dump of the form: the header line, then one record per
// control from position 0 to state.lastControlIndex. `progress` is told each
// position before its record is written. Uses state.elementIndex as it goes.
// A control that fails to answer is skipped; the dump never fails.
void writeFullDump(HostForm &form, DesignState &state, std::string &out,
    const std::function<void(int)> &progress = {});

// The full dump of every control of the form, with a design state of its
// own (a tool's or a test's dump, outside the designer).
std::string fullDumpOf(HostForm &form);

} // namespace morvane
