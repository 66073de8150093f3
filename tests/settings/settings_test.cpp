/*
 * Checks how settings are read from environment variables, and how database servers are parsed,
 * given defaults and matched against a list. The reading tests set a variable through a scoped
 * EnvVar and then call settingsFromEnvironment, which has to look at the environment afresh on
 * each call. The server tests instead change the shared settings() object through DatabaseHosts
 * and ask listedDatabaseServers and databaseServerAllowed about it. Both helpers undo their work
 * on destruction, so they must stay in scope until the last expectation that depends on them.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace morvane {
namespace {

// Sets one environment variable for the life of the object.
class EnvVar
{
public:
    EnvVar(const char *name, const char *value)
        : m_name(name)
    {
        // A null value means the variable is absent, which differs from empty: for the designer
        // shortcut, absent gives the default and empty gives no shortcut.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The variable is gone afterwards whatever it held before, so a test that needs a value sets
    // it itself.
    ~EnvVar() { unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char *m_name;
};

// The accepted range includes both ends, 0 and 1000. A value outside it falls back to 8 and is not
// clamped: 1001 gives 8, not 1000. A leading blank also spoils the number, so " 12" gives 8.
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
    // The unset case has its own block, so that its destructor has already removed the variable
    // before this value is set.
    EnvVar dir("MORVANE_LAYOUT_DIR", "/srv/layouts");
    EXPECT_EQ(settingsFromEnvironment().layoutDirectory, "/srv/layouts");
}

TEST(Settings, BoundsFromTheEnvironment)
{
    using Field = long long (*)(const Settings &);
    // These functions widen fields to one type, so that a single table can check them all.
    const Field lines = [](const Settings &s) -> long long { return s.helpListMaxLines; };
    const Field bytes
        = [](const Settings &s) -> long long { return (long long)s.helpListMaxBytes; };
    const Field elements = [](const Settings &s) -> long long { return s.maxCreatedElements; };
    const Field limit = [](const Settings &s) -> long long { return s.queryTimeLimitMs; };
    const struct
    {
        const char *variable;
        Field field;
        const char *value;
        long long expected; // -1: the default
    } rows[] = {
        {"MORVANE_HELP_LIST_MAX_LINES", lines, "50", 50},
        {"MORVANE_HELP_LIST_MAX_LINES", lines, "0", -1},
        {"MORVANE_HELP_LIST_MAX_LINES", lines, "-5", -1},
        {"MORVANE_HELP_LIST_MAX_LINES", lines, "1e3", -1},
        {"MORVANE_HELP_LIST_MAX_BYTES", bytes, "4096", 4096},
        {"MORVANE_HELP_LIST_MAX_BYTES", bytes, "99999999999999999999", -1},
        {"MORVANE_MAX_CREATED_ELEMENTS", elements, "10000", 10000},
        {"MORVANE_MAX_CREATED_ELEMENTS", elements, "10 000", -1},
        {"MORVANE_QUERY_TIME_LIMIT", limit, "2000", 2000},
        {"MORVANE_QUERY_TIME_LIMIT", limit, "0", -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.variable) + "=" + row.value);
        EnvVar var(row.variable, row.value);
        // The expected default comes from a freshly constructed Settings, so changing a default
        // needs no change here. The marker -1 is free for this because no row expects a negative
        // value to be accepted.
        EXPECT_EQ(row.field(settingsFromEnvironment()),
            row.expected < 0 ? row.field(Settings()) : row.expected);
    }
}

// Restores the database host list and PGPORT/PGHOST after a test.
class DatabaseHosts
{
public:
    explicit DatabaseHosts(const char *list)
        : m_old(settings().databaseHosts)
    {
        // The initializer has copied the old list by now; assigning first would lose it.
        settings().databaseHosts = list;
    }
    ~DatabaseHosts() { settings().databaseHosts = m_old; }

private:
    std::string m_old;
};

TEST(Settings, DatabaseHostsNameServersByHostAndPort)
{
    EnvVar port("PGPORT", nullptr);
    EnvVar host("PGHOST", nullptr);
    // Ten entries, of which five survive in their order. Blanks round an entry are trimmed,
    // brackets separate an IPv6 address from its port, and a missing port becomes 5432. A port
    // that is no number or is above 65535, an empty host, an empty entry and an unclosed bracket
    // each drop only their own entry.
    DatabaseHosts hosts(" db.example.org, 127.0.0.1:6543,[::1]:5433,/run/pg:7000, [fe80::2] , "
                        "bad:port, :5432, ,bad:70000,[unclosed:1");
    const std::vector<DatabaseServer> expected = {
        {"db.example.org", 5432},
        {"127.0.0.1", 6543},
        {"::1", 5433},
        {"/run/pg", 7000},
        {"fe80::2", 5432},
    };
    EXPECT_EQ(listedDatabaseServers(), expected);

    const struct
    {
        DatabaseServer server;
        bool allowed;
    } rows[] = {
        {{"db.example.org", 5432}, true},
        {{"DB.Example.ORG", 5432}, true},
        {{"db.example.org", 5433}, false}, // another port is another server
        {{"127.0.0.1", 6543}, true},
        {{"127.0.0.1", 5432}, false},
        {{"localhost", 6543}, false}, // names are not resolved
        {{"::1", 5433}, true},
        {{"/run/pg", 7000}, true},
        {{"/run/pg", 5432}, false},
        {{"", 5432}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.server.host + ":" + std::to_string(row.server.port));
        EXPECT_EQ(databaseServerAllowed(row.server), row.allowed);
    }
}

TEST(Settings, ServersTakeTheClientLibrarysDefaults)
{
    {
        EnvVar port("PGPORT", nullptr);
        EnvVar host("PGHOST", nullptr);
        EXPECT_EQ(databaseServer("h", -1), (DatabaseServer {"h", 5432}));
        EXPECT_EQ(databaseServer("", -1), (DatabaseServer {"", 5432}));
    }
    EnvVar port("PGPORT", "6000");
    EnvVar host("PGHOST", "/tmp/sockets");
    // An empty host takes PGHOST and a port of -1 takes PGPORT; values given explicitly win over
    // both.
    EXPECT_EQ(databaseServer("", -1), (DatabaseServer {"/tmp/sockets", 6000}));
    EXPECT_EQ(databaseServer("h", 7000), (DatabaseServer {"h", 7000}));
    DatabaseHosts hosts("h");
    // A listed entry without a port follows PGPORT too, so "h" here means port 6000.
    EXPECT_EQ(listedDatabaseServers(), (std::vector<DatabaseServer> {{"h", 6000}}));
}

TEST(Settings, TheApplicationsOwnServersAreAllowed)
{
    DatabaseHosts hosts("");
    // No other test here names this server, so the first expectation does not depend on the order
    // of the tests.
    const DatabaseServer own {"own.example.org", 6001};
    EXPECT_FALSE(databaseServerAllowed(own));
    allowDatabaseServer(own);
    EXPECT_TRUE(databaseServerAllowed(own));
    EXPECT_FALSE(databaseServerAllowed({"own.example.org", 6002}));
}

} // namespace
} // namespace morvane
