/*
 * Gives file tests scratch directories, whole-file reads and writes, and file layers that
 * misbehave on request. A hook of FaultyFileLayer first asks shouldFail, which counts the call and
 * sets errno; the hooks that change the disk then pass countChange, which may end the process,
 * before the base class does the real work. Successful renames, and unlinks of names that are not
 * temporaries, are recorded in `versions`. InterleavingFileLayer runs a test's step around a
 * rename or after a refused lock and hands back the errno of its own call.
 */
#include "support/filetesting.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace morvane::testing {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so it needs a writable string of our own, which then
    // holds the real path.
    std::string pattern = (fs::temp_directory_path() / "morvane-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may have taken permissions away from the directory, and without them its entries
    // could not be listed or removed. The error_code forms keep the destructor from throwing.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

CurrentDirectory::CurrentDirectory(const fs::path &dir)
    : m_previous(fs::current_path())
{
    fs::current_path(dir);
}

CurrentDirectory::~CurrentDirectory()
{
    std::error_code ec;
    fs::current_path(m_previous, ec);
}

std::string readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> temporariesIn(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir))
        if (FileLayer::isTemporaryName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    return names;
}

std::map<std::string, std::string> snapshot(const fs::path &dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
}

void FaultyFileLayer::failAt(Call call, int errnoValue, int nth)
{
    // A second call for the same `call` replaces the first. Calls already made still count towards
    // `nth`.
    m_failures[call] = {errnoValue, nth};
}

bool FaultyFileLayer::shouldFail(Call call)
{
    // Counted before the decision, so failed calls have a number too. With failAt(Call::Write,
    // ENOSPC, 2) the first write passes, the second fails and the third passes again.
    int count = ++m_calls[call];
    auto it = m_failures.find(call);
    if (it == m_failures.end() || (it->second.second != 0 && it->second.second != count))
        return false;
    errno = it->second.first;
    return true;
}

void FaultyFileLayer::countChange()
{
    // Runs before the real operation, so the change it stops at is not carried out. _exit skips
    // destructors and exit handlers, so nothing gets tidied up on the way out.
    if (m_crashAt != 0 && ++m_changes == m_crashAt)
        ::_exit(CrashExitCode);
}

int FaultyFileLayer::sysOpen(int dirFd, const char *path, int flags, unsigned mode)
{
    return shouldFail(Call::Open) ? -1 : FileLayer::sysOpen(dirFd, path, flags, mode);
}

long FaultyFileLayer::sysWrite(int fd, const void *data, size_t size)
{
    if (shouldFail(Call::Write))
        return -1;
    // Looks one change ahead, because countChange will not return at the crash point. With
    // crashAt(3) and two changes made, a write of 10 bytes leaves 5 on disk. A single byte cannot
    // be halved and is not written.
    if (m_crashAt != 0 && m_changes + 1 == m_crashAt && size > 1)
        FileLayer::sysWrite(fd, data, size / 2);
    countChange();
    return FileLayer::sysWrite(fd, data, size);
}

int FaultyFileLayer::sysFsync(int fd)
{
    if (shouldFail(Call::Fsync))
        return -1;
    countChange();
    return FileLayer::sysFsync(fd);
}

int FaultyFileLayer::sysClose(int fd)
{
    // A failed close still releases the descriptor, as on Linux.
    if (shouldFail(Call::Close)) {
        // The real close may overwrite errno, and the caller must see the injected one.
        int err = errno;
        FileLayer::sysClose(fd);
        errno = err;
        return -1;
    }
    return FileLayer::sysClose(fd);
}

int FaultyFileLayer::sysRename(int dirFd, const char *from, const char *to)
{
    if (shouldFail(Call::Rename))
        return -1;
    countChange();
    // Read before the rename, while `from` still names the file. The direct system calls keep this
    // reading out of the call counts and away from injected failures.
    std::string bytes;
    if (int fd = ::openat(dirFd, from, O_RDONLY | O_CLOEXEC); fd >= 0) {
        char buffer[65536];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, size_t(got));
        ::close(fd);
    }
    int renamed = FileLayer::sysRename(dirFd, from, to);
    if (renamed == 0)
        versions[fs::path(to).filename().string()].insert(std::move(bytes));
    return renamed;
}

int FaultyFileLayer::sysUnlink(int dirFd, const char *path)
{
    if (shouldFail(Call::Unlink))
        return -1;
    countChange();
    int removed = FileLayer::sysUnlink(dirFd, path);
    // Removing a temporary is no new version of a file, so it is left out.
    if (removed == 0 && !isTemporaryName(fs::path(path).filename().string()))
        versions[fs::path(path).filename().string()].insert(std::nullopt);
    return removed;
}

int InterleavingFileLayer::sysRename(int dirFd, const char *from, const char *to)
{
    // The hook is cleared before it runs, so it runs once, and a step that renames through this
    // same layer does not enter itself again.
    if (auto step = std::exchange(beforeRename, nullptr))
        step();
    const int renamed = FileLayer::sysRename(dirFd, from, to);
    const int err = errno;
    if (auto step = std::exchange(afterRename, nullptr))
        step();
    errno = err;
    return renamed;
}

int InterleavingFileLayer::sysLock(int fd, int operation)
{
    const int locked = FileLayer::sysLock(fd, operation);
    const int err = errno;
    // This hook is kept, unlike the rename ones, and runs at each refusal. The refusal is still
    // returned, so a retry by the caller meets whatever the step left behind.
    if (locked != 0 && err == EWOULDBLOCK && whenLockIsTaken)
        whenLockIsTaken();
    errno = err;
    return locked;
}

} // namespace morvane::testing
