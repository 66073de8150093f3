#include "files/filelayer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace morvane {

namespace fs = std::filesystem;

HostError fileError(int errnoValue, const fs::path &path)
{
    HostError error = errors::pathAccess();
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        error = errors::fileNotFound();
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        error = errors::diskFull();
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        error = errors::permissionDenied();
        break;
    case EIO:
        error = errors::deviceIo();
        break;
    default:
        break;
    }
    return errors::withDetail(error, path.string());
}

namespace {

constexpr std::string_view TemporaryMark = ".morvane-tmp";
constexpr std::string_view LockMark = ".morvane-lock";

std::atomic<unsigned> temporaryNumber {0};

// Whether the part of a temporary's name after its mark names a writer that
// is gone: the fixed name of earlier releases, or a process that no longer
// runs. A process of another user answers EPERM and counts as running.
bool writerIsGone(std::string_view rest)
{
    if (rest.empty())
        return true;
    if (rest[0] != '-')
        return false;
    rest.remove_prefix(1);
    long pid = 0;
    size_t digits = 0;
    while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9')
        pid = pid * 10 + (rest[digits++] - '0');
    if (digits == 0 || digits == rest.size() || rest[digits] != '-' || pid <= 0)
        return false;
    if (pid_t(pid) == ::getpid())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

bool FileLayer::isTemporaryName(std::string_view fileName)
{
    return fileName.find(TemporaryMark) != std::string_view::npos;
}

fs::path FileLayer::lockFileFor(const fs::path &path)
{
    fs::path lock = path;
    lock += LockMark;
    return lock;
}

FileLayer::Lock::Lock(int fd, fs::path path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

FileLayer::Lock::Lock(Lock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{
}

FileLayer::Lock &FileLayer::Lock::operator=(Lock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

void FileLayer::Lock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a waiter that then locks the removed file
    // sees that it is no longer the lock file and opens the new one.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

int FileLayer::sysOpen(int dirFd, const char *path, int flags, unsigned mode)
{
    int fd;
    do
        fd = ::openat(dirFd, path, flags, mode_t(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
}

long FileLayer::sysWrite(int fd, const void *data, size_t size)
{
    return long(::write(fd, data, size));
}

int FileLayer::sysFsync(int fd)
{
    return ::fsync(fd);
}

int FileLayer::sysClose(int fd)
{
    return ::close(fd);
}

int FileLayer::sysRename(int dirFd, const char *from, const char *to)
{
    return ::renameat(dirFd, from, dirFd, to);
}

int FileLayer::sysUnlink(int dirFd, const char *path)
{
    return ::unlinkat(dirFd, path, 0);
}

int FileLayer::sysLock(int fd, int operation)
{
    return ::flock(fd, operation);
}

namespace {

fs::path directoryOf(const fs::path &path)
{
    fs::path dir = path.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// The file a path finally names: a symbolic link is followed, hop by hop, so
// that writing replaces the file it points to and the link stays a link. A
// link loop is left to the write, which then fails on it.
fs::path throughLinks(const fs::path &path)
{
    fs::path at = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            return at;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

HostError notRegularFile(const fs::path &path, mode_t mode)
{
    // A folder keeps the error it always had.
    if (S_ISDIR(mode))
        return fileError(EISDIR, path);
    return errors::notARegularFile(path.string());
}

} // namespace

Result<int> FileLayer::openRegular(const fs::path &path, off_t *size)
{
    // A device or a pipe is refused before it is opened (opening one can
    // block or act), and again after, in case the name was swapped between.
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return notRegularFile(path, st.st_mode);
    int fd = sysOpen(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return fileError(errno, path);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        sysClose(fd);
        return notRegularFile(path, st.st_mode);
    }
    if (size)
        *size = st.st_size;
    return fd;
}

Status FileLayer::checkReadable(const fs::path &path)
{
    Result<int> fd = openRegular(path, nullptr);
    if (!fd)
        return fd.error();
    sysClose(*fd);
    return {};
}

Result<std::string> FileLayer::readFile(const fs::path &path)
{
    return readFile(path, std::numeric_limits<std::size_t>::max(), nullptr);
}

Result<std::string> FileLayer::readFile(const fs::path &path, std::size_t limit, bool *cut)
{
    if (cut)
        *cut = false;
    off_t size = 0;
    Result<int> opened = openRegular(path, &size);
    if (!opened)
        return opened.error();
    const int fd = *opened;
    std::string bytes;
    if (size > 0)
        bytes.reserve(std::min(size_t(size), limit));
    char buffer[65536];
    for (;;) {
        // One byte past the limit tells whether there is more.
        if (bytes.size() > limit)
            break;
        const size_t room = std::max<size_t>(limit - bytes.size(), 1);
        ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int err = errno;
            sysClose(fd);
            return fileError(err, path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, size_t(got));
    }
    sysClose(fd);
    if (bytes.size() > limit) {
        bytes.resize(limit);
        if (cut)
            *cut = true;
    }
    return bytes;
}

Status FileLayer::syncDirectory(const fs::path &dir)
{
    // Makes the rename itself durable.
    int fd = sysOpen(AT_FDCWD, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return fileError(errno, dir);
    int synced = sysFsync(fd);
    int err = errno;
    sysClose(fd);
    if (synced != 0)
        return fileError(err, dir);
    return {};
}

Status FileLayer::writeFile(const fs::path &named, std::string_view bytes, unsigned mode,
    Permissions permissions, Sync sync)
{
    const fs::path path = throughLinks(named);
    // A target with no write permission at all is read-only and stays as it
    // is, even for root, who could otherwise rename over it.
    bool setMode = permissions == Permissions::Exact;
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return notRegularFile(path, st.st_mode);
        if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
            return fileError(EACCES, path);
        if (permissions == Permissions::KeepExisting) {
            mode = st.st_mode & 07777;
            setMode = true;
        }
    } else if (errno != ENOENT) {
        return fileError(errno, path);
    }

    // Everything from here on happens inside the directory as it was found:
    // if it is moved meanwhile, the write still completes there, and if it
    // is removed, nothing of the write is left anywhere.
    const fs::path dir = directoryOf(path);
    const std::string name = path.filename().string();
    const int dirFd = sysOpen(AT_FDCWD, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0)
        return fileError(errno, path);
    removeAbandonedTemporaries(dirFd, name);
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = name + std::string(TemporaryMark) + "-" + std::to_string(::getpid()) + "-"
            + std::to_string(++temporaryNumber);
        fd = sysOpen(
            dirFd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int err = errno;
        sysClose(dirFd);
        return fileError(err, path);
    }

    auto abandon = [&](int err) {
        if (fd >= 0)
            sysClose(fd);
        sysUnlink(dirFd, tmp.c_str());
        sysClose(dirFd);
        return fileError(err, path);
    };
    if (setMode && ::fchmod(fd, mode_t(mode)) != 0)
        return abandon(errno);

    size_t done = 0;
    while (done < bytes.size()) {
        long wrote = sysWrite(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return abandon(errno);
        if (wrote == 0)
            return abandon(ENOSPC);
        done += size_t(wrote);
    }
    if (sync == Sync::Durable && sysFsync(fd) != 0)
        return abandon(errno);
    int closed = sysClose(fd);
    fd = -1;
    if (closed != 0)
        return abandon(errno);
    if (sysRename(dirFd, tmp.c_str(), name.c_str()) != 0)
        return abandon(errno);
    // The target is replaced now; a directory that cannot be flushed (or has
    // vanished) after that is no failure of this write, whose caller must be
    // able to tell a replaced target from a kept one by the result alone.
    if (sync == Sync::Durable)
        (void)sysFsync(dirFd);
    sysClose(dirFd);
    return {};
}

void FileLayer::removeAbandonedTemporaries(int dirFd, const std::string &name)
{
    const std::string prefix = name + std::string(TemporaryMark);
    const int listFd = ::dup(dirFd);
    DIR *listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!listing) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const std::string_view found = entry->d_name;
        if (found.starts_with(prefix) && writerIsGone(found.substr(prefix.size())))
            sysUnlink(dirFd, entry->d_name);
    }
    ::closedir(listing);
}

Result<FileLayer::Lock> FileLayer::lock(const fs::path &named)
{
    const fs::path path = throughLinks(named);
    const fs::path lockPath = lockFileFor(path);
    const auto deadline = std::chrono::steady_clock::now() + m_lockWait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return fileError(errno, lockPath);
        while (sysLock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            const auto now = std::chrono::steady_clock::now();
            if ((err != EWOULDBLOCK && err != EINTR) || now >= deadline) {
                ::close(fd);
                if (err != EWOULDBLOCK && err != EINTR)
                    return fileError(err, lockPath);
                return errors::lockedByAnotherSave(path.string());
            }
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
        // The holder before may have removed the file as it let go; a lock
        // on a removed file keeps no one out, so it is taken again.
        struct stat held
        {
        };
        struct stat current
        {
        };
        if (::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &current) == 0
            && held.st_dev == current.st_dev && held.st_ino == current.st_ino)
            return Lock(fd, lockPath);
        ::close(fd);
    }
}

Status FileLayer::copyFile(const fs::path &from, const fs::path &to)
{
    Result<std::string> bytes = readFile(from);
    if (!bytes)
        return bytes.error();
    struct stat st
    {
    };
    unsigned mode = ::stat(from.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0666;
    return writeFile(to, *bytes, mode);
}

Status FileLayer::removeFile(const fs::path &path)
{
    // A link goes as a name; anything else must be a file of ours.
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return notRegularFile(path, st.st_mode);
    if (sysUnlink(AT_FDCWD, path.c_str()) != 0)
        return fileError(errno, path);
    (void)syncDirectory(directoryOf(path)); // the file is gone either way
    return {};
}

FileLayer &defaultFileLayer()
{
    static FileLayer layer;
    return layer;
}

Result<std::string> readTextFile(const fs::path &path)
{
    return defaultFileLayer().readFile(path);
}

Status writeTextFileAtomically(const fs::path &path, std::string_view bytes)
{
    return defaultFileLayer().writeFile(path, bytes);
}

} // namespace morvane
