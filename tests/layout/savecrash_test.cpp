// Crash test of the save: a child process runs the whole check and save with
// a file layer that ends it at its k-th write, flush, rename or delete, for
// k = 1, 2, ... until the save completes. After every crash each file must be
// its old version or one the save completed, and a later save must run clean.

#include "layout/savecontroller.h"

#include "files/filelayer.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace morvane;
using namespace morvane::testing;
using P = PropertyValue;
namespace fs = std::filesystem;

namespace {

const std::string PasswordFile = "Watchdog.exe";

// Answers every question the way a user who knows the password would, so
// the same script serves a save that meets any state a crash left behind.
class UserPrompts : public ScriptedPrompts
{
public:
    explicit UserPrompts(std::string password)
        : m_password(std::move(password))
    {
    }
    std::string inputBox(std::string_view, std::string_view, std::string_view) override
    {
        return m_password;
    }
    std::string passwordBox(std::string_view, std::string_view) override { return m_password; }
    std::optional<std::string> saveFile(const FileDialogRequest &request) override
    {
        return request.fileName;
    }

private:
    std::string m_password;
};

struct Scenario
{
    const char *name;
    std::optional<std::string> passwordFile;
    bool defaults; // a defaults file exists before the save
    bool properties; // so do the properties file and the copies of an earlier save
    bool restore;
    bool untilPasswordWritten = false;
    // Typed into the password box, and the answer to each setup question.
    std::string password;
    friend void PrintTo(const Scenario &s, std::ostream *os) { *os << s.name; }
};

class SaveCrash : public ::testing::TestWithParam<Scenario>
{
protected:
    SaveCrash()
    {
        form.add("Text1").declare("Left", P::integer(120)).declare("Tag", P::text(""));
        form.add("ENDDATE").declare("Left", P::integer(600)).declare("Caption", P::text("To"));
        state.targetForm = &form;
        state.baseName = "orders";
        state.lastControlIndex = form.controlCount() - 1;
    }
    ~SaveCrash() override { settings().windowsDirectory.clear(); }

    // Fills a work and a Windows directory with the files before the save,
    // and changes the form as a user would have.
    void arrange(const Scenario &s)
    {
        if (s.passwordFile)
            writeBytes(oldWindows / PasswordFile, *s.passwordFile);
        if (s.defaults) {
            std::string out;
            DesignState copy = state;
            SaveEngine engine(copy, prompts, indicator, files);
            CurrentDirectory cwd(oldWork.path());
            ASSERT_EQ(engine.buildDefaults().outcome, SaveReport::Outcome::DefaultsBuilt);
        }
        if (s.properties) {
            writeBytes(oldWork / "orders.ini",
                " 0 ,False\r\nBEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n"
                "\" 999 \",Left\r\nEND_CONTROL\r\n");
            writeBytes(oldWork / "orders.sav", "an older save\r\n");
            writeBytes(oldWork / "orders.in2", "an older dump\r\n");
            writeBytes(oldWork / "orders.opt", "an older merge\r\n");
        }
        (void)form.control(0).setProperty("Left", P::integer(500));
        (void)form.control(1).setProperty("Caption", P::text("Until"));
    }

    // Runs the check and save on fresh copies of the old directories.
    SaveReport runOn(
        const Scenario &s, const fs::path &work, const fs::path &windows, FileLayer &layer)
    {
        settings().windowsDirectory = windows;
        state.startDirectory = work.string();
        state.saveMode.clear();
        state.restoreRequest = s.restore ? RestoreDefaultRequest : "";
        UserPrompts user(s.password);
        std::string entry = s.password;
        return SaveController(state, user, indicator, {}, layer).run(entry);
    }

    static void copyInto(const fs::path &from, const fs::path &to)
    {
        fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }

    // The password file holds a fresh salt each time: any digest of the
    // entry is its new version.
    static bool isNewPassword(const std::string &bytes, const Scenario &s)
    {
        if (!isDigestLine(bytes) || !bytes.ends_with("\r\n"))
            return false;
        FileLayer plain;
        MasterPassword check(plain, "unused", settings().openAccessMarker);
        return check.check(s.password, bytes.substr(0, bytes.size() - 2))
            == MasterPassword::Verdict::Match;
    }

    TempDir oldWork, oldWindows;
    CurrentDirectory cwd {fs::temp_directory_path()};
    MemoryForm form {"Orders"};
    DesignState state;
    ScriptedPrompts prompts;
    RecordingIndicator indicator;
    FileLayer files;
};

TEST_P(SaveCrash, EveryFileIsOldOrNewAfterACrashAtAnyStep)
{
    const Scenario &s = GetParam();
    arrange(s);
    const auto oldFiles = snapshot(oldWork.path());
    const auto oldPassword = snapshot(oldWindows.path());

    // A run without a crash tells which versions the save gives each file.
    FaultyFileLayer recorder;
    {
        TempDir work, windows;
        copyInto(oldWork.path(), work.path());
        copyInto(oldWindows.path(), windows.path());
        const SaveReport report = runOn(s, work.path(), windows.path(), recorder);
        ASSERT_FALSE(report.error) << report.error->description();
    }
    ASSERT_FALSE(recorder.versions.empty());

    // Once the password file is new, the crash points left are those of an
    // ordinary save, which SaveReplacesEveryFile covers.
    bool completed = false;
    bool passwordDone = false;
    for (int k = 1; !completed && !(s.untilPasswordWritten && passwordDone); ++k) {
        SCOPED_TRACE("crash at change " + std::to_string(k));
        ASSERT_LT(k, 200) << "the save never completes";
        TempDir work, windows;
        copyInto(oldWork.path(), work.path());
        copyInto(oldWindows.path(), windows.path());

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FaultyFileLayer crashing;
            crashing.crashAt(k);
            SaveReport report = runOn(s, work.path(), windows.path(), crashing);
            ::_exit(report.error ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == FaultyFileLayer::CrashExitCode) << "exit code " << code;
        completed = code == 0;

        // Each file is its old version or one the save completed.
        auto check = [&](const fs::path &dir, const std::map<std::string, std::string> &old) {
            auto now = snapshot(dir);
            std::set<std::string> names;
            for (const auto &[name, bytes] : old)
                names.insert(name);
            for (const auto &[name, bytes] : now)
                names.insert(name);
            for (const std::string &name : names) {
                SCOPED_TRACE(name);
                if (name == "orders.ini.morvane-lock") {
                    EXPECT_FALSE(completed) << "a completed save left its lock file";
                    continue; // a crashed save held the lock: no content
                }
                if (FileLayer::isTemporaryName(name)) {
                    EXPECT_FALSE(completed) << "a completed save left its temporary";
                    continue;
                }
                std::optional<std::string> before, after;
                if (old.contains(name))
                    before = old.at(name);
                if (now.contains(name))
                    after = now.at(name);
                if (after == before)
                    continue;
                if (name == PasswordFile && after && isNewPassword(*after, s))
                    continue;
                const auto &written = recorder.versions[name];
                EXPECT_TRUE(written.contains(after))
                    << (after ? "content: " + *after : std::string("deleted"));
            }
        };
        check(work.path(), oldFiles);
        check(windows.path(), oldPassword);
        const std::string password = readBytes(windows / PasswordFile);
        passwordDone = fs::exists(windows / PasswordFile) && isNewPassword(password, s);

        // A later save runs over whatever the crash left and leaves no temporary.
        if (!completed) {
            FileLayer plain;
            (void)runOn(s, work.path(), windows.path(), plain);
            for (const fs::path &dir : {work.path(), windows.path()})
                for (const auto &[name, bytes] : snapshot(dir))
                    EXPECT_FALSE(FileLayer::isTemporaryName(name)) << name << " left behind";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Save, SaveCrash,
    ::testing::Values(Scenario {"FirstSaveBuildsDefaults", "nopwd\r\n", false, false, false},
        Scenario {"SaveReplacesEveryFile", "nopwd\r\n", true, true, false},
        Scenario {"RestoreDeletesProperties", "nopwd\r\n", true, true, true},
        Scenario {"FirstTimeSetupWritesPasswordFile", std::nullopt, true, false, false, true, "pw"},
        Scenario {"PlainTextPasswordBecomesDigest", "pw\r\n", true, true, false, true, "pw"}),
    [](const ::testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

} // namespace
