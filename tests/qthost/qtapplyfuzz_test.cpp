#include "qthost/qtapplyfuzz.h"

#include "qthost/datacontrolfuzz.h"
#include "settings/settings.h"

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

// The data control fuzz target's seeds and findings: what must hold after
// each input holds here too.
TEST(DataControlFuzz, SeedsAndFindingsHold)
{
    testing::TempCurrentDir dir;
    const int limit = settings().queryTimeLimitMs;
    testing::prepareDataControlFuzzDirectory(dir.path());
    for (const auto &seed : std::filesystem::directory_iterator(MORVANE_DATACONTROL_FUZZ_SEEDS)) {
        SCOPED_TRACE(seed.path().filename().string());
        EXPECT_EQ(testing::runDataControlFuzzInput(testing::readBytes(seed.path())), "");
    }
    for (const auto &[name, bytes] : testing::fuzzRegressions("datacontrol")) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testing::runDataControlFuzzInput(bytes), "");
    }
    settings().queryTimeLimitMs = limit;
}

} // namespace
} // namespace morvane
