/*
 * Loads the built library with dlopen() and drives it by its C entry points, the way a host that
 * never linked to it would. An instance is made, used and destroyed first, with the unload answer
 * checked around it; then the registration is written, read back and removed. The configuration
 * directory is redirected before either, so the files land in a temporary place.
 */
#include "activation/identifiers.h"
#include "activation/kivrun.h"
#include "qthost/qthostform.h"
#include "support/tempcwd.h"

#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace morvane;

// A host that loads the library at run time creates KivRun through the C
// entry points; registration writes its file and unregistration removes it.
TEST(EntryPoints, CreateRegisterAndUnloadThroughDlopen)
{
    const auto config = std::filesystem::temp_directory_path() / "morvane-registry-test";
    // A FIFO or file left by an earlier run would upset the registration checks.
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
    // 1 means that the library must stay loaded while the instance lives; 0, after destroy(), that
    // it may go. It is the sense of COM's DllCanUnloadNow, where S_OK is 0.
    EXPECT_EQ(canUnload(), 1);
    auto *kiv = static_cast<KivRun *>(instance);
    kiv->main();
    QWidget widget;
    morvane::testing::TempCurrentDir dir; // KivRead records the form's defaults
    EXPECT_TRUE(kiv->KivRead(&QtHostForm::forWidget(&widget), "NoSuchLayout"));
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
    // Unregistering twice is no failure: a file already gone counts as done.
    EXPECT_EQ(unregisterServer(), 0) << "nothing registered";
    // Only a regular file is written: a FIFO in its place stays one.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    // 1 reports the failure. The FIFO has no reader, so a plain open for writing would block here.
    EXPECT_EQ(registerServer(), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    EXPECT_EQ(unregisterServer(), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    std::filesystem::remove(file);
    dlclose(lib);
    unsetenv("XDG_CONFIG_HOME");
}
