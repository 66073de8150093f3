#include "activation/entrypoints.h"
#include "activation/identifiers.h"
#include "activation/kivrun.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/memoryhost.h"
#include "support/tempcwd.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
        std::filesystem::current_path(m_dir);
    }
    std::filesystem::path m_dir;
};

} // namespace

TEST(KivRun, MainDoesNothing)
{
    KivRun kiv;
    const DesignState before = designState();
    kiv.main();
    EXPECT_EQ(designState().baseName, before.baseName);
    EXPECT_EQ(designState().targetForm, before.targetForm);
}

TEST(KivRun, PassIniTakesTextOrNumberAsDecimalWithoutBlanks)
{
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
    std::filesystem::current_path(old);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "");
    EXPECT_EQ(designState().targetForm, &form);
    EXPECT_EQ(designState().baseName, "17");
    EXPECT_EQ(designState().lastControlIndex, 1);
    EXPECT_EQ(form.control(0).value("Left"), PropertyValue::integer(10));
}

TEST(KivRun, ANullFormFailsBeforeAnythingIsStored)
{
    morvane::testing::TempCurrentDir dir; // KivRead records the form's defaults
    KivRun kiv;
    MemoryForm form;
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
    const auto tmp = std::filesystem::canonical(std::filesystem::temp_directory_path());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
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
    settings().layoutDirectory = host.path() / "missing";
    auto missing = kiv.Show(&form, "Orders");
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

// A host that loads the library at run time creates KivRun through the C
// entry points; registration writes its file and unregistration removes it.
TEST(EntryPoints, CreateRegisterAndUnloadThroughDlopen)
{
    const auto config = std::filesystem::temp_directory_path() / "morvane-registry-test";
    std::filesystem::remove_all(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    void *lib = dlopen(MORVANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)(const char *)>(dlsym(lib, "MorvaneCreateInstance"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(lib, "MorvaneDestroyInstance"));
    auto canUnload = reinterpret_cast<int (*)()>(dlsym(lib, "MorvaneCanUnloadNow"));
    auto registerServer = reinterpret_cast<int (*)()>(dlsym(lib, "MorvaneRegisterServer"));
    auto unregisterServer = reinterpret_cast<int (*)()>(dlsym(lib, "MorvaneUnregisterServer"));
    ASSERT_TRUE(create && destroy && canUnload && registerServer && unregisterServer);

    EXPECT_EQ(create("{00000000-0000-0000-0000-000000000000}"), nullptr);
    void *instance = create(identity::ClassId);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(canUnload(), 1);
    auto *kiv = static_cast<KivRun *>(instance);
    kiv->main();
    MemoryForm form;
    morvane::testing::TempCurrentDir dir; // KivRead records the form's defaults
    EXPECT_TRUE(kiv->KivRead(&form, "NoSuchLayout"));
    destroy(instance);
    EXPECT_EQ(canUnload(), 0);

    const auto file = config / "morvane" / "components" / "MORV.KivRun";
    ASSERT_EQ(registerServer(), 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(identity::ClassId), std::string::npos);
    EXPECT_NE(text.str().find(identity::TypeLibraryId), std::string::npos);
    EXPECT_NE(text.str().find(identity::InterfaceId), std::string::npos);
    EXPECT_NE(text.str().find("libmorvane.so"), std::string::npos);
    EXPECT_EQ(unregisterServer(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(unregisterServer(), 0) << "nothing registered";
    // Only a regular file is written: a FIFO in its place stays one.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(registerServer(), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    EXPECT_EQ(unregisterServer(), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    std::filesystem::remove(file);
    dlclose(lib);
    unsetenv("XDG_CONFIG_HOME");
}
