/*
 * Checks the master password from end to end: the digest line and the cost it may ask for, the
 * password file, the folder that file lives in, and the verdict on a typed entry. Control runs as
 * in use: store() writes the first line, readFirstLine() fetches it and check() judges an entry
 * against it. Helpers make real digests and cut out their salt and hash, so that a row can join an
 * altered cost to a well-formed tail. The folder test changes environment variables and a setting
 * of the whole process, so it saves them first and puts them back.
 */
#include "access/masterpassword.h"

#include "files/filelayer.h"
#include "settings/settings.h"
#include "support/filetesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sodium.h>

#include <algorithm>

using namespace morvane;
using namespace morvane::testing;

namespace {

std::string digestOf(std::string_view password)
{
    Result<std::string> digest = passwordDigest(password);
    EXPECT_TRUE(digest);
    return digest.value_or(std::string());
}

// Everything of a digest line after its cost parameters.
std::string saltAndHash(const std::string &digest)
{
    // The search starts at index 16, past the '$' signs of the prefix, so the next '$' is the one
    // before the salt: "$argon2id$v=19$m=65536,t=2,p=1$salt$hash" gives "$salt$hash". The leading
    // '$' stays, as rows append the tail right after the lanes.
    return digest.substr(digest.find('$', std::string("$argon2id$v=19$m").size()));
}

TEST(DigestLine, CostIsParsedAndBoundedBeforeAnyVerify)
{
    const std::string real = digestOf("secret");
    const std::string tail = saltAndHash(real);
    ASSERT_TRUE(acceptedDigestCost(real));
    // libsodium gives its memory limit in bytes while the digest line counts KiB, hence the
    // division by 1024.
    EXPECT_EQ(acceptedDigestCost(real)->memoryKiB, crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024);
    EXPECT_EQ(acceptedDigestCost(real)->passes, crypto_pwhash_OPSLIMIT_INTERACTIVE);

    // Rows keep the rest of the line well formed, so a refusal comes from the one thing changed.
    // The overflowing number is 1000000 * 2^32 + 65536: cut to 32 bits it would read as 65536, a
    // cost that is accepted, so the parser has to notice the overflow. The huge memory cost,
    // 4194304 KiB, is 4 GiB.
    const struct
    {
        const char *name;
        std::string line;
        bool accepted;
    } cases[] = {
        {"largest accepted cost", "$argon2id$v=19$m=262144,t=4,p=1" + tail, true},
        {"huge memory cost", "$argon2id$v=19$m=4194304,t=2,p=1" + tail, false},
        {"many passes", "$argon2id$v=19$m=65536,t=100000,p=1" + tail, false},
        {"many lanes", "$argon2id$v=19$m=65536,t=2,p=8" + tail, false},
        {"zero passes", "$argon2id$v=19$m=65536,t=0,p=1" + tail, false},
        {"overflowing number", "$argon2id$v=19$m=4294967296065536,t=2,p=1" + tail, false},
        {"signed number", "$argon2id$v=19$m=+65536,t=2,p=1" + tail, false},
        {"other version", "$argon2id$v=16$m=65536,t=2,p=1" + tail, false},
        {"parameters reordered", "$argon2id$v=19$t=2,m=65536,p=1" + tail, false},
        {"truncated digest", real.substr(0, real.size() / 2), false},
        {"no hash", real.substr(0, real.rfind('$') + 1), false},
        {"not base64", real.substr(0, real.rfind('$') + 1) + "not*base64", false},
        {"trailing part", real + "$extra", false},
        {"too long", real + std::string(200, 'A'), false},
        {"foreign prefix", "$argon2i$v=19$m=65536,t=2,p=1" + tail, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acceptedDigestCost(c.line).has_value(), c.accepted);
    }
}

class MasterPasswordTest : public ::testing::Test
{
protected:
    TempDir dir;
    FileLayer files;
    MasterPassword password {files, dir / "Watchdog.exe", "nopwd"};
};

TEST_F(MasterPasswordTest, FirstLineIsReadWithoutItsLineEnd)
{
    // No value in firstLine means that nothing could be read, which differs from a line that is
    // there but empty: an empty file has no first line, "\r\n" has an empty one.
    const struct
    {
        const char *name;
        std::optional<std::string> bytes;
        std::optional<std::string> firstLine;
    } cases[] = {
        {"no file", std::nullopt, std::nullopt},
        {"empty file", "", std::nullopt},
        {"empty first line", "\r\n", ""}, // read as it is; check() calls it damaged
        {"CR LF", "secret\r\nignored\r\n", "secret"},
        {"LF", "secret\nignored", "secret"},
        {"no line end", "secret", "secret"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(password.path());
        if (c.bytes)
            writeBytes(password.path(), *c.bytes);
        std::optional<SecretText> first = password.readFirstLine();
        ASSERT_EQ(first.has_value(), c.firstLine.has_value());
        if (first)
            EXPECT_EQ(first->view(), *c.firstLine);
    }
}

// A pipe or a device in the password file's place is neither read (which
// blocked, or ate memory on /dev/zero) nor replaced.
TEST_F(MasterPasswordTest, SpecialFileIsNeitherReadNorReplaced)
{
    // Opening a FIFO for reading waits for a writer, and there is none here: a plain open would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(password.path().c_str(), 0600), 0);
    EXPECT_FALSE(password.readFirstLine());
    Status stored = password.store("Secret");
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), HostError(75, "Not a regular file: " + password.path().string()));
    EXPECT_EQ(std::filesystem::status(password.path()).type(), std::filesystem::file_type::fifo);

    MasterPassword endless(files, "/dev/zero", "nopwd");
    EXPECT_FALSE(endless.readFirstLine());
}

// Keeps an environment variable for the life of the object.
class EnvironmentVariable
{
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does. The value is copied, since a later setenv() or unsetenv() may overwrite what
    // getenv() points to.
    explicit EnvironmentVariable(const char *name)
        : m_name(name)
    {
        if (const char *value = std::getenv(name))
            m_value = value;
    }
    ~EnvironmentVariable()
    {
        if (m_value)
            ::setenv(m_name, m_value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<std::string> m_value;
};

// The password file's folder is the user's own and closed to others: never a
// shared folder such as /tmp (where anyone could have made it first), which
// is where it went without HOME.
TEST(PasswordFolder, IsTheUsersOwnAndClosedToOthers)
{
    EnvironmentVariable home("HOME"), xdg("XDG_CONFIG_HOME");
    const std::filesystem::path kept = settings().windowsDirectory;
    settings().windowsDirectory.clear();
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    const passwd *user = ::getpwuid(::geteuid());
    ASSERT_TRUE(user && user->pw_dir);
    EXPECT_EQ(userConfigDirectory(), std::filesystem::path(user->pw_dir) / ".config" / "morvane");

    TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    auto modeOf = [](const std::filesystem::path &path) {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    };
    // Made on demand for the user alone.
    EXPECT_EQ(windowsDirectory(), config / "morvane");
    EXPECT_EQ(modeOf(config / "morvane"), 0700u);
    EXPECT_EQ(MasterPassword::defaultPath(), config / "morvane" / "Watchdog.exe");
    // One of the user's own that others could write to is closed to them.
    std::filesystem::permissions(config / "morvane", std::filesystem::perms(0777));
    // The call itself changes the mode: 0777 loses the write bits of group and others (0022) and
    // becomes 0755. The read bits stay, unlike with the 0700 of a folder it makes itself.
    EXPECT_EQ(windowsDirectory(), config / "morvane");
    EXPECT_EQ(modeOf(config / "morvane"), 0755u);
    // Another user's is refused.
    if (::geteuid() == 0) {
        // Giving a folder away needs root, so this part runs only then. The refusal is an empty
        // path, and defaultPath() passes it on instead of building a bare "Watchdog.exe", which
        // would name a file in the current directory.
        ASSERT_EQ(::chown((config / "morvane").c_str(), 65534, 65534), 0);
        EXPECT_EQ(windowsDirectory(), std::filesystem::path());
        EXPECT_EQ(MasterPassword::defaultPath(), std::filesystem::path());
    }
    settings().windowsDirectory = kept;
}

TEST_F(MasterPasswordTest, StoreWritesDigestOrMarkerWithMode0600)
{
    ASSERT_TRUE(password.store("Secret"));
    const std::string line = readBytes(password.path());
    ASSERT_TRUE(line.ends_with("\r\n"));
    EXPECT_TRUE(isDigestLine(line));
    EXPECT_EQ(std::filesystem::status(password.path()).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // check() takes the first line without its line end, so the CR LF is cut off as
    // readFirstLine() would.
    const std::string first = line.substr(0, line.size() - 2);
    EXPECT_EQ(password.check("Secret", first), MasterPassword::Verdict::Match);
    EXPECT_EQ(password.check("secret", first), MasterPassword::Verdict::Mismatch);

    // Storing the marker itself writes it as plain text rather than a digest; check() then answers
    // OpenAccess to whatever is typed.
    ASSERT_TRUE(password.store("nopwd"));
    EXPECT_EQ(readBytes(password.path()), "nopwd\r\n");
}

TEST_F(MasterPasswordTest, CheckAgainstEachKindOfFirstLine)
{
    const std::string digest = digestOf("Secret");
    const std::string megabyte(1 << 20, 'k');
    const std::string bigDigest = digestOf(megabyte);
    std::string almost = megabyte;
    // The two entries differ in the last of 1048576 bytes, so a digest over a shortened entry
    // would match both and fail the row.
    almost.back() = 'K';
    using V = MasterPassword::Verdict;
    const struct
    {
        const char *name;
        std::string firstLine;
        std::string entry;
        V verdict;
    } cases[] = {
        {"digest, exact", digest, "Secret", V::Match},
        {"digest, other case", digest, "secret", V::Mismatch},
        {"digest, trailing blank", digest, "Secret ", V::Mismatch},
        {"digest, empty entry", digest, "", V::Mismatch},
        {"plain text, exact", "Secret", "Secret", V::Match},
        {"plain text, other case", "Secret", "SECRET", V::Mismatch},
        {"plain text, prefix", "Secret", "Secre", V::Mismatch},
        // No password is blank: an empty first line is a damaged file.
        {"empty first line, empty entry", "", "", V::Damaged},
        {"empty first line, any entry", "", "x", V::Damaged},
        {"marker, any entry", "nopwd", "whatever", V::OpenAccess},
        {"marker, empty entry", "nopwd", "", V::OpenAccess},
        {"1 MB entry", bigDigest, megabyte, V::Match},
        {"1 MB entry, last letter off", bigDigest, almost, V::Mismatch},
        {"1 MB entry against plain text", "Secret", megabyte, V::Mismatch},
        {"truncated digest", digest.substr(0, digest.size() - 10), "Secret", V::Mismatch},
        {"huge memory cost", "$argon2id$v=19$m=4194304,t=2,p=1" + saltAndHash(digest), "Secret",
            V::Mismatch},
        // Only "$argon2id$" marks a digest; any other line is an earlier
        // release's plain-text password, compared as text.
        {"foreign prefix, its password", "$2y$10$abcdefghijklmnopqrstuv", "Secret", V::Mismatch},
        {"foreign prefix, the line itself", "$2y$10$abcdefghijklmnopqrstuv",
            "$2y$10$abcdefghijklmnopqrstuv", V::Match},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(password.check(c.entry, c.firstLine), c.verdict);
    }
}

TEST(SecretText, TakeWipesTheCallersCopy)
{
    // A short text would sit inside the string object; a longer one has a heap buffer, which is
    // the one looked at below.
    std::string typed = "a typed password that is long enough for the heap";
    // Kept for its text and its length, since typed is empty once take() has run.
    std::string copy = typed;
    SecretText secret = SecretText::take(typed);
    EXPECT_EQ(secret.view(), copy);
    EXPECT_TRUE(typed.empty());
    // The caller's buffer itself is zeroed, not just emptied.
    EXPECT_TRUE(
        std::all_of(typed.data(), typed.data() + copy.size(), [](char c) { return c == 0; }));
}

} // namespace
