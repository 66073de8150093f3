#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane::testing {

// Puts the data control fuzz database (tests/data/qtapply/form.sql as
// fuzz.db) into `dir`, where runDataControlFuzzInput expects the current
// directory to be.
void prepareDataControlFuzzDirectory(const std::filesystem::path &dir);

// A data control given what a layout or a database may hand it: the first
// byte picks the database (the fuzz database, a file that is not there, or a
// PostgreSQL server out of reach whose connection text holds a password) and
// the control's flags; the bytes after it, split at "\xff\xfe", are the
// RecordSource, the Caption and a bound text box's DataField. The control
// reads its records and moves through them on a copy of the fuzz database.
// Returns what broke of what must hold whatever the input (empty when all
// held): the RecordSource leaves the database as it was, no file is made, the
// caption is plain text, an error in its place is one short line, and no
// password shows. Needs a QApplication. Used by the fuzz target and by the
// test that replays its findings.
std::string runDataControlFuzzInput(std::string_view data);

} // namespace morvane::testing
