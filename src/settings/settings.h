#pragma once

#include "morvane_export.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The library's few settings. Defaults need no configuration; a host changes
// them through settings(), a person through the environment variables named.
struct MORVANE_EXPORT Settings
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
    // How long one step of a database's work may run before it is stopped,
    // in milliseconds (MORVANE_QUERY_TIME_LIMIT): a query, a fetch of
    // records, a change and, on PostgreSQL, the connection itself. A
    // RecordSource that never ends, a locked table or a server that stopped
    // answering must not hang the form.
    int queryTimeLimitMs = 5000;
    // PostgreSQL servers, besides those of the application's own connection
    // texts (allowDatabaseServer), that PGPASSWORD may be offered to
    // (MORVANE_DB_HOSTS): comma-separated "host" or "host:port", an IPv6
    // address in brackets ("[::1]:5433"), a socket directory starting with
    // "/". A host without port is the server on the default port.
    std::string databaseHosts;
    // What one help list may hold (MORVANE_HELP_LIST_MAX_LINES,
    // MORVANE_HELP_LIST_MAX_BYTES): a longer list is cut, and said so.
    int helpListMaxLines = 10000;
    std::size_t helpListMaxBytes = 1024 * 1024;
    // How many elements one layout may create (MORVANE_MAX_CREATED_ELEMENTS);
    // the creation records past it are skipped, and `check` reports them.
    int maxCreatedElements = 2000;
    // Where KivRead and the designer read and write a form's layout files
    // (MORVANE_LAYOUT_DIR); empty means the current directory.
    std::filesystem::path layoutDirectory;
    // Grid in pixels that controls dropped or resized on an attached form
    // snap to (MORVANE_GRID_SIZE); 0 turns snapping off.
    int gridSize = 8;
    // Keys that open the designer on an attached form, in Qt's portable text
    // (MORVANE_DESIGNER_SHORTCUT); empty for none.
    std::string designerShortcut = "Ctrl+Shift+D";
    // Where layouts, their backups and the master password's hash are kept
    // (MORVANE_LAYOUT_STORE): empty or "files" for the files in the layout
    // directory, or "postgresql://user@host:port/dbname" for a server.
    std::string layoutStore;
    // The application whose layouts these are (MORVANE_APPLICATION): two
    // applications with an "Orders" form can share one server. Empty takes
    // the application's own name where the Qt side knows it.
    std::string application;
    // The user whose personal layouts are read and saved (MORVANE_USER);
    // empty is the operating system's login name.
    std::string userName;
    // How often an attached form, while it is shown, looks in the layout
    // store for a shared layout saved since it was read (on another desk),
    // in milliseconds (MORVANE_SHARED_LAYOUT_CHECK); it looks as well when
    // its window is activated, no more often than that. One that arrived
    // applies under the user's own and unsaved changes, as one step that
    // Undo takes back. 0 turns the looking off (the designer still looks as
    // it opens).
    int sharedLayoutCheckMs = 60000;
    // A folder of the host's own translations of the library's texts,
    // morvane_<language>.qm (MORVANE_TRANSLATIONS_DIR), tried before the
    // library's; empty for the library's alone.
    std::filesystem::path translationsDirectory;
};

// The process's settings, read from the environment on first use.
MORVANE_EXPORT Settings &settings();
// The defaults with the environment's overrides; a number that is not a
// whole number in its range (grid size 0 to 1000, the bounds from 1) keeps
// the default.
MORVANE_EXPORT Settings settingsFromEnvironment();

// One PostgreSQL server as the client library reaches it: a host name or
// address, or a socket directory (starting with "/"), and a port. Another
// port on the same host is another server; names are not resolved, so
// "localhost" and "127.0.0.1" are two servers.
struct MORVANE_EXPORT DatabaseServer
{
    std::string host; // empty: the local default socket
    int port = 5432;
    friend bool operator==(const DatabaseServer &, const DatabaseServer &) = default;
};
// The server a connection names, the parts left out taken as the client
// library takes them: the host from PGHOST, the port from PGPORT, else 5432.
MORVANE_EXPORT DatabaseServer databaseServer(std::string_view host, int port = -1);
// The servers of settings().databaseHosts; an entry that names none (an empty
// one, a port that is no number from 1 to 65535) names nothing.
MORVANE_EXPORT std::vector<DatabaseServer> listedDatabaseServers();
// Allows a server the application itself chose (the servers of its own
// connection texts): PGPASSWORD may be offered to it.
MORVANE_EXPORT void allowDatabaseServer(const DatabaseServer &server);
// Whether PGPASSWORD may be offered to `server`: one the application allowed,
// or one of settings().databaseHosts. Host names compare in any letter case.
MORVANE_EXPORT bool databaseServerAllowed(const DatabaseServer &server);

// The user's config directory for morvane: $XDG_CONFIG_HOME/morvane, else
// $HOME/.config/morvane, else the same under the home directory the user
// database names; empty when there is none. Not made here.
MORVANE_EXPORT std::filesystem::path userConfigDirectory();

// settings().windowsDirectory, or else the user's config directory for
// morvane, made on demand (mode 0700) and closed to others' writing; empty
// when there is none that is the user's own.
MORVANE_EXPORT std::filesystem::path windowsDirectory();

} // namespace morvane
