#pragma once

#include <map>
#include <string>
#include <string_view>

namespace morvane::testing {

// The bytes of a file under tests/data, or an empty text when it is missing.
std::string readTestData(std::string_view relativePath);

// The inputs a fuzz target once failed on, kept as regression cases in
// tests/data/fuzz-regressions/<target>/: bytes by file name (none when the
// folder is missing).
std::map<std::string, std::string> fuzzRegressions(std::string_view target);

// A readable line diff of two texts ("-" expected, "+" actual), CR shown as \r.
std::string lineDiff(std::string_view expected, std::string_view actual);

// Compares `actual` with the golden file tests/data/<relativePath> and fails
// the current test with a line diff when they differ. With
// MORVANE_UPDATE_GOLDEN=1 in the environment the golden file is rewritten.
void expectMatchesGolden(std::string_view actual, std::string_view relativePath);

} // namespace morvane::testing
