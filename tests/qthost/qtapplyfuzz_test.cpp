#include "qthost/qtapplyfuzz.h"

#include "support/filetesting.h"
#include "support/golden.h"
#include "support/tempcwd.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace morvane {
namespace {

// The Qt fuzz target's seeds and each input it once failed on go through the
// same steps again, under the sanitizers in CI (leaks included, which the
// fuzzer leaves to this test).
TEST(QtApplyFuzz, SeedsAndFindingsRunClean)
{
    testing::TempCurrentDir dir;
    testing::prepareQtApplyFuzzDirectory(dir.path());
    for (const auto &seed : std::filesystem::directory_iterator(MORVANE_FUZZ_SEEDS)) {
        SCOPED_TRACE(seed.path().filename().string());
        testing::runQtApplyFuzzInput(testing::readBytes(seed.path()));
    }
    for (const auto &[name, bytes] : testing::fuzzRegressions("qtapply")) {
        SCOPED_TRACE(name);
        testing::runQtApplyFuzzInput(bytes);
    }
}

} // namespace
} // namespace morvane
