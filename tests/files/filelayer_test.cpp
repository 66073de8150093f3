#include "files/filelayer.h"

#include "support/filetesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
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

TEST_F(FileLayerTest, StaleTemporaryFromACrashIsReplaced)
{
    FileLayer files;
    writeBytes(target, "old");
    const fs::path stale = FileLayer::temporaryFor(target);
    writeBytes(stale, "half a wri");
    fs::permissions(stale, fs::perms(0444));
    ASSERT_TRUE(files.writeFile(target, "new"));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_FALSE(fs::exists(stale));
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
        EXPECT_FALSE(fs::exists(FileLayer::temporaryFor(c.real)));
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
    EXPECT_FALSE(fs::exists(FileLayer::temporaryFor(target)));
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
    EXPECT_FALSE(fs::exists(FileLayer::temporaryFor(target)));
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

} // namespace
