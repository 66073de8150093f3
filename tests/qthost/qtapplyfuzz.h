#pragma once

#include <filesystem>
#include <string_view>

namespace morvane::testing {

// Puts the fuzz form's database (tests/data/qtapply/form.sql as fuzz.db) into
// `dir`, where runQtApplyFuzzInput expects the current directory to be.
void prepareQtApplyFuzzDirectory(const std::filesystem::path &dir);

// Everything a layout file can make the Qt adapter do, on a fresh copy of the
// fuzz form (tests/data/qtapply/form.ui, a widget of each kind the adapter
// knows): applies the bytes up to the first "\xff\xfe" as the layout with the
// bytes after it as every help list, shows the form (the data control reads
// its records), writes the full dump and unloads the form. Needs a
// QApplication. Used by the Qt fuzz target and by the test that replays its
// findings.
void runQtApplyFuzzInput(std::string_view data);

} // namespace morvane::testing
