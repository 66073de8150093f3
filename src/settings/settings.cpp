/*
 * Fills the settings from environment variables on the first settings() call; after that callers
 * share, and may change, that one object. The user's folder and the question whether a database
 * server may be used are answered from it. A server is allowed if the application added it or the
 * settings list it; the list is parsed anew each time, so a change counts at once, while the added
 * servers are kept behind a mutex.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace morvane {

namespace {

// An empty variable counts as unset, so the field keeps its default.
void overrideFromEnv(std::string &field, const char *variable)
{
    if (const char *value = std::getenv(variable); value && *value)
        field = value;
}

// A whole number from `low` to `high` in the variable, digits only; anything
// else keeps the default.
template <typename Number>
void overrideNumberFromEnv(Number &field, const char *variable, long long low, long long high)
{
    // The field is written only after the whole text has passed: "250ms" stops at the "m", "+5" is
    // not taken by from_chars, and a number outside the limits is dropped.
    std::string text;
    overrideFromEnv(text, variable);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= low
        && value <= high)
        field = Number(value);
}

bool sameHost(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

// The servers the application allowed; settings() may change at any time,
// so the listed ones are read from it at each question.
struct AllowedServers
{
    std::mutex mutex;
    std::vector<DatabaseServer> servers;
};

AllowedServers &allowedServers()
{
    static AllowedServers allowed;
    return allowed;
}

} // namespace

Settings settingsFromEnvironment()
{
    Settings s;
    overrideFromEnv(s.fileEncoding, "MORVANE_FILE_ENCODING");
    std::string dir;
    overrideFromEnv(dir, "MORVANE_WINDOWS_DIR");
    s.windowsDirectory = dir;
    overrideFromEnv(s.openAccessMarker, "MORVANE_OPEN_ACCESS_MARKER");
    overrideFromEnv(s.supportContact, "MORVANE_SUPPORT_CONTACT");
    overrideNumberFromEnv(s.queryTimeLimitMs, "MORVANE_QUERY_TIME_LIMIT", 1, 24LL * 3600 * 1000);
    overrideFromEnv(s.databaseHosts, "MORVANE_DB_HOSTS");
    overrideNumberFromEnv(s.helpListMaxLines, "MORVANE_HELP_LIST_MAX_LINES", 1, 100'000'000);
    overrideNumberFromEnv(s.helpListMaxBytes, "MORVANE_HELP_LIST_MAX_BYTES", 1, 1LL << 40);
    overrideNumberFromEnv(s.maxCreatedElements, "MORVANE_MAX_CREATED_ELEMENTS", 1, 1'000'000);
    std::string layoutDir;
    overrideFromEnv(layoutDir, "MORVANE_LAYOUT_DIR");
    s.layoutDirectory = layoutDir;
    overrideNumberFromEnv(s.gridSize, "MORVANE_GRID_SIZE", 0, 1000);
    overrideNumberFromEnv(
        s.sharedLayoutCheckMs, "MORVANE_SHARED_LAYOUT_CHECK", 0, 24LL * 3600 * 1000);
    overrideFromEnv(s.layoutStore, "MORVANE_LAYOUT_STORE");
    overrideFromEnv(s.application, "MORVANE_APPLICATION");
    overrideFromEnv(s.userName, "MORVANE_USER");
    std::string translations;
    overrideFromEnv(translations, "MORVANE_TRANSLATIONS_DIR");
    s.translationsDirectory = translations;
    // Set but empty turns the shortcut off, so it is read apart from the others.
    if (const char *keys = std::getenv("MORVANE_DESIGNER_SHORTCUT"))
        s.designerShortcut = keys;
    return s;
}

// Only works out the path and creates nothing; it is empty when no home directory is found.
std::filesystem::path userConfigDirectory()
{
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "morvane";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "morvane";
    // Without HOME, the home directory the user database names; never a
    // shared folder such as /tmp, where anyone could have made it first.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd *found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are tested. pw_dir points into
    // the buffer, and the returned path copies it.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_dir && *found->pw_dir)
        return std::filesystem::path(found->pw_dir) / ".config" / "morvane";
    return {};
}

// The environment fills only what the caller left out: host "db" with port 0 and PGPORT=6000 gives
// db:6000, and with PGPORT unset or invalid db:5432.
DatabaseServer databaseServer(std::string_view host, int port)
{
    DatabaseServer server;
    server.host = host;
    if (server.host.empty())
        overrideFromEnv(server.host, "PGHOST");
    if (port <= 0)
        overrideNumberFromEnv(port, "PGPORT", 1, 65535);
    server.port = port > 0 ? port : 5432;
    return server;
}

// Reads host or host:port entries between commas and skips a malformed one without losing the
// rest: "db1, [::1]:5433, db2:x" gives db1 with the default port and ::1 with 5433.
std::vector<DatabaseServer> listedDatabaseServers()
{
    std::vector<DatabaseServer> out;
    const std::string &list = settings().databaseHosts;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        std::string_view entry = std::string_view(list).substr(start, comma - start);
        // Moved on before any continue below, or a skipped entry would be read for ever. After the
        // last entry it is size + 1, which ends the loop.
        start = comma + 1;
        while (!entry.empty() && entry.front() == ' ')
            entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ')
            entry.remove_suffix(1);
        std::string_view host = entry;
        std::string_view portText;
        bool hasPort = false;
        // The brackets keep the colons of an IPv6 address apart from the one before the port;
        // after them only a port may follow.
        if (entry.starts_with('[')) {
            const size_t close = entry.find(']');
            if (close == std::string_view::npos)
                continue;
            host = entry.substr(1, close - 1);
            const std::string_view after = entry.substr(close + 1);
            if (!after.empty() && !after.starts_with(':'))
                continue;
            hasPort = !after.empty();
            portText = hasPort ? after.substr(1) : after;
        } else if (const size_t colon = entry.rfind(':'); colon != std::string_view::npos) {
            host = entry.substr(0, colon);
            portText = entry.substr(colon + 1);
            hasPort = true;
        }
        // Must come before databaseServer, which would fill an empty host from PGHOST, so that an
        // empty list would allow that server.
        if (host.empty())
            continue;
        // Stays -1 without a port, which lets databaseServer choose the default. A colon with
        // nothing after it, or port 0, drops the entry instead.
        int port = -1;
        if (hasPort) {
            const auto [end, ec]
                = std::from_chars(portText.data(), portText.data() + portText.size(), port);
            if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size()
                || port < 1 || port > 65535)
                continue;
        }
        out.push_back(databaseServer(host, port));
    }
    return out;
}

void allowDatabaseServer(const DatabaseServer &server)
{
    AllowedServers &allowed = allowedServers();
    std::lock_guard lock(allowed.mutex);
    // Entries are not removed again, so an allowed server stays so until the process ends.
    if (std::ranges::find(allowed.servers, server) == allowed.servers.end())
        allowed.servers.push_back(server);
}

bool databaseServerAllowed(const DatabaseServer &server)
{
    auto same = [&server](const DatabaseServer &s) {
        return s.port == server.port && sameHost(s.host, server.host);
    };
    {
        // The block releases the lock before the settings' list is parsed; the mutex guards only
        // the added servers.
        AllowedServers &allowed = allowedServers();
        std::lock_guard lock(allowed.mutex);
        if (std::ranges::any_of(allowed.servers, same))
            return true;
    }
    return std::ranges::any_of(listedDatabaseServers(), same);
}

Settings &settings()
{
    // The environment is read once, so later changes to the variables go unseen. Building the
    // object is thread-safe, but changing its fields afterwards is not guarded.
    static Settings s = settingsFromEnvironment();
    return s;
}

std::filesystem::path windowsDirectory()
{
    std::filesystem::path dir = settings().windowsDirectory;
    std::error_code ec;
    if (!dir.empty()) {
        // With ec a failed creation does not throw; the configured path is returned either way.
        std::filesystem::create_directories(dir, ec);
        return dir;
    }
    dir = userConfigDirectory();
    if (dir.empty())
        return {};
    // Only the parents are made here. The folder itself comes from mkdir with 0700, so it is
    // private from the start; if it exists already mkdir fails, and the checks below decide.
    std::filesystem::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), 0700);
    // The password file's folder must be the user's alone to change; one of
    // the user's own that others may write to (as earlier releases made it
    // under a umask of 002) is closed to them.
    struct stat st
    {
    };
    // Looks at what is really there, whatever mkdir returned: it must be a directory owned by the
    // effective user, else the result is empty.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    // 0775 has the group's write bit and becomes 0755, while 0700 is left alone. The mask also
    // strips the file type bits from st_mode. If chmod fails, no folder is returned.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0
        && ::chmod(dir.c_str(), st.st_mode & 07755 & ~mode_t(S_IWGRP | S_IWOTH)) != 0)
        return {};
    return dir;
}

} // namespace morvane
