#include "settings/settings.h"

#include <cstdlib>
#include <system_error>

namespace morvane {

namespace {

void overrideFromEnv(std::string &field, const char *variable)
{
    if (const char *value = std::getenv(variable); value && *value)
        field = value;
}

Settings fromEnvironment()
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
    return s;
}

} // namespace

std::filesystem::path userConfigDirectory()
{
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "morvane";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "morvane";
    return std::filesystem::temp_directory_path() / "morvane";
}

Settings &settings()
{
    static Settings s = fromEnvironment();
    return s;
}

std::filesystem::path windowsDirectory()
{
    std::filesystem::path dir = settings().windowsDirectory;
    if (dir.empty())
        dir = userConfigDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace morvane
