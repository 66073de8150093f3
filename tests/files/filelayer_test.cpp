#include "files/filelayer.h"

#include "support/filetesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace morvane;
using namespace morvane::testing;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path &path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

unsigned currentUmask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class FileLayerTest : public ::testing::Test
{
protected:
    TempDir dir;
    fs::path target = dir / "Form1.def";
};

TEST_F(FileLayerTest, WritesNewFileWithoutLeavingItsTemporary)
{
    FileLayer files;
    ASSERT_TRUE(files.writeFile(target, "new\r\n"));
    EXPECT_EQ(readBytes(target), "new\r\n");
    EXPECT_EQ(modeOf(target), 0666u & ~currentUmask());
    EXPECT_EQ(snapshot(dir.path()).size(), 1u);
}

TEST_F(FileLayerTest, ReplacingKeepsPermissionsUnlessExactModeIsAsked)
{
    FileLayer files;
    writeBytes(target, "old");
    fs::permissions(target, fs::perms(0640));
    ASSERT_TRUE(files.writeFile(target, "new"));
    EXPECT_EQ(modeOf(target), 0640u);

    // A password file is 0600 whatever it was before.
    fs::permissions(target, fs::perms(0644));
    ASSERT_TRUE(files.writeFile(target, "digest", 0600, FileLayer::Permissions::Exact));
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(readBytes(target), "digest");
}

// What crashed writers left beside a file goes at its next write; what
// running writers are still writing stays.
TEST_F(FileLayerTest, AbandonedTemporariesAreRemoved)
{
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string name = target.filename().string();
    const std::string self = std::to_string(::getpid());
    const struct
    {
        std::string file;
        bool removed;
    } cases[] = {
        {name + ".morvane-tmp", true}, // the fixed name of earlier releases
        {name + ".morvane-tmp-" + std::to_string(gone) + "-3", true},
        {name + ".morvane-tmp-" + self + "-999999", false}, // this process: maybe another thread
        {name + ".morvane-tmp-1-3", false}, // process 1 always runs
        {"Form1.ini.morvane-tmp-" + std::to_string(gone) + "-3", false}, // another file's
        {name + ".morvane-tmpfoo", false},
    };
    for (const auto &c : cases) {
        writeBytes(dir / c.file, "half a wri");
        fs::permissions(dir / c.file, fs::perms(0444));
    }
    FileLayer files;
    writeBytes(target, "old");
    ASSERT_TRUE(files.writeFile(target, "new"));
    EXPECT_EQ(readBytes(target), "new");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(fs::exists(dir / c.file), !c.removed);
    }
}

// A layout kept elsewhere and linked into place stays linked after a save,
// whether the link is relative, absolute or names a file not yet made.
TEST_F(FileLayerTest, SymbolicLinksAreWrittenThrough)
{
    FileLayer files;
    fs::create_directory(dir / "shared");
    const struct
    {
        const char *name;
        fs::path link;
        fs::path pointsTo;
        fs::path real;
        bool realExists;
    } cases[] = {
        {"relative, into another folder", dir / "Form1.ini", "shared/Form1.ini",
            dir / "shared" / "Form1.ini", true},
        {"absolute", dir / "Form2.ini", dir / "shared" / "Form2.ini", dir / "shared" / "Form2.ini",
            true},
        {"to a link", dir / "Form3.ini", "Form1.ini", dir / "shared" / "Form1.ini", true},
        {"dangling", dir / "Form4.ini", "shared/Form4.ini", dir / "shared" / "Form4.ini", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.realExists && !fs::exists(c.real))
            writeBytes(c.real, "old");
        fs::create_symlink(c.pointsTo, c.link);
        ASSERT_TRUE(files.writeFile(c.link, std::string("new ") + c.name));
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(readBytes(c.real), std::string("new ") + c.name);
        EXPECT_TRUE(temporariesIn(c.real.parent_path()).empty());
    }
}

TEST_F(FileLayerTest, CopyAndRemove)
{
    FileLayer files;
    writeBytes(dir / "Form1.ini", "layout");
    fs::permissions(dir / "Form1.ini", fs::perms(0604));
    ASSERT_TRUE(files.copyFile(dir / "Form1.ini", dir / "Form1.sav"));
    EXPECT_EQ(readBytes(dir / "Form1.sav"), "layout");
    EXPECT_EQ(modeOf(dir / "Form1.sav"), 0604u);
    ASSERT_TRUE(files.removeFile(dir / "Form1.ini"));
    EXPECT_FALSE(fs::exists(dir / "Form1.ini"));

    const fs::path missing = dir / "Form1.ini";
    Status copied = files.copyFile(missing, dir / "Form1.sav");
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), HostError(53, "File not found: " + missing.string()));
    EXPECT_EQ(readBytes(dir / "Form1.sav"), "layout");
    Status removed = files.removeFile(missing);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), HostError(53, "File not found: " + missing.string()));
}

struct Failure
{
    const char *name;
    FaultyFileLayer::Call call;
    int errnoValue;
    int number;
    const char *text;
};

class FileLayerFailure : public FileLayerTest, public ::testing::WithParamInterface<Failure>
{
};

// Each failure leaves the old file as it was, no temporary behind, and
// reports the error by number and text.
TEST_P(FileLayerFailure, OldFileStaysIntact)
{
    const Failure &f = GetParam();
    FaultyFileLayer files;
    files.failAt(f.call, f.errnoValue);
    writeBytes(target, "old\r\n");
    Status written = files.writeFile(target, std::string(100000, 'x'));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), HostError(f.number, std::string(f.text) + ": " + target.string()));
    EXPECT_EQ(
        snapshot(dir.path()), (std::map<std::string, std::string> {{"Form1.def", "old\r\n"}}));

    // The same failure on a copy.
    writeBytes(dir / "Form1.ini", "source");
    Status copied = files.copyFile(dir / "Form1.ini", target);
    ASSERT_FALSE(copied);
    EXPECT_EQ(readBytes(target), "old\r\n");
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

using Call = FaultyFileLayer::Call;
INSTANTIATE_TEST_SUITE_P(Injected, FileLayerFailure,
    ::testing::Values(Failure {"DiskFullOnWrite", Call::Write, ENOSPC, 61, "Disk full"},
        Failure {"QuotaOnFlush", Call::Fsync, EDQUOT, 61, "Disk full"},
        Failure {"DiskFullOnClose", Call::Close, ENOSPC, 61, "Disk full"},
        Failure {"IoErrorOnFlush", Call::Fsync, EIO, 57, "Device I/O error"},
        // The directory refuses new files: what a read-only folder does for
        // anyone but root.
        Failure {"UnwritableDirectory", Call::Open, EACCES, 70, "Permission denied"},
        Failure {"ReadOnlyFileSystem", Call::Open, EROFS, 70, "Permission denied"},
        Failure {"FailedRename", Call::Rename, EXDEV, 75, "Path/File access error"}),
    [](const ::testing::TestParamInfo<Failure> &info) { return std::string(info.param.name); });

TEST_F(FileLayerTest, ReadOnlyTargetIsRefusedEvenForRoot)
{
    FileLayer files;
    writeBytes(target, "old");
    fs::permissions(target, fs::perms(0444));
    Status written = files.writeFile(target, "new");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), HostError(70, "Permission denied: " + target.string()));
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

TEST_F(FileLayerTest, ReadOnlyFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; UnwritableDirectory covers it";
    FileLayer files;
    writeBytes(target, "old");
    fs::permissions(dir.path(), fs::perms(0555));
    Status written = files.writeFile(target, "new");
    fs::permissions(dir.path(), fs::perms(0755));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), HostError(70, "Permission denied: " + target.string()));
    EXPECT_EQ(readBytes(target), "old");
}

// Two writers of one file, the second running whole while the first is
// between its write and its rename: neither touches the other's temporary,
// both succeed, and the one that renames last wins whole.
TEST_F(FileLayerTest, InterleavedWritersKeepTheirOwnTemporaries)
{
    writeBytes(target, "old");
    InterleavingFileLayer first;
    FileLayer second;
    Status secondWrite;
    first.beforeRename = [&] { secondWrite = second.writeFile(target, "second"); };
    const Status firstWrite = first.writeFile(target, "first");
    ASSERT_TRUE(secondWrite) << secondWrite.error().description();
    ASSERT_TRUE(firstWrite) << firstWrite.error().description();
    EXPECT_EQ(readBytes(target), "first");
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

// The second taker of a lock waits until the first lets go, and the lock
// file is gone afterwards.
TEST_F(FileLayerTest, SecondLockWaitsForTheFirst)
{
    FileLayer first;
    Result<FileLayer::Lock> held = first.lock(target);
    ASSERT_TRUE(held);
    EXPECT_TRUE(fs::exists(FileLayer::lockFileFor(target)));

    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;
    bool acquired = false;
    InterleavingFileLayer second;
    second.whenLockIsTaken = [&] {
        std::lock_guard guard(mutex);
        waiting = true;
        changed.notify_all();
    };
    std::thread other([&] {
        Result<FileLayer::Lock> lock = second.lock(target);
        std::lock_guard guard(mutex);
        acquired = bool(lock);
    });
    {
        std::unique_lock wait(mutex);
        changed.wait(wait, [&] { return waiting; });
        EXPECT_FALSE(acquired);
    }
    held->release();
    other.join();
    EXPECT_TRUE(acquired);
    EXPECT_FALSE(fs::exists(FileLayer::lockFileFor(target)));
}

TEST_F(FileLayerTest, LockWaitedForInVainIsReported)
{
    FileLayer first;
    Result<FileLayer::Lock> held = first.lock(target);
    ASSERT_TRUE(held);
    FileLayer second;
    second.setLockWait(std::chrono::milliseconds(20));
    Result<FileLayer::Lock> refused = second.lock(target);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), HostError(70, "Locked by another save: " + target.string()));
    EXPECT_TRUE(held->held());
}

// A lock file that a crashed holder left behind is no lock.
TEST_F(FileLayerTest, LockFileOfACrashedHolderKeepsNoOneOut)
{
    writeBytes(FileLayer::lockFileFor(target), "");
    FileLayer files;
    files.setLockWait(std::chrono::milliseconds(0));
    Result<FileLayer::Lock> held = files.lock(target);
    ASSERT_TRUE(held) << held.error().description();
    held->release();
    EXPECT_TRUE(snapshot(dir.path()).empty());
}

// Runs `work` in two processes at once and expects both to exit 0.
void inTwoProcesses(const std::function<bool(int)> &work)
{
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0)
            ::_exit(work(i) ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
}

// Two programs writing one file at once: every write succeeds (with one
// temporary name per target, about a fifth of them failed with a false
// "File not found").
TEST_F(FileLayerTest, TwoProcessesWritingOneFileAllSucceed)
{
    inTwoProcesses([&](int writer) {
        FileLayer files;
        const std::string bytes(4096, char('a' + writer));
        for (int i = 0; i < 300; ++i)
            if (!files.writeFile(target, bytes))
                return false;
        return true;
    });
    const std::string last = readBytes(target);
    EXPECT_TRUE(last == std::string(4096, 'a') || last == std::string(4096, 'b'));
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

// Under the lock, a read and the write that follows it are one step: two
// programs that each add 1 a hundred times end at 200.
TEST_F(FileLayerTest, TwoProcessesCountingUnderTheLockLoseNothing)
{
    writeBytes(target, "0");
    inTwoProcesses([&](int) {
        FileLayer files;
        for (int i = 0; i < 100; ++i) {
            Result<FileLayer::Lock> held = files.lock(target);
            Result<std::string> count = files.readFile(target);
            if (!held || !count || !files.writeFile(target, std::to_string(std::stoi(*count) + 1)))
                return false;
        }
        return true;
    });
    EXPECT_EQ(readBytes(target), "200");
    EXPECT_FALSE(fs::exists(FileLayer::lockFileFor(target)));
}

// A device, a pipe, or a link to one is no file of ours: reading it neither
// blocks nor runs on for ever, and writing, copying over or deleting it
// leaves it as it is (a root-run tool once replaced /dev/null this way).
TEST_F(FileLayerTest, SpecialFilesAreNeitherReadNorReplaced)
{
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = dir / "null"; // a /dev/null of our own, so a fault harms nothing
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_symlink(pipe, dir / "link");
    writeBytes(dir / "source", "layout");
    auto typeOf = [](const fs::path &path) { return fs::symlink_status(path).type(); };
    const struct
    {
        fs::path path;
        bool writable; // a test may try to replace it
    } cases[] = {{pipe, true}, {device, true}, {dir / "link", true}, {"/dev/zero", false}};
    FileLayer files;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.string());
        if (c.path == device && !haveDevice)
            continue; // mknod needs root
        const fs::file_type before = typeOf(c.path);
        const HostError refused(75, "Not a regular file: " + c.path.string());
        Result<std::string> read = files.readFile(c.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), refused);
        Status checked = files.checkReadable(c.path);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error(), refused);
        if (!c.writable)
            continue;
        // A link is followed to what it names.
        const fs::path named = c.path == dir / "link" ? pipe : c.path;
        const HostError notReplaced(75, "Not a regular file: " + named.string());
        Status written = files.writeFile(c.path, "new");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), notReplaced);
        Status copied = files.copyFile(dir / "source", c.path);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error(), notReplaced);
        if (c.path != dir / "link") {
            Status removed = files.removeFile(c.path);
            ASSERT_FALSE(removed);
            EXPECT_EQ(removed.error(), refused);
        }
        EXPECT_EQ(typeOf(c.path), before);
        EXPECT_TRUE(temporariesIn(dir.path()).empty());
    }
    EXPECT_EQ(typeOf(pipe), fs::file_type::fifo);
    if (haveDevice)
        EXPECT_EQ(typeOf(device), fs::file_type::character);
}

// The folder of the target is moved or removed in the middle of a write.
// Nothing of the write is left behind, and it fails exactly when the target
// was not replaced: a moved folder still gets the new file.
TEST_F(FileLayerTest, VanishedFolderDuringAWrite)
{
    const fs::path folder = dir / "sub";
    const fs::path moved = dir / "moved";
    const fs::path file = folder / "Form1.def";
    auto remove = [&] { fs::remove_all(folder); };
    auto move = [&] { fs::rename(folder, moved); };
    const struct
    {
        const char *name;
        std::function<void()> before, after; // the rename of the write
        bool replaced;
    } cases[] = {
        {"moved before the rename", move, nullptr, true},
        {"removed before the rename", remove, nullptr, false},
        {"moved after the rename", nullptr, move, true},
        {"removed after the rename", nullptr, remove, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(moved);
        fs::create_directory(folder);
        writeBytes(file, "old");
        InterleavingFileLayer files;
        files.beforeRename = c.before;
        files.afterRename = c.after;
        Status written = files.writeFile(file, "new");
        EXPECT_EQ(bool(written), c.replaced);
        if (!written)
            EXPECT_EQ(written.error(), HostError(53, "File not found: " + file.string()));
        for (const fs::path &where : {folder, moved}) {
            if (!fs::exists(where))
                continue;
            EXPECT_TRUE(temporariesIn(where).empty()) << where;
            if (c.before && c.replaced)
                EXPECT_EQ(readBytes(where / "Form1.def"), "new");
        }
    }
}

} // namespace
