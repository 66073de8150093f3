#pragma once

#include <filesystem>
#include <string>

namespace morvane {

// The library's few settings. Defaults need no configuration; a host changes
// them through settings(), a person through the environment variables named.
struct Settings
{
    // Encoding of every text file the library reads or writes
    // (MORVANE_FILE_ENCODING): "System" (the locale's charset) or any name Qt
    // knows, such as "UTF-8" or "Windows-1252".
    std::string fileEncoding = "System";
    // The directory that holds the master password file
    // (MORVANE_WINDOWS_DIR); empty means the user's config directory for morvane.
    std::filesystem::path windowsDirectory;
    // First line of the master password file that grants open access
    // (MORVANE_OPEN_ACCESS_MARKER).
    std::string openAccessMarker = "nopwd";
    // Ends the incorrect-password message (MORVANE_SUPPORT_CONTACT).
    std::string supportContact = "your system administrator.";
    // How long one step of a data control's query may run before it is
    // stopped, in milliseconds (MORVANE_QUERY_TIME_LIMIT): a RecordSource
    // that never ends must not hang its form.
    int queryTimeLimitMs = 5000;
    // Where KivRead and the designer read and write a form's layout files
    // (MORVANE_LAYOUT_DIR); empty means the current directory.
    std::filesystem::path layoutDirectory;
    // Grid in pixels that controls dropped or resized on an attached form
    // snap to (MORVANE_GRID_SIZE); 0 turns snapping off.
    int gridSize = 8;
    // Keys that open the designer on an attached form, in Qt's portable text
    // (MORVANE_DESIGNER_SHORTCUT); empty for none.
    std::string designerShortcut = "Ctrl+Shift+D";
};

// The process's settings, read from the environment on first use.
Settings &settings();
// The defaults with the environment's overrides; a grid size that is not a
// whole number from 0 to 1000 keeps the default.
Settings settingsFromEnvironment();

// The user's config directory for morvane: $XDG_CONFIG_HOME/morvane, else
// $HOME/.config/morvane, else the same under the home directory the user
// database names; empty when there is none. Not made here.
std::filesystem::path userConfigDirectory();

// settings().windowsDirectory, or else the user's config directory for
// morvane, made on demand (mode 0700) and closed to others' writing; empty
// when there is none that is the user's own.
std::filesystem::path windowsDirectory();

} // namespace morvane
