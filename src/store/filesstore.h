#pragma once

#include "store/layoutstore.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace morvane {

class FileLayer;

// The embedded store: the files and folders layouts have always lived in,
// written through the file layer in the same format, byte for byte. The
// shared files are in one folder (the current directory unless set), the
// master password file in the directory that plays the Windows directory, a
// user's own layer in that user's configuration folder (never beside the
// shared files, where every user could change it). A version is the content's
// hash; a checked write compares it under the save's lock of the layout.
class FilesStore : public LayoutStore
{
public:
    // `application` names the folder of the personal layouts; empty takes
    // settings().application, else "default".
    explicit FilesStore(FileLayer &files, std::string application = {});

    // The folder of the shared files; empty is the current directory.
    void setDirectory(std::filesystem::path dir) { m_directory = std::move(dir); }
    // The master password file; empty is "Watchdog.exe" in windowsDirectory().
    void setPasswordPath(std::filesystem::path path) { m_passwordPath = std::move(path); }
    // The folder of this user's own layouts; empty is the user's configuration
    // folder's "layouts/<application>".
    void setPersonalDirectory(std::filesystem::path dir) { m_personalDirectory = std::move(dir); }

    // The file a document is kept in; empty when there is none for it.
    std::filesystem::path pathOf(const StoreKey &key) const;

    std::string_view storeName() const override { return "files"; }
    std::string where(const StoreKey &key) const override;
    Result<StoredDocument> read(const StoreKey &key) override;
    Status checkReadable(const StoreKey &key) override;
    Result<std::string> write(const StoreKey &key, std::string_view bytes,
        const BaseVersion &base = BaseVersion::any()) override;
    Status copy(const StoreKey &from, const StoreKey &to) override;
    Status remove(const StoreKey &key, const BaseVersion &base = BaseVersion::any()) override;
    Result<std::vector<StoreEntry>> list() override;
    Result<std::vector<StoredDocument>> history(const StoreKey &key) override;
    Result<StoreLock> lock(const StoreKey &key) override;

private:
    Result<std::filesystem::path> placeOf(const StoreKey &key) const;
    Status checkBase(
        const StoreKey &key, const std::filesystem::path &path, const BaseVersion &base);
    Result<StoreLock> lockUnlessHeld(const StoreKey &key);
    // The file of a change, and the lock a checked change holds while it
    // compares the file's hash with the writer's and then writes.
    struct Change
    {
        std::filesystem::path path;
        StoreLock held;
    };
    Result<Change> beginChange(const StoreKey &key, const BaseVersion &base);
    // The content's hash of bytes read from or written to `path`; bytes the
    // same as the last ones there keep the hash they had.
    std::string versionOf(const std::filesystem::path &path, std::string_view bytes);

    FileLayer &m_files;
    std::string m_application;
    std::filesystem::path m_directory;
    std::filesystem::path m_passwordPath;
    std::filesystem::path m_personalDirectory;
    std::set<std::string> m_held; // the layouts whose save lock this store holds
    struct KnownVersion
    {
        std::string bytes;
        std::string version;
    };
    std::mutex m_versionsMutex;
    std::map<std::string, KnownVersion> m_versions; // by path, a few small files
};

} // namespace morvane
