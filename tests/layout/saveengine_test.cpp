#include "layout/saveengine.h"

#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/golden.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"
#include "support/savesetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace morvane;
using namespace morvane::testing;
using P = PropertyValue;
using Outcome = SaveReport::Outcome;

namespace {

const std::string SavMessage
    = "Morvane Initialize file:orders.ini was renamed to orders.sav in case it needs restored.";
const std::string OldProperties = " 0 ,False\r\nBEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n"
                                  "\" 999 \",Left\r\nEND_CONTROL\r\n";

class SaveEngineTest : public ::testing::Test, public SaveSetting
{
public:
    SaveEngineTest()
    {
        build(form);
        state.targetForm = &form;
        state.baseName = "orders";
        state.lastControlIndex = form.controlCount() - 1;
    }

    // The form as the host builds it, before any layout or edit.
    static void build(MemoryForm &form)
    {
        form.add("Text1")
            .declare("BackColor", P::integer(16777215))
            .declare("Left", P::integer(120))
            .declare("Tag", P::text(""))
            .declare("Text", P::text("plain"))
            .declare("Top", P::integer(240));
        form.add("Label1", 0)
            .declare("Caption", P::text("Customer"))
            .declare("Left", P::integer(60));
        form.add("ENDDATE").declare("Left", P::integer(600)).declare("Width", P::integer(900));
        std::vector<PropertyMap> columns(3);
        for (int n = 0; n < 3; ++n) {
            columns[n]["Caption"] = {P::text("Col" + std::to_string(n))};
            columns[n]["Width"] = {P::integer(1000)};
        }
        columns[2].erase("Width"); // the last column fails to answer Width
        form.add("DBGrid1").declareColumns(columns).declareIndexed("Columns", {P::text("Col0")});
    }

    SaveReport save(FileLayer &layer)
    {
        return SaveEngine(state, prompts, indicator, layer).save();
    }
    SaveReport save() { return save(files); }
    void buildDefaults()
    {
        ASSERT_FALSE(SaveEngine(state, prompts, indicator, files).buildDefaults().error);
    }
    std::string fullDump()
    {
        DesignState copy = state;
        std::string out;
        writeFullDump(form, copy, out);
        return out;
    }
    // The full dump of a fresh form, as the host built it.
    static std::string builtDump()
    {
        MemoryForm fresh {"Orders"};
        build(fresh);
        return fullDumpOf(fresh);
    }
    std::string headerLine()
    {
        std::string out;
        writeHeaderLine(form, out);
        return out;
    }
};

// What a file holds after the save: absent, a golden file, the form's full
// dump, the header line alone, or the content a file had before.
struct Expected
{
    enum class Kind { Absent, Golden, FullDump, BuiltDump, HeaderOnly, Before } kind;
    std::string detail = {};
};
Expected absent()
{
    return {Expected::Kind::Absent};
}
Expected golden(std::string path)
{
    return {Expected::Kind::Golden, std::move(path)};
}
Expected fullDump()
{
    return {Expected::Kind::FullDump};
}
Expected builtDump()
{
    return {Expected::Kind::BuiltDump};
}
Expected headerOnly()
{
    return {Expected::Kind::HeaderOnly};
}
Expected before(std::string name)
{
    return {Expected::Kind::Before, std::move(name)};
}

struct SaveCase
{
    const char *name;
    // Prepares files and changes the form before the save.
    std::function<void(SaveEngineTest &)> arrange;
    bool restore;
    std::optional<std::string> dialogAnswer; // nothing: cancelled or not shown
    Outcome outcome;
    bool savMessage;
    std::map<std::string, Expected> files;
    friend void PrintTo(const SaveCase &c, std::ostream *os) { *os << c.name; }
};

class SaveEngineCase : public SaveEngineTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(SaveEngineCase, LeavesTheExpectedFiles)
{
    const SaveCase &c = GetParam();
    c.arrange(*this);
    const std::map<std::string, std::string> old = snapshot(dir.path());
    prompts.clear();
    indicator.events.clear();
    state.restoreRequest = c.restore ? RestoreDefaultRequest : "";
    if (c.savMessage)
        prompts.answer(Prompts::Answer::Ok);
    prompts.answer(c.dialogAnswer);

    const SaveReport report = save();
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_FALSE(report.error) << report.error->description();
    EXPECT_EQ(prompts.messages(),
        c.savMessage ? std::vector<std::string> {SavMessage} : std::vector<std::string> {});

    std::map<std::string, std::string> now = snapshot(dir.path());
    // Defaults are recorded with the shape of their form beside them.
    for (const auto &[name, bytes] : old) {
        if (name.ends_with(".shape"))
            now.erase(name);
    }
    for (auto it = now.begin(); it != now.end();) {
        if (!it->first.ends_with(".shape")) {
            ++it;
            continue;
        }
        const std::string defaults = it->first.substr(0, it->first.size() - 6) + ".def";
        EXPECT_TRUE(now.contains(defaults)) << it->first;
        EXPECT_NE(now[defaults], old.contains(defaults) ? old.at(defaults) : "")
            << it->first << " written without its defaults";
        it = now.erase(it);
    }
    for (const auto &[name, expected] : c.files) {
        SCOPED_TRACE(name);
        auto it = now.find(name);
        if (expected.kind == Expected::Kind::Absent) {
            EXPECT_EQ(it, now.end());
            continue;
        }
        ASSERT_NE(it, now.end());
        switch (expected.kind) {
        case Expected::Kind::Golden:
            expectMatchesGolden(it->second, "save/" + expected.detail);
            break;
        case Expected::Kind::FullDump:
            EXPECT_EQ(it->second, fullDump());
            break;
        case Expected::Kind::BuiltDump:
            EXPECT_EQ(it->second, builtDump());
            break;
        case Expected::Kind::HeaderOnly:
            EXPECT_EQ(it->second, headerLine());
            break;
        case Expected::Kind::Before:
            ASSERT_TRUE(old.contains(expected.detail));
            EXPECT_EQ(it->second, old.at(expected.detail));
            break;
        case Expected::Kind::Absent:
            break;
        }
    }
    const size_t present = std::ranges::count_if(
        c.files, [](const auto &file) { return file.second.kind != Expected::Kind::Absent; });
    EXPECT_EQ(now.size(), present) << "unexpected files left";

    // The dialog and the progress bar appear only when a dump is written.
    const bool dialog = c.outcome == Outcome::Saved || c.outcome == Outcome::Cancelled;
    ASSERT_EQ(prompts.shown().size(), size_t(dialog) + size_t(c.savMessage));
    if (dialog) {
        const ScriptedPrompts::Shown &shown = prompts.shown().back();
        EXPECT_EQ(shown.kind, ScriptedPrompts::Kind::SaveFile);
        EXPECT_EQ(shown.text, "orders.ini");
        EXPECT_EQ(shown.title,
            "Initialize (*.ini)|*.ini|All MORV File Types(*.ini;*.sav;*.def;"
            "*.in2)|*.ini;*.sav;*.def;*.in2|All files (*.*)|*.*");
    }
    std::vector<std::string> events = {"busy"};
    if (c.outcome == Outcome::Saved) {
        events.push_back("show 0.." + std::to_string(state.lastControlIndex));
        for (int i = 0; i <= state.lastControlIndex; ++i)
            events.push_back("value " + std::to_string(i));
    }
    EXPECT_EQ(indicator.events, events);
}

void defaultsOnly(SaveEngineTest &t)
{
    t.buildDefaults();
}

void defaultsAndProperties(SaveEngineTest &t)
{
    t.buildDefaults();
    writeBytes("orders.ini", OldProperties);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveEngineCase,
    ::testing::Values(
        SaveCase {"FirstSaveWithoutDefaults",
            [](SaveEngineTest &t) { (void)t.form.control(0).setProperty("Left", P::integer(500)); },
            false, std::nullopt, Outcome::DefaultsBuilt, false,
            {{"Orders.def", builtDump()}, {"orders.ini", absent()}}},
        SaveCase {"NoChangeGivesHeaderOnly", defaultsOnly, false, "orders.ini", Outcome::Saved,
            false,
            {{"Orders.def", before("Orders.def")}, {"orders.ini", headerOnly()},
                {"orders.opt", headerOnly()},
                // The dump went to the properties file, which ".in2" then copied.
                {"orders.in2", fullDump()}}},
        SaveCase {"RestoreWithPropertiesFile", defaultsAndProperties, true, std::nullopt,
            Outcome::Restored, true,
            {{"Orders.def", before("Orders.def")}, {"orders.sav", before("orders.ini")},
                {"orders.ini", absent()}}},
        SaveCase {"RestoreWithoutPropertiesFileSavesInstead",
            [](SaveEngineTest &t) {
                t.buildDefaults();
                (void)t.form.control(0).setProperty("Left", P::integer(500));
            },
            true, "orders.ini", Outcome::Saved, false,
            {{"Orders.def", before("Orders.def")}, {"orders.ini", golden("left.ini")},
                {"orders.opt", golden("left.ini")}, {"orders.in2", fullDump()}}},
        SaveCase {"RunTimeControlIsComplete",
            [](SaveEngineTest &t) {
                t.buildDefaults();
                (void)t.form.control(1).setProperty("Caption", P::text("Client"));
                ASSERT_TRUE(t.form.loadElement("Label1", 1));
                (void)t.form.control(4).setProperty("Tag", P::text(",create.Label1"));
                t.state.lastControlIndex = t.form.controlCount() - 1;
            },
            false, "orders.ini", Outcome::Saved, false,
            {{"Orders.def", before("Orders.def")}, {"orders.ini", golden("created.ini")},
                {"orders.opt", golden("created.ini")}, {"orders.in2", fullDump()}}},
        SaveCase {"TagOnlyDifference",
            [](SaveEngineTest &t) {
                t.buildDefaults();
                (void)t.form.control(1).setProperty("Tag", P::text("*help.txt"));
            },
            false, "orders.ini", Outcome::Saved, false,
            {{"Orders.def", before("Orders.def")}, {"orders.ini", golden("tagonly.ini")},
                {"orders.opt", golden("tagonly.ini")}, {"orders.in2", fullDump()}}},
        SaveCase {"AnotherDumpFileChosen",
            [](SaveEngineTest &t) {
                defaultsAndProperties(t);
                (void)t.form.control(0).setProperty("Left", P::integer(500));
            },
            false, "other.txt", Outcome::Saved, true,
            {{"Orders.def", before("Orders.def")}, {"other.txt", fullDump()},
                {"orders.sav", before("orders.ini")}, {"orders.in2", before("orders.ini")},
                {"orders.ini", golden("left.ini")}, {"orders.opt", golden("left.ini")}}},
        SaveCase {"GridWhoseLastColumnFailsToAnswer",
            [](SaveEngineTest &t) {
                t.buildDefaults();
                t.form.control(3).columns()[1]["Width"].value = P::integer(1500);
                t.form.control(3).columns()[2]["Caption"].value = P::text("Total");
            },
            false, "orders.ini", Outcome::Saved, false,
            {{"Orders.def", before("Orders.def")}, {"orders.ini", golden("grid.ini")},
                {"orders.opt", golden("grid.ini")}, {"orders.in2", fullDump()}}},
        SaveCase {"CancelledDialogChangesOnlySav", defaultsAndProperties, false, std::nullopt,
            Outcome::Cancelled, true,
            {{"Orders.def", before("Orders.def")}, {"orders.ini", before("orders.ini")},
                {"orders.sav", before("orders.ini")}}}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

TEST_F(SaveEngineTest, FirstSaveBuildsDefaultsAndTheNextOneADifferenceFile)
{
    EXPECT_EQ(save().outcome, Outcome::DefaultsBuilt);
    EXPECT_EQ(state.saveMode, BuildDefaultMode);
    state.saveMode.clear();
    (void)form.control(0).setProperty("Left", P::integer(500));
    prompts.answer(std::optional<std::string>("orders.ini"));
    EXPECT_EQ(save().outcome, Outcome::Saved);
    expectMatchesGolden(readBytes("orders.ini"), "save/left.ini");
}

TEST_F(SaveEngineTest, DefaultsBuildReplacesTheDefaultsFile)
{
    writeBytes("Orders.def", "stale");
    const SaveReport report = SaveEngine(state, prompts, indicator, files).buildDefaults();
    EXPECT_EQ(report.outcome, Outcome::DefaultsBuilt);
    EXPECT_EQ(readBytes("Orders.def"), fullDump());
    EXPECT_EQ(indicator.events, std::vector<std::string> {"busy"});
    EXPECT_TRUE(prompts.shown().empty());
}

// The defaults are the form as the host built it, whenever they are written:
// beside a saved layout already applied (a new workstation, a deleted
// defaults file) and when rebuilt after customising. Taken from the live
// form, they would equal the customised form and the next save would lose
// every customisation.
class DefaultsAsBuilt : public SaveEngineTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DefaultsAsBuilt, TheNextSaveKeepsTheCustomisation)
{
    const bool rebuild = GetParam();
    const std::string saved = readTestData("save/left.ini");
    writeBytes("orders.ini", saved);
    applyLayout(form, saved, state, [](std::string_view) { return std::nullopt; });
    ASSERT_EQ(form.control(0).value("Left"), P::integer(500));
    (void)form.control(1).setProperty("Caption", P::text("Client")); // edited in the designer

    if (rebuild) {
        EXPECT_EQ(SaveEngine(state, prompts, indicator, files).buildDefaults().outcome,
            Outcome::DefaultsBuilt);
    } else {
        prompts.answer(Prompts::Answer::Ok); // orders.ini kept as orders.sav
        EXPECT_EQ(save().outcome, Outcome::DefaultsBuilt);
    }
    EXPECT_EQ(readBytes("Orders.def"), builtDump());
    EXPECT_EQ(form.control(0).value("Left"), P::integer(500));

    prompts.answer(Prompts::Answer::Ok).answer(std::optional<std::string>("orders.ini"));
    EXPECT_EQ(save().outcome, Outcome::Saved);
    std::string difference;
    mergeLayouts(fullDump(), builtDump(), difference);
    EXPECT_EQ(readBytes("orders.ini"), difference);
    EXPECT_NE(difference.find("\" 500 \",Left"), std::string::npos);
    EXPECT_NE(difference.find("\"Client\",Caption"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Save, DefaultsAsBuilt, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) {
        return std::string(info.param ? "RebuiltAfterCustomising" : "MissingBesideASavedLayout");
    });

TEST_F(SaveEngineTest, ReadOnlyDefaultsFileIsReported)
{
    writeBytes("Orders.def", "kept");
    std::filesystem::permissions("Orders.def", std::filesystem::perms(0444));
    const SaveReport report = SaveEngine(state, prompts, indicator, files).buildDefaults();
    EXPECT_EQ(report.outcome, Outcome::Stopped);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(*report.error, HostError(70, "Permission denied: Orders.def"));
    EXPECT_EQ(readBytes("Orders.def"), "kept");
}

// A dump or merge that cannot reach the disk must not let the files of an
// earlier save become the properties file.
TEST_F(SaveEngineTest, FullDiskStopsBeforeThePropertiesFileIsReplaced)
{
    for (int nthWrite : {1, 2}) {
        SCOPED_TRACE(nthWrite == 1 ? "dump" : "merge");
        buildDefaults();
        writeBytes("orders.ini", OldProperties);
        writeBytes("orders.opt", "an older merge\r\n");
        (void)form.control(0).setProperty("Left", P::integer(700 + nthWrite));
        FaultyFileLayer full;
        // The ".sav" copy is write 1; the dump to "other.txt" write 2, the merge write 3.
        full.failAt(FaultyFileLayer::Call::Write, ENOSPC, nthWrite + 1);
        prompts.answer(Prompts::Answer::Ok).answer(std::optional<std::string>("other.txt"));
        const SaveReport report = save(full);
        EXPECT_EQ(report.outcome, Outcome::Stopped);
        const std::string failed = nthWrite == 1 ? "other.txt" : "orders.opt";
        ASSERT_TRUE(report.error);
        EXPECT_EQ(*report.error, HostError(61, "Disk full: " + failed));
        EXPECT_EQ(readBytes("orders.ini"), OldProperties);
        EXPECT_EQ(readBytes("orders.opt"), "an older merge\r\n");
    }
}

// A form's name comes from the form's own file: only a plain name may name
// its defaults file, so that no form can make the library write elsewhere.
TEST_F(SaveEngineTest, OnlyAPlainFormNameNamesTheDefaultsFile)
{
    std::filesystem::create_directory("inside");
    CurrentDirectory inside {dir.path() / "inside"};
    for (const std::string name :
        {"../outside/Evil", "../Evil", "/tmp/Evil", "sub\\Evil", "..", ".", ""}) {
        SCOPED_TRACE(name);
        MemoryForm hostile {name};
        state.targetForm = &hostile;
        state.lastControlIndex = -1;
        const HostError refused(errors::BadFileName,
            "The form name \"" + name
                + "\" cannot name its defaults file: it must be a plain name, without a folder");
        for (bool rebuild : {true, false}) {
            ScriptedPrompts asked;
            SaveEngine engine(state, asked, indicator, files);
            const SaveReport report = rebuild ? engine.buildDefaults() : engine.save();
            EXPECT_EQ(report.outcome, Outcome::Stopped);
            ASSERT_TRUE(report.error);
            EXPECT_EQ(*report.error, refused);
            EXPECT_EQ(asked.messages(),
                std::vector<std::string> {std::string(refused.description()) + "."});
        }
    }
    size_t files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 1u) << "only the folder made here";
    EXPECT_FALSE(std::filesystem::exists("/tmp/Evil.def"));

    MemoryForm plain {"Evil.v2"};
    state.targetForm = &plain;
    EXPECT_EQ(SaveEngine(state, prompts, indicator, this->files).buildDefaults().outcome,
        Outcome::DefaultsBuilt);
    EXPECT_TRUE(std::filesystem::exists("Evil.v2@orders.def"));
}

} // namespace

namespace {

// Confirms the ".sav" message and answers every save dialog with one name.
class AnswerEverySaveDialog : public ScriptedPrompts
{
public:
    explicit AnswerEverySaveDialog(std::string name)
        : m_name(std::move(name))
    {
    }
    std::optional<std::string> saveFile(const FileDialogRequest &) override { return m_name; }

private:
    std::string m_name;
};

// A save that stops at any failing step leaves the old properties file; it
// is replaced only by the finished difference file, and only then does the
// save report Saved. Each call of each kind fails in turn, for the proposed
// dump file (the properties file itself) and for another one.
TEST_F(SaveEngineTest, PropertiesFileIsReplacedOnlyByTheFinishedResult)
{
    using Call = FaultyFileLayer::Call;
    buildDefaults();
    writeBytes("orders.ini", OldProperties);
    const std::map<std::string, std::string> before = snapshot(dir.path());
    (void)form.control(0).setProperty("Left", P::integer(500));
    const std::string finished = readTestData("save/left.ini");
    const std::pair<Call, const char *> calls[] = {{Call::Open, "open"}, {Call::Write, "write"},
        {Call::Fsync, "fsync"}, {Call::Close, "close"}, {Call::Rename, "rename"}};
    for (const std::string dumpFile : {"orders.ini", "other.txt"}) {
        for (const auto &[call, callName] : calls) {
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(
                    dumpFile + ": " + callName + " number " + std::to_string(nth) + " fails");
                for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
                    std::filesystem::remove(entry.path());
                for (const auto &[name, bytes] : before)
                    writeBytes(name, bytes);
                FaultyFileLayer failing;
                failing.failAt(call, EIO, nth);
                AnswerEverySaveDialog user(dumpFile);
                const SaveReport report = SaveEngine(state, user, indicator, failing).save();
                state.saveMode.clear();
                if (failing.calls(call) < nth)
                    break; // the save ran to its end before the nth call

                if (report.error)
                    EXPECT_EQ(report.error->number(), 57) << report.error->description();
                EXPECT_EQ(readBytes("orders.ini"),
                    report.outcome == Outcome::Saved ? finished : OldProperties);
                if (report.outcome == Outcome::Stopped)
                    EXPECT_TRUE(report.error) << "a stop without its error";
            }
        }
    }
}

// A second save of the layout while the first is under way waits for it; one
// that waits in vain stops before it changes anything and says why.
TEST_F(SaveEngineTest, SecondSaveOfTheLayoutStopsWhileTheFirstHoldsItsLock)
{
    buildDefaults();
    writeBytes("orders.ini", OldProperties);
    (void)form.control(0).setProperty("Left", P::integer(500));
    MemoryForm otherForm {"Orders"};
    otherForm.add("Text1").declare("Left", P::integer(900));
    DesignState otherState = state;
    otherState.targetForm = &otherForm;
    otherState.lastControlIndex = 0;

    InterleavingFileLayer first;
    AnswerEverySaveDialog user("orders.ini");
    std::map<std::string, std::string> whileFirstRan;
    SaveReport second;
    first.beforeRename = [&] {
        whileFirstRan = snapshot(dir.path());
        FileLayer impatient;
        impatient.setLockWait(std::chrono::milliseconds(0));
        AnswerEverySaveDialog otherUser("orders.ini");
        second = SaveEngine(otherState, otherUser, indicator, impatient).save();
        EXPECT_EQ(
            otherUser.messages(), std::vector<std::string> {"Locked by another save: orders.ini"});
        EXPECT_EQ(otherUser.shown().size(), 1u) << "no dialog, no .sav message";
        EXPECT_EQ(snapshot(dir.path()), whileFirstRan) << "the stopped save changed files";
    };
    const SaveReport report = SaveEngine(state, user, indicator, first).save();
    EXPECT_EQ(second.outcome, Outcome::Stopped);
    ASSERT_TRUE(second.error);
    EXPECT_EQ(*second.error, HostError(70, "Locked by another save: orders.ini"));
    EXPECT_EQ(report.outcome, Outcome::Saved);
    EXPECT_FALSE(report.error);
    expectMatchesGolden(readBytes("orders.ini"), "save/left.ini");
    EXPECT_EQ(readBytes("orders.sav"), OldProperties);
    EXPECT_FALSE(std::filesystem::exists("orders.ini.morvane-lock"));
}

// Two programs saving one layout over and over: every save completes, and
// the files left are those of one save, not a mix of two.
TEST_F(SaveEngineTest, TwoProcessesSavingOneLayoutTakeTurns)
{
    buildDefaults();
    const std::string defaults = readBytes("Orders.def");
    std::string dumps[2], differences[2];
    for (int writer = 0; writer < 2; ++writer) {
        (void)form.control(0).setProperty("Left", P::integer(500 + 100 * writer));
        dumps[writer] = fullDump();
        mergeLayouts(dumps[writer], defaults, differences[writer]);
    }
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = ::fork();
        ASSERT_GE(children[writer], 0);
        if (children[writer] != 0)
            continue;
        (void)form.control(0).setProperty("Left", P::integer(500 + 100 * writer));
        bool allSaved = true;
        for (int i = 0; i < 25; ++i) {
            AnswerEverySaveDialog user("orders.ini");
            const SaveReport report = SaveEngine(state, user, indicator, files).save();
            allSaved = allSaved && report.outcome == Outcome::Saved && !report.error;
        }
        ::_exit(allSaved ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save did not complete";
    }
    const int last = readBytes("orders.ini") == differences[0] ? 0 : 1;
    EXPECT_EQ(readBytes("orders.ini"), differences[last]);
    EXPECT_EQ(readBytes("orders.opt"), differences[last]);
    EXPECT_EQ(readBytes("orders.in2"), dumps[last]);
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

} // namespace

namespace {

// The save dialog's questions, scripted: the proposed properties file is
// taken without a question (its ".sav" copy is made); another existing file
// is replaced only when the user says Yes; the library's own files (the
// shortcut list, any defaults file, the master password file) are never
// written over, and the dialog comes again.
struct DialogCase
{
    const char *name;
    std::vector<ScriptedPrompts::Reply> replies; // after the ".sav" message
    Outcome outcome;
    std::vector<std::string> questions; // every message after the ".sav" one
    std::string dumpFile; // where the full dump lands; empty for none
};

class SaveDialogQuestions : public SaveEngineTest, public ::testing::WithParamInterface<DialogCase>
{
};

std::optional<std::string> file(std::string name)
{
    return name;
}
// The dialog cancelled.
const std::optional<std::string> Cancel;

const std::string Replace = "other.txt already exists.\nDo you want to replace it?";
std::string refused(const std::string &name)
{
    return name
        + " is one of Morvane's own files (the shortcut list, a defaults file or the master "
          "password file); a save cannot write over it. Choose another file.";
}

TEST_P(SaveDialogQuestions, AskOnlyWhatTheSaveDoesNotKnow)
{
    const DialogCase &c = GetParam();
    TempDir windows;
    settings().windowsDirectory = windows.path();
    const std::string password = (windows.path() / "Watchdog.exe").string();
    buildDefaults();
    writeBytes("orders.ini", OldProperties);
    writeBytes("morv.INI", "prog\r\n");
    writeBytes("Other.def", "another form's defaults\r\n");
    writeBytes("other.txt", "kept\r\n");
    writeBytes(password, "$argon2id$secret\r\n");
    const std::map<std::string, std::string> before = snapshot(dir.path());
    (void)form.control(0).setProperty("Left", P::integer(500));

    prompts.answer(Prompts::Answer::Ok); // the ".sav" message
    for (const ScriptedPrompts::Reply &reply : c.replies) {
        // The password file is named by its full path, known only here.
        const auto *name = std::get_if<std::optional<std::string>>(&reply);
        prompts.answer(name && *name == "PASSWORD" ? file(password) : reply);
    }
    const SaveReport report = save();
    settings().windowsDirectory.clear();
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(prompts.pendingReplies(), 0u);

    std::vector<std::string> questions = prompts.messages();
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.front(), SavMessage);
    questions.erase(questions.begin());
    for (std::string &q : questions)
        if (q.starts_with(password))
            q.replace(0, password.size(), "PASSWORD");
    EXPECT_EQ(questions, c.questions);
    for (const ScriptedPrompts::Shown &shown : prompts.shown()) {
        if (shown.kind == ScriptedPrompts::Kind::Message && shown.text == Replace) {
            EXPECT_EQ(shown.buttons, Prompts::Buttons::YesNo);
            EXPECT_EQ(shown.defaultButton, Prompts::Answer::No);
        }
    }

    // Nothing of the library's own files changed, nor a file not agreed to.
    EXPECT_EQ(readBytes(password), "$argon2id$secret\r\n");
    for (const auto &[name, bytes] : before) {
        SCOPED_TRACE(name);
        if (name == c.dumpFile || (c.outcome == Outcome::Saved && name == "orders.ini"))
            continue;
        EXPECT_EQ(readBytes(name), bytes);
    }
    // A dump into the properties file goes to ".in2" instead (see above).
    if (!c.dumpFile.empty())
        EXPECT_EQ(readBytes(c.dumpFile == "orders.ini" ? "orders.in2" : c.dumpFile), fullDump());
    if (c.outcome == Outcome::Saved)
        expectMatchesGolden(readBytes("orders.ini"), "save/left.ini");
}

using A = Prompts::Answer;

INSTANTIATE_TEST_SUITE_P(Save, SaveDialogQuestions,
    ::testing::Values(DialogCase {"ProposedFileIsTakenWithoutAQuestion", {file("orders.ini")},
                          Outcome::Saved, {}, "orders.ini"},
        DialogCase {"AnotherExistingFileReplacedOnYes", {file("other.txt"), A::Yes}, Outcome::Saved,
            {Replace}, "other.txt"},
        DialogCase {"AnotherExistingFileKeptOnNoThenTheDialogAgain",
            {file("other.txt"), A::No, file("orders.ini")}, Outcome::Saved, {Replace},
            "orders.ini"},
        DialogCase {"NoThenCancelSavesNothing", {file("other.txt"), A::No, Cancel},
            Outcome::Cancelled, {Replace}, ""},
        DialogCase {
            "AFileNotThereYetNeedsNoQuestion", {file("new.txt")}, Outcome::Saved, {}, "new.txt"},
        // The shortcut list in any letter case, as the Tools page finds it.
        DialogCase {"ShortcutListIsRefused",
            {file("morv.INI"), A::Ok, file("MORV.ini"), A::Ok, Cancel}, Outcome::Cancelled,
            {refused("morv.INI"), refused("MORV.ini")}, ""},
        DialogCase {"ThisFormsDefaultsAreRefused", {file("Orders.def"), A::Ok, file("orders.ini")},
            Outcome::Saved, {refused("Orders.def")}, "orders.ini"},
        DialogCase {"AnotherFormsDefaultsAreRefused", {file("./Other.def"), A::Ok, Cancel},
            Outcome::Cancelled, {refused("./Other.def")}, ""},
        DialogCase {"MasterPasswordFileIsRefused", {file("PASSWORD"), A::Ok, Cancel},
            Outcome::Cancelled, {refused("PASSWORD")}, ""}),
    [](const ::testing::TestParamInfo<DialogCase> &info) { return std::string(info.param.name); });

// Prompts that answer a refused file every time see the dialog a bounded
// number of times; the save then ends as cancelled, having written nothing.
TEST_F(SaveEngineTest, ARefusedAnswerGivenForeverEndsAsCancelled)
{
    buildDefaults();
    const std::string defaults = readBytes("Orders.def");
    AnswerEverySaveDialog user("Orders.def");
    const SaveReport report = SaveEngine(state, user, indicator, files).save();
    EXPECT_EQ(report.outcome, Outcome::Cancelled);
    EXPECT_EQ(user.messages().size(), size_t(SaveEngine::MaxDialogs));
    EXPECT_EQ(readBytes("Orders.def"), defaults);
    EXPECT_FALSE(std::filesystem::exists("orders.ini"));
}

} // namespace

namespace {

struct DefaultsName
{
    const char *formName;
    const char *baseName;
    const char *file;
};

// The defaults file of a form is its own: the form's name alone where the
// base name is that name (as earlier releases named it), else the form's and
// the base name together, so that forms of one name never meet.
TEST(DefaultsFile, NamedAfterTheFormAndTheBaseName)
{
    const DefaultsName cases[] = {
        {"Orders", "Orders", "Orders.def"},
        {"Orders", "orders", "Orders.def"}, // the letter case alone makes no other form
        {"Orders", "", "Orders.def"},
        {"Dialog", "Options", "Dialog@Options.def"},
        {"Dialog", "Export", "Dialog@Export.def"},
        {"Dialog", "layouts/Options", "Dialog@layouts_Options.def"},
        {"Dialog", "..\\Options", "Dialog@.._Options.def"},
    };
    for (const DefaultsName &c : cases) {
        SCOPED_TRACE(std::string(c.formName) + " as " + c.baseName);
        MemoryForm form {c.formName};
        EXPECT_EQ(SaveEngine::defaultsFileOf(form, c.baseName).value(), c.file);
    }
}

// Two forms left with Qt Designer's default name, attached under two base
// names: each save compares with the form's own defaults, never the other's.
TEST_F(SaveEngineTest, TwoFormsOfOneNameKeepTheirOwnDefaults)
{
    MemoryForm options {"Dialog"};
    options.add("checkBox").declare("Value", P::integer(0)).declare("Left", P::integer(120));
    MemoryForm exporting {"Dialog"};
    exporting.add("lineEdit").declare("Text", P::text("")).declare("Left", P::integer(240));
    struct Attached
    {
        MemoryForm &form;
        std::string baseName;
    };
    const Attached forms[] = {{options, "Options"}, {exporting, "Export"}};
    auto use = [this](const Attached &a) {
        state.targetForm = &a.form;
        state.baseName = a.baseName;
        state.lastControlIndex = a.form.controlCount() - 1;
    };
    for (const Attached &a : forms) {
        use(a);
        buildDefaults();
    }
    EXPECT_EQ(readBytes("Dialog@Options.def"), fullDumpOf(options));
    EXPECT_EQ(readBytes("Dialog@Export.def"), fullDumpOf(exporting));
    EXPECT_FALSE(std::filesystem::exists("Dialog.def"));

    (void)options.control(0).setProperty("Left", P::integer(500));
    for (const Attached &a : forms) {
        SCOPED_TRACE(a.baseName);
        use(a);
        prompts.answer(std::optional<std::string>(a.baseName + ".ini"));
        ASSERT_EQ(save().outcome, Outcome::Saved);
    }
    std::string header;
    writeHeaderLine(exporting, header);
    EXPECT_EQ(readBytes("Export.ini"), header); // nothing of the other form's
    EXPECT_NE(readBytes("Options.ini").find("\" 500 \",Left"), std::string::npos);
}

// A defaults file written before under the form's name alone keeps being
// found for its own form (also once the application added a control), and
// is never taken for another form of that name.
TEST_F(SaveEngineTest, EarlierDefaultsAreFoundForTheirOwnFormOnly)
{
    MemoryForm earlier {"Dialog"};
    earlier.add("checkBox").declare("Value", P::integer(0));
    earlier.add("spinBox").declare("Value", P::integer(25));
    const std::string written = fullDumpOf(earlier);
    struct Case
    {
        const char *name;
        std::vector<const char *> controls;
        bool found;
    };
    const Case cases[] = {
        {"TheSameForm", {"checkBox", "spinBox"}, true},
        {"TheFormWithAControlAdded", {"checkBox", "label", "spinBox"}, true},
        {"AnotherFormOfTheName", {"lineEdit"}, false},
        {"AnotherFormWithOneControlOfTheSameName", {"checkBox"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(entry.path());
        writeBytes("Dialog.def", written);
        MemoryForm form {"Dialog"};
        for (const char *name : c.controls)
            form.add(name).declare("Value", P::integer(1)); // changed since: no record equal
        state.targetForm = &form;
        state.baseName = "Options";
        state.lastControlIndex = form.controlCount() - 1;
        prompts.answer(std::optional<std::string>("Options.ini"));
        const SaveReport report = save();
        EXPECT_EQ(report.outcome, c.found ? Outcome::Saved : Outcome::DefaultsBuilt);
        EXPECT_EQ(readBytes("Dialog@Options.def"), c.found ? written : fullDumpOf(form));
        EXPECT_EQ(readBytes("Dialog.def"), written) << "left for another form of the name";
        if (c.found) {
            std::string difference;
            mergeLayouts(fullDumpOf(form), written, difference);
            EXPECT_EQ(readBytes("Options.ini"), difference);
        }
        prompts = ScriptedPrompts();
        state.saveMode.clear();
    }
}

} // namespace

// The save dialog answers with the whole path of the file it proposed: that
// is still the properties file, on the first save as on later ones, and the
// save neither leaves the full dump there nor takes it for another desk's.
TEST_F(SaveEngineTest, TheProposedFileAnsweredWithItsWholePathIsThePropertiesFile)
{
    buildDefaults();
    (void)form.control(0).setProperty("Left", P::integer(500));
    const std::string finished = readTestData("save/left.ini");
    const std::string whole = (std::filesystem::current_path() / "orders.ini").string();
    for (const char *which : {"first save", "next save"}) {
        SCOPED_TRACE(which);
        AnswerEverySaveDialog user(whole);
        const SaveReport report = SaveEngine(state, user, indicator, files).save();
        EXPECT_EQ(report.outcome, Outcome::Saved)
            << (report.error ? report.error->description() : "");
        EXPECT_EQ(readBytes("orders.ini"), finished);
    }
}
