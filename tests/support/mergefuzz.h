#pragma once

#include <string_view>

namespace morvane::testing {

// Merges the bytes up to the first "\xff\xfe" as a full dump with the bytes
// after it as the defaults, and aborts unless every line written is a line of
// the dump, in the dump's order, ended by CR LF. Used by the merge fuzz
// target and by the test that replays its findings.
void runMergeFuzzInput(std::string_view data);

} // namespace morvane::testing
