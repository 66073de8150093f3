#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace morvane {
namespace {

// Sets one environment variable for the life of the object.
class EnvVar
{
public:
    EnvVar(const char *name, const char *value)
        : m_name(name)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() { unsetenv(m_name); }

private:
    const char *m_name;
};

TEST(Settings, GridSizeFromTheEnvironment)
{
    const struct
    {
        const char *value;
        int expected;
    } rows[] = {
        {nullptr, 8},
        {"16", 16},
        {"0", 0}, // snapping off
        {"1000", 1000},
        {"1001", 8},
        {"-4", 8},
        {"8px", 8},
        {"", 8},
        {" 12", 8},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value ? row.value : "(unset)");
        EnvVar grid("MORVANE_GRID_SIZE", row.value);
        EXPECT_EQ(settingsFromEnvironment().gridSize, row.expected);
    }
}

TEST(Settings, DesignerShortcutCanBeTurnedOffByAnEmptyValue)
{
    {
        EnvVar keys("MORVANE_DESIGNER_SHORTCUT", nullptr);
        EXPECT_EQ(settingsFromEnvironment().designerShortcut, "Ctrl+Shift+D");
    }
    {
        EnvVar keys("MORVANE_DESIGNER_SHORTCUT", "F11");
        EXPECT_EQ(settingsFromEnvironment().designerShortcut, "F11");
    }
    {
        EnvVar keys("MORVANE_DESIGNER_SHORTCUT", "");
        EXPECT_EQ(settingsFromEnvironment().designerShortcut, "");
    }
}

TEST(Settings, LayoutDirectoryIsTheCurrentOneUnlessSet)
{
    {
        EnvVar dir("MORVANE_LAYOUT_DIR", nullptr);
        EXPECT_TRUE(settingsFromEnvironment().layoutDirectory.empty());
    }
    EnvVar dir("MORVANE_LAYOUT_DIR", "/srv/layouts");
    EXPECT_EQ(settingsFromEnvironment().layoutDirectory, "/srv/layouts");
}

} // namespace
} // namespace morvane
