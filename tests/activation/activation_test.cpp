/*
 * Calls KivRun as a host does and checks what comes back and what is left in the shared
 * DesignState. No window opens: setDesignerWindowRunner() installs a function that Show() hands
 * the state to, and that function fills in the modes and the start directory a window would leave.
 * Without a layout directory set, Show() ends in that start directory; the modes become its
 * result. The current directory, the settings and the runners belong to the whole process, so
 * tests put back what would mislead the next one.
 */
#include "activation/kivrun.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/memoryhost.h"
#include "support/tempcwd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace morvane;
using morvane::testing::MemoryForm;

namespace {

// Plays the designer window's part with a stand-in runner and puts the
// current directory and the runner back afterwards.
class ShowTest : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = std::filesystem::current_path(); }
    void TearDown() override
    {
        setDesignerWindowRunner(nullptr);
        // Show() moves the process to the state's start directory, so the directory found in
        // SetUp() has to be restored even after a failed ASSERT, which TearDown() sees to.
        std::filesystem::current_path(m_dir);
    }
    std::filesystem::path m_dir;
};

} // namespace

TEST(KivRun, MainDoesNothing)
{
    KivRun kiv;
    // A copy, not a reference: it keeps the values from before the call.
    const DesignState before = designState();
    kiv.main();
    EXPECT_EQ(designState().baseName, before.baseName);
    EXPECT_EQ(designState().targetForm, before.targetForm);
}

TEST(KivRun, PassIniTakesTextOrNumberAsDecimalWithoutBlanks)
{
    // A whole double loses its fraction (3.0 gives "3"), and 123456789012 is too large for 32
    // bits, so the 64-bit value has to pass through unshortened.
    const std::pair<PassIni, const char *> rows[] = {
        {PassIni("Orders"), "Orders"},
        {PassIni(42), "42"},
        {PassIni(-7), "-7"},
        {PassIni(2.5), "2.5"},
        {PassIni(3.0), "3"},
        {PassIni(std::int64_t(123456789012)), "123456789012"},
    };
    for (const auto &[passIni, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(passIni.text(), text);
    }
}

TEST(KivRun, KivReadWithoutPropertiesFileOnlyRecordsTheForm)
{
    const auto dir = std::filesystem::temp_directory_path() / "morvane-kivread-none";
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    MemoryForm form;
    form.add("Text1").declare("Left", PropertyValue::integer(10));
    form.add("Text2");
    KivRun kiv;
    auto result = kiv.KivRead(&form, 17);
    // Goes back before the first ASSERT, which would return from the test and leave later tests in
    // this directory.
    std::filesystem::current_path(old);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "");
    EXPECT_EQ(designState().targetForm, &form);
    EXPECT_EQ(designState().baseName, "17");
    // Counted from zero: two controls give 1. The number 17 passed to KivRead() has become the
    // base name "17".
    EXPECT_EQ(designState().lastControlIndex, 1);
    EXPECT_EQ(form.control(0).value("Left"), PropertyValue::integer(10));
}

TEST(KivRun, ANullFormFailsBeforeAnythingIsStored)
{
    morvane::testing::TempCurrentDir dir; // KivRead records the form's defaults
    KivRun kiv;
    MemoryForm form;
    // Gives the state a base name first, so that the two failing calls below can be seen to leave
    // it alone.
    ASSERT_TRUE(kiv.KivRead(&form, "Kept"));
    auto read = kiv.KivRead(nullptr, "Other");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().number(), errors::NoObject);
    auto shown = kiv.Show(nullptr, "Other");
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error().number(), errors::NoObject);
    EXPECT_EQ(designState().baseName, "Kept");
}

TEST_F(ShowTest, ReportsTheModeLeftOnWhenTheWindowCloses)
{
    struct Row
    {
        const char *name;
        std::int16_t move, resize;
        const char *expected;
    };
    const Row rows[] = {
        {"move", DesignState::True, DesignState::False, "MOVEON"},
        {"resize", DesignState::False, DesignState::True, "RESIZE"},
        {"both: move wins", DesignState::True, DesignState::True, "MOVEON"},
        {"cancel, save or lock", DesignState::False, DesignState::False, ""},
    };
    // current_path() gives a path with its symbolic links resolved; without canonical() the
    // comparison below would fail where the temporary directory is a link.
    const auto tmp = std::filesystem::canonical(std::filesystem::temp_directory_path());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Captures the row and tmp by reference, which holds because Show() runs it within the
        // same turn of the loop.
        setDesignerWindowRunner([&](DesignState &state) {
            state.startDirectory = tmp.string();
            state.moveModeOn = row.move;
            state.resizeModeOn = row.resize;
            return Status {};
        });
        MemoryForm form("Orders");
        KivRun kiv;
        auto result = kiv.Show(&form, "Orders");
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, row.expected);
        EXPECT_EQ(designState().targetForm, &form);
        EXPECT_EQ(std::filesystem::current_path(), tmp);
    }
}

TEST_F(ShowTest, FailsTowardsTheHostWhenTheStartDirectoryIsGone)
{
    // The window itself succeeds here; what fails is the return to the directory it leaves behind.
    setDesignerWindowRunner([](DesignState &state) {
        state.startDirectory = "/nonexistent/morvane/start";
        return Status {};
    });
    MemoryForm form;
    KivRun kiv;
    auto result = kiv.Show(&form, "Orders");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().number(), errors::PathAccess);
}

TEST_F(ShowTest, FailsTowardsTheHostWhenTheWindowCannotBeShown)
{
    // The runner's error reaches the host with its number unchanged.
    setDesignerWindowRunner([](DesignState &) {
        return Status(HostError(401, "Can't show non-modal form when modal form is displayed"));
    });
    MemoryForm form;
    KivRun kiv;
    auto result = kiv.Show(&form, "Orders");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().number(), 401);
}

// With a layout directory set, the designer runs there (it records that as
// its start directory) and the host keeps its own current directory.
TEST_F(ShowTest, RunsTheDesignerInTheLayoutDirectory)
{
    morvane::testing::TempCurrentDir host;
    const auto layouts = host.path() / "layouts";
    std::filesystem::create_directory(layouts);
    std::filesystem::path seen;
    setDesignerWindowRunner([&](DesignState &state) {
        seen = std::filesystem::current_path();
        state.startDirectory = seen.string();
        state.moveModeOn = DesignState::True;
        return Status {};
    });
    settings().layoutDirectory = layouts;
    MemoryForm form;
    KivRun kiv;
    auto result = kiv.Show(&form, "Orders");
    // The second call names a folder that does not exist. Had the runner been called again, seen
    // would no longer be the layout folder, so the check on seen also shows that this call stopped
    // before the designer.
    settings().layoutDirectory = host.path() / "missing";
    auto missing = kiv.Show(&form, "Orders");
    // Cleared before the first ASSERT, so that a failure cannot leave the setting to later tests.
    settings().layoutDirectory.clear();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "MOVEON");
    EXPECT_EQ(seen, layouts);
    EXPECT_EQ(std::filesystem::current_path(), host.path());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().number(), errors::PathAccess);
    EXPECT_EQ(missing.error().description(),
        "Path/File access error: " + (host.path() / "missing").string());
    EXPECT_EQ(std::filesystem::current_path(), host.path());
}

// A current directory removed under the host: opening the designer or
// reading a layout says why (to the user and the host) instead of ending the
// host; with a layout directory set, the designer still runs there.
TEST_F(ShowTest, ARemovedCurrentDirectoryIsToldNotFatal)
{
    const auto removed = std::filesystem::temp_directory_path() / "morvane-removed-cwd";
    std::filesystem::create_directories(removed);
    std::filesystem::current_path(removed);
    // Linux lets a process's current directory be removed; asking for its path then fails with "No
    // such file or directory", the reason quoted in the expected message.
    std::filesystem::remove(removed);
    std::vector<std::string> told;
    const NoticeRunner oldNotice
        = setNoticeRunner([&](std::string_view text) { told.emplace_back(text); });
    int runs = 0;
    setDesignerWindowRunner([&](DesignState &state) {
        ++runs;
        state.startDirectory = std::filesystem::current_path().string();
        return Status {};
    });
    MemoryForm form;
    KivRun kiv;
    const auto shown = kiv.Show(&form, "Orders");
    const auto read = kiv.KivRead(&form, "Orders");
    const auto layouts = std::filesystem::temp_directory_path();
    settings().layoutDirectory = layouts;
    // With a layout directory the removed one does not matter, so this is the one call of the
    // three that reaches the runner: runs ends at 1, and told holds one message from each of the
    // two calls before it.
    const auto inLayouts = kiv.Show(&form, "Orders");
    settings().layoutDirectory.clear();
    setNoticeRunner(oldNotice);

    const std::string why = "The current directory cannot be read (No such file or directory), "
                            "perhaps because it was removed: no layout can be read or saved there";
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error().number(), errors::PathAccess);
    EXPECT_EQ(shown.error().description(), why);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().description(), why);
    EXPECT_EQ(told, (std::vector<std::string> {why, why}));
    EXPECT_TRUE(inLayouts) << inLayouts.error().description();
    EXPECT_EQ(runs, 1);
}

// A base name that cannot name the files a save writes is refused before
// anything is read or written under it: one that climbs out of the current
// directory or names an absolute path, and one whose files' names (with a
// save's temporary and lock marks) would pass 255 bytes. A folder under the
// current directory is fine.
TEST_F(ShowTest, ABaseNameThatCannotNameItsFilesIsRefused)
{
    morvane::testing::TempCurrentDir dir;
    std::vector<std::string> told;
    const NoticeRunner oldNotice
        = setNoticeRunner([&](std::string_view text) { told.emplace_back(text); });
    int runs = 0;
    setDesignerWindowRunner([&](DesignState &state) {
        ++runs;
        state.startDirectory = std::filesystem::current_path().string();
        return Status {};
    });
    const std::string climbs = "it must be a name under the current directory, without \"..\"";
    // 200 and 201 letters stand on either side of the limit. The limit is on the last part alone,
    // while ".." is refused with either separator and also past the first part, as in
    // "layouts/../../Orders".
    const struct
    {
        std::string baseName;
        std::string why; // empty: taken
    } rows[] = {
        {"Orders", ""},
        {"layouts/Orders", ""},
        {std::string(200, 'o'), ""},
        {"../Orders", climbs},
        {"layouts/../../Orders", climbs},
        {"..\\Orders", climbs},
        {"/tmp/Orders", climbs},
        {"C:\\Orders", climbs},
        {std::string(201, 'o'), "its last part may hold at most 200 bytes"},
        {"layouts/" + std::string(250, 'o'), "its last part may hold at most 200 bytes"},
    };
    // Lists paths only, at any depth: a file that is added or removed shows, changed contents do
    // not.
    const auto listing = [&dir] {
        std::set<std::filesystem::path> names;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path()))
            names.insert(entry.path());
        return names;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.baseName);
        // Both are started anew for each row, as the runners add to them across rows.
        told.clear();
        runs = 0;
        const auto before = listing();
        MemoryForm form("Orders");
        KivRun kiv;
        const auto read = kiv.KivRead(&form, row.baseName);
        const auto shown = kiv.Show(&form, row.baseName);
        if (row.why.empty()) {
            EXPECT_TRUE(read);
            EXPECT_TRUE(shown);
            EXPECT_EQ(runs, 1);
            continue;
        }
        const std::string error
            = "The base name \"" + row.baseName + "\" cannot name a layout file: " + row.why;
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().number(), errors::BadFileName);
        EXPECT_EQ(read.error().description(), error);
        ASSERT_FALSE(shown);
        EXPECT_EQ(shown.error().description(), error);
        // Two refusals but one message: KivRead() only returns this error, whereas after a removed
        // directory it tells the user as well.
        EXPECT_EQ(told, std::vector<std::string> {error}) << "Show tells the user";
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(listing(), before) << "nothing written";
    }
    setNoticeRunner(oldNotice);
}
