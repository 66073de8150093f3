#pragma once

#include "hostmodel/result.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace morvane {

// Every file the library writes goes through here. A file is never changed in
// place: the new content goes to a temporary file beside it, is flushed to
// disk, renamed over the target, and the directory is flushed, so a crash or
// a full disk leaves either the old or the new file, never a mix. Errors are
// the catalogue's file errors (errors::fileNotFound, deviceIo, diskFull,
// permissionDenied, pathAccess in hostmodel/errorcatalogue.h), each followed
// by ": " and the path.
//
// Two writers of one file never meet: each has a temporary of its own. A
// sequence of writes that belongs together (a save) holds the advisory lock
// of its main file, which a second sequence waits for.
//
// The system calls are virtual so tests can fail them or end the process
// at a chosen one; they follow the POSIX rule of -1 and errno on failure.
class FileLayer
{
public:
    // The advisory lock of one file, held until this goes away. The lock is
    // taken on a lock file beside the file, which is removed on release.
    class Lock
    {
    public:
        Lock() = default; // holds nothing
        Lock(Lock &&other) noexcept;
        Lock &operator=(Lock &&other) noexcept;
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;
        ~Lock() { release(); }

        bool held() const { return m_fd >= 0; }
        void release();

    private:
        friend class FileLayer;
        Lock(int fd, std::filesystem::path path);
        int m_fd = -1;
        std::filesystem::path m_path;
    };

    virtual ~FileLayer() = default;

    // The whole content of a regular file. Anything else (a device, a pipe,
    // a socket) is refused with errors::notARegularFile and the path,
    // without waiting on it; a folder with errors::pathAccess.
    Result<std::string> readFile(const std::filesystem::path &path);
    // As readFile, but at most `limit` bytes; `cut` tells whether the file
    // holds more. A huge file is never read whole.
    Result<std::string> readFile(const std::filesystem::path &path, std::size_t limit, bool *cut);
    // Whether readFile could open the file, without reading it.
    Status checkReadable(const std::filesystem::path &path);
    // How a written file's permissions are chosen.
    enum class Permissions {
        KeepExisting, // a new file gets the mode less the umask, a replaced one keeps its own
        Exact, // the file always gets exactly the mode (a password file's 0600)
    };
    // Whether a written file is on the disk before writeFile returns, or only
    // whole once there (a cache's copy, which the disk may lose in a crash).
    enum class Sync { Durable, None };
    // Replaces (or creates) `path` with `bytes`. A target without any write
    // permission is refused (70) and left alone, and so is one that is not a
    // regular file (75, as for reading): a device or pipe is never replaced. Temporaries of this
    // file left by writers that no longer run (a crash) are removed first. A symbolic link is
    // written through: the file it names gets the bytes, and the link stays. Fails exactly when the
    // target was not replaced.
    Status writeFile(const std::filesystem::path &path, std::string_view bytes,
        unsigned mode = 0666, Permissions permissions = Permissions::KeepExisting,
        Sync sync = Sync::Durable);
    // As writeFile with the content of `from`; fails with 53 when `from` is missing.
    Status copyFile(const std::filesystem::path &from, const std::filesystem::path &to);
    // Deletes a file (or a link) and flushes its directory; fails with 53 when
    // it is missing, with 75 when it is anything else.
    Status removeFile(const std::filesystem::path &path);

    // Takes the advisory lock of `path` (through symbolic links), waiting up
    // to lockWait() while another holder has it; then fails with
    // 70 "Locked by another save: " and the path.
    virtual Result<Lock> lock(const std::filesystem::path &path);
    std::chrono::milliseconds lockWait() const { return m_lockWait; }
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    // The lock file of `path`, and whether a file name is one of writeFile's
    // temporaries ("<name>.morvane-tmp-<process>-<number>").
    static std::filesystem::path lockFileFor(const std::filesystem::path &path);
    static bool isTemporaryName(std::string_view fileName);

protected:
    Status syncDirectory(const std::filesystem::path &dir);

    // Paths are taken relative to dirFd (AT_FDCWD: the current directory).
    virtual int sysOpen(int dirFd, const char *path, int flags, unsigned mode);
    virtual long sysWrite(int fd, const void *data, size_t size);
    virtual int sysFsync(int fd);
    virtual int sysClose(int fd);
    virtual int sysRename(int dirFd, const char *from, const char *to); // within dirFd
    virtual int sysUnlink(int dirFd, const char *path);
    virtual int sysLock(int fd, int operation); // flock(2)

private:
    Result<int> openRegular(const std::filesystem::path &path, off_t *size);
    void removeAbandonedTemporaries(int dirFd, const std::string &name);

    std::chrono::milliseconds m_lockWait {10000};
};

// The layer of plain system calls the library uses unless told otherwise.
FileLayer &defaultFileLayer();

// The two doors for the library's small text files (shortcut file, help
// lists), through defaultFileLayer(): the whole content of a file, and its
// atomic replacement (or creation) with `bytes`.
Result<std::string> readTextFile(const std::filesystem::path &path);
Status writeTextFileAtomically(const std::filesystem::path &path, std::string_view bytes);

// The error for a failed system call on `path`, from errno's value.
HostError fileError(int errnoValue, const std::filesystem::path &path);

} // namespace morvane
