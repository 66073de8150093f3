/*
 * Runs SaveController against temporary folders, with scripted answers for the prompts and
 * recorders for the busy indicator and the window's callbacks. A run checks the typed entry
 * against the master password file, or asks for a new password when there is none, and then goes
 * on to the save or refuses it. Tests that expect a save first call haveDefaultsAndAChange, since
 * the controller needs a defaults file and a difference to write. They then queue the answers in
 * the order the questions come, and compare the report, the files, the prompts and the recorded
 * calls.
 */
#include "layout/savecontroller.h"

#include "files/filelayer.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <cerrno>
#include <functional>

using namespace morvane;
using namespace morvane::testing;
using P = PropertyValue;
using Outcome = SaveReport::Outcome;
namespace fs = std::filesystem;

namespace {

// Compared literally with the text of the prompts shown, so the wording here has to match the
// controller's exactly.
const std::string FirstQuestion = "Please enter the new master password.";
const std::string SecondQuestion
    = "Please reenter master password so that you will be sure you entered it correctly.";
const std::string Incorrect
    = "Incorrect password, try again, exit form or call your system administrator.";

// A designer window reduced to what the check touches.
class SaveControllerTest : public ::testing::Test
{
public:
    SaveControllerTest()
    {
        // settings() is shared by the whole process. Pointing it at a temporary folder keeps the
        // password file out of the user's real one; the destructor clears it again for the next
        // test.
        settings().windowsDirectory = windowsDir.path();
        form.add("Text1").declare("Left", P::integer(120)).declare("Tag", P::text(""));
        state.targetForm = &form;
        state.baseName = "orders";
        state.lastControlIndex = 0;
        state.startDirectory = work.path().string();
        // The callbacks only record their names, so a test can check which were called and in what
        // order.
        strip.clearEntry = [this] { window.push_back("clear entry"); };
        strip.hidePrompt = [this] { window.push_back("hide prompt"); };
        strip.closeWindow = [this] { window.push_back("close"); };
    }
    ~SaveControllerTest() override { settings().windowsDirectory.clear(); }

    // The defaults file as the designer's defaults check leaves it, then a change.
    void haveDefaultsAndAChange()
    {
        // The run resets saveMode, so the next one is an ordinary save.
        state.saveMode = BuildDefaultMode;
        // run takes the entry by reference and so needs a variable; a defaults build does not look
        // at its content.
        std::string ignored = "typed";
        ASSERT_EQ(run(ignored).outcome, Outcome::DefaultsBuilt);
        (void)form.control(0).setProperty("Left", P::integer(500));
        // Drops what the defaults run recorded, so the test sees only the calls of its own run.
        window.clear();
        indicator.events.clear();
    }

    // Creates a new controller for each run. What lasts from one run to the next is in state, the
    // form and the files. The entry goes by reference because the check wipes it.
    SaveReport run(std::string &entry, FileLayer &layer)
    {
        return SaveController(state, prompts, indicator, strip, layer).run(entry);
    }
    SaveReport run(std::string &entry) { return run(entry, files); }

    fs::path passwordFile() const { return windowsDir / "Watchdog.exe"; }
    std::vector<ScriptedPrompts::Kind> shownKinds() const
    {
        std::vector<ScriptedPrompts::Kind> kinds;
        for (const auto &s : prompts.shown())
            kinds.push_back(s.kind);
        return kinds;
    }

    TempDir windowsDir;
    TempDir work;
    // A run makes the start directory current for the process. Members are destroyed in reverse
    // order, so this one goes before the two folders above.
    CurrentDirectory cwd {fs::temp_directory_path()};
    MemoryForm form {"Orders"};
    DesignState state;
    ScriptedPrompts prompts;
    RecordingIndicator indicator;
    FileLayer files;
    PromptStrip strip;
    std::vector<std::string> window;
};

// How the master password file is left.
struct FileAfter
{
    // Unchanged compares byte for byte with the file the case began with. DigestOf verifies the
    // digest against a password instead of comparing text. Only DigestOf and Exactly use the text
    // member.
    enum class Kind { Absent, Unchanged, DigestOf, Exactly } kind;
    std::string text = {};
};

struct CheckCase
{
    const char *name;
    // No value and an empty string are different starting points, a missing file and an empty one,
    // though the table expects the setup in both.
    std::optional<std::string> passwordFile; // nothing: no file
    std::string entry; // typed into the password box
    // The first answer is the new password, the others are confirmations. An empty list means that
    // no setup question may appear.
    std::vector<std::string> inputAnswers; // first-time setup answers
    bool saves;
    FileAfter after;
    friend void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }
};

class CheckTable : public SaveControllerTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(CheckTable, SavesOrRefuses)
{
    const CheckCase &c = GetParam();
    haveDefaultsAndAChange();
    if (c.passwordFile)
        writeBytes(passwordFile(), *c.passwordFile);
    for (const std::string &answer : c.inputAnswers)
        prompts.answer(answer);
    // Queued only when a save is expected; in a refused case the reply would stay unused and fail
    // the pendingReplies check below.
    if (c.saves)
        prompts.answer(std::optional<std::string>("orders.ini"));

    std::string entry = c.entry;
    const SaveReport report = run(entry);
    EXPECT_TRUE(entry.empty()) << "the typed password is wiped";
    // A wrong password is a refusal without an error. Errors are kept for files or folders that
    // cannot be used.
    EXPECT_FALSE(report.error) << report.error->description();
    EXPECT_EQ(report.outcome, c.saves ? Outcome::Saved : Outcome::Refused);
    EXPECT_EQ(fs::exists(work / "orders.ini"), c.saves);
    EXPECT_EQ(prompts.pendingReplies(), 0u);

    // The questions asked: the setup's, then the save dialog or the refusal.
    std::vector<std::string> asked;
    for (const auto &s : prompts.shown()) {
        asked.push_back(s.kind == ScriptedPrompts::Kind::SaveFile ? "dialog" : s.text);
        if (s.text == FirstQuestion || s.text == SecondQuestion)
            EXPECT_EQ(s.kind, ScriptedPrompts::Kind::Password) << "typing shown: " << s.text;
    }
    std::vector<std::string> expected;
    if (!c.inputAnswers.empty()) {
        expected.push_back(FirstQuestion);
        // One first question, then a second question for each further answer. "new", "neu", "",
        // "new" gives one and three: a mismatch repeats only the confirmation, not the first
        // question.
        expected.insert(expected.end(), c.inputAnswers.size() - 1, SecondQuestion);
    }
    expected.push_back(c.saves ? "dialog" : Incorrect);
    EXPECT_EQ(asked, expected);

    std::vector<std::string> finish = {"hide prompt", "close"};
    // The entry box is cleared only on a refusal, and before the prompt is hidden.
    if (!c.saves)
        finish.insert(finish.begin(), "clear entry");
    EXPECT_EQ(window, finish);
    EXPECT_EQ(indicator.events.back(), "hide");
    // The last two indicator events are checked alone: the pointer is back to normal before the
    // indicator hides, on refusal as well as on success.
    EXPECT_EQ(indicator.events.end()[-2], "normal");

    switch (c.after.kind) {
    case FileAfter::Kind::Absent:
        EXPECT_FALSE(fs::exists(passwordFile()));
        break;
    case FileAfter::Kind::Unchanged:
        EXPECT_EQ(readBytes(passwordFile()), *c.passwordFile);
        break;
    case FileAfter::Kind::Exactly:
        EXPECT_EQ(readBytes(passwordFile()), c.after.text);
        break;
    case FileAfter::Kind::DigestOf: {
        const std::string bytes = readBytes(passwordFile());
        // Has to stop the test on failure, because the check below cuts two characters off the end
        // and expects them to be the CRLF.
        ASSERT_TRUE(isDigestLine(bytes) && bytes.ends_with("\r\n")) << bytes;
        MasterPassword stored(files, passwordFile(), "nopwd");
        // The digest must accept the password chosen, not merely look like a digest.
        EXPECT_EQ(stored.check(c.after.text, bytes.substr(0, bytes.size() - 2)),
            MasterPassword::Verdict::Match);
        // The file must be readable and writable by its owner alone.
        EXPECT_EQ(fs::status(passwordFile()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
        break;
    }
    }
}

// Adds the CRLF with which the password file ends its line.
std::string digestLine(std::string_view password)
{
    return passwordDigest(password).value() + "\r\n";
}

using K = FileAfter::Kind;
// Digests and plain text are compared exactly: "secret" and "Secret " both fail against "Secret".
// A matching plain text password is replaced by its digest, a failed try leaves the file as it
// was. The marker "nopwd" admits any entry and stays plain text, even when chosen during setup. A
// digest cut to 40 characters, or one asking Argon2 for 4194304 KiB (4 GiB) of memory, is refused
// without an error and without starting the setup.
INSTANTIATE_TEST_SUITE_P(Password, CheckTable,
    ::testing::Values(
        CheckCase {"DigestExact", digestLine("Secret"), "Secret", {}, true, {K::Unchanged}},
        CheckCase {"DigestOtherCase", digestLine("Secret"), "secret", {}, false, {K::Unchanged}},
        CheckCase {
            "PlainTextBecomesDigest", "Secret\r\n", "Secret", {}, true, {K::DigestOf, "Secret"}},
        CheckCase {"PlainTextWrong", "Secret\r\n", "Secret ", {}, false, {K::Unchanged}},
        CheckCase {"MarkerAdmitsAnyEntry", "nopwd\r\n", "anything", {}, true, {K::Unchanged}},
        CheckCase {"MarkerAdmitsEmptyEntry", "nopwd\r\n", "", {}, true, {K::Unchanged}},
        // Whatever was typed into the box is not compared on the setup path.
        CheckCase {"SetupAsksAgainUntilEqual", std::nullopt, "ignored", {"new", "neu", "", "new"},
            true, {K::DigestOf, "new"}},
        CheckCase {"EmptyFileIsMissing", "", "ignored", {"pw", "pw"}, true, {K::DigestOf, "pw"}},
        CheckCase {"SetupWithMarkerGrantsOpenAccess", std::nullopt, "", {"nopwd", "nopwd"}, true,
            {K::Exactly, "nopwd\r\n"}},
        CheckCase {"SetupWithEmptyPassword", std::nullopt, "", {"", ""}, true, {K::DigestOf, ""}},
        CheckCase {"TruncatedDigest", digestLine("Secret").substr(0, 40) + "\r\n", "Secret", {},
            false, {K::Unchanged}},
        CheckCase {"HugeMemoryCost",
            "$argon2id$v=19$m=4194304,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaA\r\n",
            "Secret", {}, false, {K::Unchanged}}),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

// A blank first line was taken as an empty password that an empty entry
// matched: anyone who could blank the file could save. It is a damaged file.
TEST_F(SaveControllerTest, BlankFirstLineIsADamagedFile)
{
    haveDefaultsAndAChange();
    for (const char *typed : {"", "x"}) {
        SCOPED_TRACE(std::string("typed: \"") + typed + "\"");
        // Both entries share one fixture, so the first round's prompts and window calls have to go
        // before the second.
        prompts.clear();
        window.clear();
        // Not the same as the EmptyFileIsMissing case: a file of zero bytes starts the setup,
        // while one with a blank first line is refused and left alone.
        writeBytes(passwordFile(), "\r\nSecret\r\n");
        std::string entry = typed;
        const SaveReport report = run(entry);
        const std::string damaged = "The master password file is damaged (its first line is "
                                    "empty): "
            + passwordFile().string();
        EXPECT_EQ(report.outcome, Outcome::Refused);
        ASSERT_TRUE(report.error);
        EXPECT_EQ(*report.error, HostError(75, damaged));
        EXPECT_EQ(prompts.messages(), std::vector<std::string> {damaged});
        EXPECT_EQ(prompts.shown().size(), 1u) << "no setup question, no save dialog";
        EXPECT_EQ(window, (std::vector<std::string> {"clear entry", "hide prompt", "close"}));
        EXPECT_EQ(readBytes(passwordFile()), "\r\nSecret\r\n");
        EXPECT_FALSE(fs::exists(work / "orders.ini"));
    }
}

// With no folder for the password file that only the user can change, the
// save is refused with a message; nothing falls back to a shared folder.
TEST_F(SaveControllerTest, NoPrivateFolderForThePasswordFileRefusesTheSave)
{
    // Only root can give a folder to another user with chown.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a folder of another user";
    haveDefaultsAndAChange();
    TempDir config;
    fs::create_directory(config / "morvane");
    ASSERT_EQ(::chown((config / "morvane").c_str(), 65534, 65534), 0);
    // Without this setting the folder is looked up through the environment, which leads to the
    // folder just given away.
    settings().windowsDirectory.clear();
    const char *oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may no longer be valid after setenv.
    const std::string keptXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    prompts.clear();
    std::string entry = "Secret";
    const SaveReport report = run(entry);
    // The variable is restored before the first ASSERT, which would leave the test early and pass
    // the changed environment on to later tests.
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", keptXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    const std::string refused
        = "No private folder for the master password file: set HOME or MORVANE_WINDOWS_DIR";
    ASSERT_TRUE(report.error);
    EXPECT_EQ(*report.error, HostError(70, refused));
    EXPECT_EQ(prompts.messages(), std::vector<std::string> {refused});
    EXPECT_FALSE(fs::exists(config / "morvane" / "Watchdog.exe"));
    EXPECT_FALSE(fs::exists(work / "orders.ini"));
}

TEST_F(SaveControllerTest, DefaultsBuildAsksNothingAndIgnoresTheEntry)
{
    // A digest that "wrong" does not match: the build must succeed without consulting it.
    writeBytes(passwordFile(), digestLine("Secret"));
    state.saveMode = BuildDefaultMode;
    std::string entry = "wrong";
    const SaveReport report = run(entry);
    EXPECT_EQ(report.outcome, Outcome::DefaultsBuilt);
    EXPECT_TRUE(prompts.shown().empty());
    // The file carries the name the form was made with, "Orders", not the lower-case baseName.
    EXPECT_TRUE(fs::exists(work / "Orders.def"));
    EXPECT_EQ(fs::current_path(), work.path()) << "the check makes the start directory current";
    EXPECT_EQ(state.saveMode, "");
    EXPECT_EQ(window, (std::vector<std::string> {"hide prompt", "close"}));
    EXPECT_EQ(indicator.events, (std::vector<std::string> {"busy", "normal", "hide"}));
}

TEST_F(SaveControllerTest, RestoreRequestLastsOneCommand)
{
    haveDefaultsAndAChange();
    writeBytes(passwordFile(), digestLine("Secret"));
    writeBytes(work / "orders.ini", "old\r\n");

    state.restoreRequest = RestoreDefaultRequest;
    // Differs from the password only in case, which is enough to be refused.
    std::string wrong = "secret";
    EXPECT_EQ(run(wrong).outcome, Outcome::Refused);
    // The request is dropped even though the command was refused, so it cannot take effect at the
    // next save.
    EXPECT_EQ(state.restoreRequest, "");
    EXPECT_EQ(readBytes(work / "orders.ini"), "old\r\n");

    // Here orders.ini already exists, and an Ok has to be queued ahead of the file name.
    prompts.answer(Prompts::Answer::Ok).answer(std::optional<std::string>("orders.ini"));
    std::string right = "Secret";
    EXPECT_EQ(run(right).outcome, Outcome::Saved);
    EXPECT_TRUE(fs::exists(work / "orders.ini"));
    // The previous content of orders.ini is kept under the .sav name.
    EXPECT_EQ(readBytes(work / "orders.sav"), "old\r\n");
}

// A prompt that can no longer be answered gives empty text for ever; the
// setup gives up after a bounded number of confirmations instead of hanging.
TEST_F(SaveControllerTest, UnconfirmedSetupGivesUpWithoutSaving)
{
    haveDefaultsAndAChange();
    // Only the first question has an answer. The confirmations get empty text, which never equals
    // "first".
    prompts.answer(std::string("first"));
    std::string entry;
    const SaveReport report = run(entry);
    EXPECT_EQ(report.outcome, Outcome::Refused);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(*report.error, HostError(380, "The master password was not confirmed"));
    // The first question plus the full number of confirmations, so the limit is reached exactly.
    EXPECT_EQ(prompts.shown().size(), size_t(1 + SaveController::MaxConfirmations));
    EXPECT_FALSE(fs::exists(passwordFile()));
    EXPECT_FALSE(fs::exists(work / "orders.ini"));
    // Unlike after a wrong password, the entry box is not cleared.
    EXPECT_EQ(window, (std::vector<std::string> {"hide prompt", "close"}));
}

TEST_F(SaveControllerTest, UnwritablePasswordFileStopsTheSetup)
{
    haveDefaultsAndAChange();
    FaultyFileLayer readOnly;
    readOnly.failAt(FaultyFileLayer::Call::Open, EROFS, 2); // the temporary beside Watchdog.exe
    // The two answers agree, so the setup gets as far as writing the file.
    prompts.answer(std::string("pw")).answer(std::string("pw"));
    std::string entry;
    const SaveReport report = run(entry, readOnly);
    EXPECT_EQ(report.outcome, Outcome::Refused);
    // The error names the password file itself, not the temporary whose opening failed, and EROFS
    // is reported as error 70.
    const HostError expected(70, "Permission denied: " + passwordFile().string());
    ASSERT_TRUE(report.error);
    EXPECT_EQ(*report.error, expected);
    EXPECT_EQ(prompts.messages(),
        std::vector<std::string> {"The master password file could not be written: "
            + std::string(expected.description())});
    // A password that could not be stored must not let the save go on.
    EXPECT_FALSE(fs::exists(work / "orders.ini"));
}

TEST_F(SaveControllerTest, MissingStartDirectoryStopsBeforeAnyFile)
{
    // Nothing is prepared beforehand: the run has to stop at the folder, before any prompt.
    state.startDirectory = (work / "gone").string();
    std::string entry;
    const SaveReport report = run(entry);
    EXPECT_EQ(report.outcome, Outcome::Refused);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(*report.error, HostError(53, "File not found: " + state.startDirectory));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(window, (std::vector<std::string> {"hide prompt", "close"}));
}

} // namespace
