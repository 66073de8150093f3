#pragma once

#include "files/filelayer.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace morvane::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Makes a directory current for the life of the object.
class CurrentDirectory
{
public:
    explicit CurrentDirectory(const std::filesystem::path &dir);
    ~CurrentDirectory();

private:
    std::filesystem::path m_previous;
};

std::string readBytes(const std::filesystem::path &path);
void writeBytes(const std::filesystem::path &path, const std::string &bytes);
// The names of the file layer's temporaries in a directory.
std::vector<std::string> temporariesIn(const std::filesystem::path &dir);
// Every regular file of a directory by name with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path &dir);

// A file layer whose system calls fail or end the process when a test says so.
class FaultyFileLayer : public FileLayer
{
public:
    enum class Call { Open, Write, Fsync, Close, Rename, Unlink };

    // The nth call (from 1) of `call` fails with `errnoValue`; 0 fails every one.
    void failAt(Call call, int errnoValue, int nth = 0);
    // The kth call that changes the disk (write, fsync, rename or unlink)
    // ends the process with _exit(CrashExitCode); a write writes half its
    // bytes first, as a crash in the middle of it would.
    void crashAt(int k) { m_crashAt = k; }
    static constexpr int CrashExitCode = 86;
    // How many calls of `call` were made so far.
    int calls(Call call) const
    {
        auto it = m_calls.find(call);
        return it == m_calls.end() ? 0 : it->second;
    }

    // Every complete version each file was given, by file name: the bytes
    // renamed over it, or nothing when it was deleted.
    std::map<std::string, std::set<std::optional<std::string>>> versions;

protected:
    int sysOpen(int dirFd, const char *path, int flags, unsigned mode) override;
    long sysWrite(int fd, const void *data, size_t size) override;
    int sysFsync(int fd) override;
    int sysClose(int fd) override;
    int sysRename(int dirFd, const char *from, const char *to) override;
    int sysUnlink(int dirFd, const char *path) override;

private:
    bool shouldFail(Call call);
    void countChange();

    std::map<Call, int> m_calls;
    std::map<Call, std::pair<int, int>> m_failures; // call -> (errno, nth)
    int m_crashAt = 0;
    int m_changes = 0;
};

// A file layer that runs a step of another writer at a chosen moment of its
// own: just before or after its first rename, or each time it finds its
// lock taken.
class InterleavingFileLayer : public FileLayer
{
public:
    std::function<void()> beforeRename;
    std::function<void()> afterRename;
    std::function<void()> whenLockIsTaken;

protected:
    int sysRename(int dirFd, const char *from, const char *to) override;
    int sysLock(int fd, int operation) override;
};

} // namespace morvane::testing
