#pragma once

#include "support/memoryhost.h"

#include <memory>
#include <string_view>

namespace morvane::testing {

// A small form with something of each kind the reader touches: control
// arrays, a grid with columns, a tab strip, a combo box with a list, a
// read-only property and a plain label.
std::unique_ptr<MemoryForm> makeSampleForm();

// Everything the layout reader does with untrusted bytes, on a fresh sample
// form: splitting all values and their numbers, then applying the bytes up
// to the first "\xff\xfe" as a layout with the bytes after it as every help
// list, then writing the form out as a full dump. Used by the fuzz target and by the
// regression test that replays its findings.
void runLayoutFuzzInput(std::string_view data);

} // namespace morvane::testing
