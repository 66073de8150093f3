#include "files/filelayer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane {

namespace fs = std::filesystem;

HostError fileError(int errnoValue, const fs::path &path)
{
    int number = errors::PathAccess;
    const char *text = "Path/File access error";
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        number = errors::FileNotFound;
        text = "File not found";
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        number = errors::DiskFull;
        text = "Disk full";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = errors::PermissionDenied;
        text = "Permission denied";
        break;
    case EIO:
        number = errors::DeviceIo;
        text = "Device I/O error";
        break;
    default:
        break;
    }
    return HostError(number, std::string(text) + ": " + path.string());
}

fs::path FileLayer::temporaryFor(const fs::path &path)
{
    fs::path tmp = path;
    tmp += ".morvane-tmp";
    return tmp;
}

int FileLayer::sysOpen(const char *path, int flags, unsigned mode)
{
    int fd;
    do
        fd = ::open(path, flags, mode_t(mode));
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

int FileLayer::sysRename(const char *from, const char *to)
{
    return ::rename(from, to);
}

int FileLayer::sysUnlink(const char *path)
{
    return ::unlink(path);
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

} // namespace

Result<std::string> FileLayer::readFile(const fs::path &path)
{
    int fd = sysOpen(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return fileError(errno, path);
    std::string bytes;
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        sysClose(fd);
        return fileError(EISDIR, path);
    }
    if (st.st_size > 0)
        bytes.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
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
    return bytes;
}

Status FileLayer::syncDirectory(const fs::path &dir)
{
    // Makes the rename itself durable.
    int fd = sysOpen(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return fileError(errno, dir);
    int synced = sysFsync(fd);
    int err = errno;
    sysClose(fd);
    if (synced != 0)
        return fileError(err, dir);
    return {};
}

Status FileLayer::writeFile(
    const fs::path &named, std::string_view bytes, unsigned mode, Permissions permissions)
{
    const fs::path path = throughLinks(named);
    // A target with no write permission at all is read-only and stays as it
    // is, even for root, who could otherwise rename over it.
    bool setMode = permissions == Permissions::Exact;
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fileError(EISDIR, path);
        if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
            return fileError(EACCES, path);
        if (permissions == Permissions::KeepExisting) {
            mode = st.st_mode & 07777;
            setMode = true;
        }
    } else if (errno != ENOENT) {
        return fileError(errno, path);
    }

    // The temporary name is fixed per target, so whatever a crashed write
    // left there is simply replaced by the next one.
    const fs::path tmp = temporaryFor(path);
    if (sysUnlink(tmp.c_str()) != 0 && errno != ENOENT)
        return fileError(errno, tmp);
    int fd = sysOpen(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return fileError(errno, path);

    auto abandon = [&](int err) {
        if (fd >= 0)
            sysClose(fd);
        sysUnlink(tmp.c_str());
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
    if (sysFsync(fd) != 0)
        return abandon(errno);
    int closed = sysClose(fd);
    fd = -1;
    if (closed != 0)
        return abandon(errno);
    if (sysRename(tmp.c_str(), path.c_str()) != 0)
        return abandon(errno);
    // The target is replaced now; a directory that cannot be flushed (or has
    // vanished) after that is no failure of this write, whose caller must be
    // able to tell a replaced target from a kept one by the result alone.
    (void)syncDirectory(directoryOf(path));
    return {};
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
    if (sysUnlink(path.c_str()) != 0)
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
