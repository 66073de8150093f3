#include "settings/settings.h"

#include <charconv>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace morvane {

namespace {

void overrideFromEnv(std::string &field, const char *variable)
{
    if (const char *value = std::getenv(variable); value && *value)
        field = value;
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
    if (const char *limit = std::getenv("MORVANE_QUERY_TIME_LIMIT"); limit && *limit) {
        char *end = nullptr;
        const long ms = std::strtol(limit, &end, 10);
        if (end && *end == '\0' && ms > 0 && ms <= 24L * 3600 * 1000)
            s.queryTimeLimitMs = int(ms);
    }
    std::string layoutDir;
    overrideFromEnv(layoutDir, "MORVANE_LAYOUT_DIR");
    s.layoutDirectory = layoutDir;
    std::string grid;
    overrideFromEnv(grid, "MORVANE_GRID_SIZE");
    int size = 0;
    const auto [end, ec] = std::from_chars(grid.data(), grid.data() + grid.size(), size);
    if (!grid.empty() && ec == std::errc() && end == grid.data() + grid.size() && size >= 0
        && size <= 1000)
        s.gridSize = size;
    // Set but empty turns the shortcut off, so it is read apart from the others.
    if (const char *keys = std::getenv("MORVANE_DESIGNER_SHORTCUT"))
        s.designerShortcut = keys;
    return s;
}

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
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_dir && *found->pw_dir)
        return std::filesystem::path(found->pw_dir) / ".config" / "morvane";
    return {};
}

Settings &settings()
{
    static Settings s = settingsFromEnvironment();
    return s;
}

std::filesystem::path windowsDirectory()
{
    std::filesystem::path dir = settings().windowsDirectory;
    std::error_code ec;
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        return dir;
    }
    dir = userConfigDirectory();
    if (dir.empty())
        return {};
    std::filesystem::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), 0700);
    // The password file's folder must be the user's alone to change; one of
    // the user's own that others may write to (as earlier releases made it
    // under a umask of 002) is closed to them.
    struct stat st
    {
    };
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0
        && ::chmod(dir.c_str(), st.st_mode & 07755 & ~mode_t(S_IWGRP | S_IWOTH)) != 0)
        return {};
    return dir;
}

} // namespace morvane
