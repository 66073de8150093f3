// The files store: the files layouts have always lived in, a version that is
// the content's hash, checked writes, personal layers in the user's own
// folder, and a save that meets another desk's newer layout.

#include "store/filesstore.h"

#include "files/filelayer.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace morvane;
using namespace morvane::testing;
using P = PropertyValue;
namespace fs = std::filesystem;

namespace {

// Gives each test a store over three separate temporary folders: the shared layouts, the user's
// own layouts and the password file. A document that lands in the wrong place therefore shows up
// as a file in the wrong folder.
class FilesStoreTest : public ::testing::Test
{
protected:
    FilesStoreTest()
    {
        store.setDirectory(shared.path());
        store.setPasswordPath(windows / "Watchdog.exe");
        store.setPersonalDirectory(own.path() / "layouts" / "app");
    }

    TempDir shared, own, windows;
    FileLayer files;
    // Built from the file layer, so it must be declared after it; members are destroyed in reverse
    // order, which ends the store first.
    FilesStore store {files, "app"};
};

// Each key must map to its fixed file name, and bytes written under it must come back unchanged,
// both from the file itself and through the store.
TEST_F(FilesStoreTest, EachDocumentIsTheFileItAlwaysWas)
{
    struct Case
    {
        StoreKey key;
        fs::path file;
    };
    // The personal key must carry the current user's name, since a write for another user is
    // refused.
    const std::string me = currentUserName();
    const Case cases[] = {
        {StoreKey::layout("Orders"), shared / "Orders.ini"},
        {StoreKey::layout("Orders").as(StoreKind::Backup), shared / "Orders.sav"},
        {StoreKey::layout("Orders").as(StoreKind::PreviousLayout), shared / "Orders.in2"},
        {StoreKey::layout("Orders").as(StoreKind::Merged), shared / "Orders.opt"},
        {StoreKey::defaults("frmOrders"), shared / "frmOrders.def"},
        {StoreKey::password(), windows / "Watchdog.exe"},
        {StoreKey::layout("Orders", StoreLayer::Personal, me),
            own.path() / "layouts" / "app" / "Orders.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(store.pathOf(c.key), c.file);
        const std::string bytes = "\" 1 \",Left\r\n\xe9t\xe9\r\n"; // file encoding, not UTF-8
        Result<std::string> version = store.write(c.key, bytes);
        ASSERT_TRUE(version) << version.error().description();
        EXPECT_EQ(readBytes(c.file), bytes);
        Result<StoredDocument> doc = store.read(c.key);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->bytes, bytes);
        EXPECT_EQ(doc->version, *version);
        // The version from the write, the one from the read and the hash of the bytes must all
        // agree. The other tests rely on this when they compute a base version from content
        // without reading first.
        EXPECT_EQ(doc->version, contentVersion(bytes));
    }
    // The password file stays the user's alone; nothing personal lands in
    // the shared folder.
    EXPECT_EQ(fs::status(windows / "Watchdog.exe").permissions(),
        fs::perms::owner_read | fs::perms::owner_write);
    // The five are the four Orders files and frmOrders.def; the password file and the personal
    // layout went to the other two folders.
    EXPECT_EQ(snapshot(shared.path()).size(), 5u);
}

TEST_F(FilesStoreTest, AnotherUsersLayerIsNotKeptHere)
{
    const StoreKey theirs = StoreKey::layout("Orders", StoreLayer::Personal, "someone-else");
    Result<std::string> written = store.write(theirs, "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().number(), errors::PermissionDenied);
    // The refusal must not fall back to writing the personal layout into the shared folder.
    EXPECT_TRUE(snapshot(shared.path()).empty());
}

// Runs one write against each relation between the base version and the file: absent, equal,
// different, deleted or not checked. A refused write must leave the folder as it found it.
TEST_F(FilesStoreTest, CheckedWriteRefusesANewerVersionAndKeepsIt)
{
    const StoreKey key = StoreKey::layout("Orders");
    struct Case
    {
        const char *name;
        std::optional<std::string> before; // the file as another desk left it
        // A function and not a value, because the version of the current file is only worked out
        // inside the loop.
        std::function<BaseVersion(const std::string &now)> base;
        bool lands;
    };
    const Case cases[] = {
        {"new file over absent", std::nullopt, [](auto &) { return BaseVersion::absent(); }, true},
        {"new file but one appeared", "theirs\r\n", [](auto &) { return BaseVersion::absent(); },
            false},
        {"same version", "theirs\r\n", [](auto &now) { return BaseVersion::of(now); }, true},
        {"older version", "theirs\r\n",
            [](auto &) { return BaseVersion::of(contentVersion("mine before\r\n")); }, false},
        {"deleted since", std::nullopt,
            [](auto &) { return BaseVersion::of(contentVersion("mine before\r\n")); }, false},
        {"unchecked", "theirs\r\n", [](auto &) { return BaseVersion::any(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left, so that a row without a file really starts without
        // one; removing a missing file is no error.
        fs::remove(shared / "Orders.ini");
        if (c.before)
            writeBytes(shared / "Orders.ini", *c.before);
        // Stays empty when there is no file. Only the "same version" row uses it, and that row has
        // a file.
        const std::string now = c.before ? contentVersion(*c.before) : std::string();
        Result<std::string> written = store.write(key, "mine\r\n", c.base(now));
        EXPECT_EQ(bool(written), c.lands);
        if (c.lands) {
            EXPECT_EQ(readBytes(shared / "Orders.ini"), "mine\r\n");
            // A landed write holds a version and no error, so the error checks below are for
            // refused rows only.
            continue;
        }
        EXPECT_EQ(written.error().number(), errors::StoreConflict);
        const std::string text(written.error().description());
        EXPECT_NE(text.find("\"Orders\""), std::string::npos) << text;
        if (c.before) {
            // The test wrote the other desk's file itself, so the saver named is the current user.
            // With the file deleted there is nobody to name, and only the layout's name is
            // checked.
            EXPECT_NE(text.find("saved by " + currentUserName()), std::string::npos) << text;
            EXPECT_EQ(readBytes(shared / "Orders.ini"), *c.before);
        } else {
            // A layout deleted since it was read is a conflict too, and the refused write must not
            // bring it back.
            EXPECT_FALSE(fs::exists(shared / "Orders.ini"));
        }
    }
}

// Another desk changes the file behind this store, to bytes of the same
// length: each read has the version of the bytes it finds, and a write
// against the version read before is refused.
TEST_F(FilesStoreTest, AFileChangedElsewhereHasTheVersionOfItsNewBytes)
{
    const StoreKey key = StoreKey::layout("Orders");
    Result<std::string> mine = store.write(key, "mine\r\n");
    ASSERT_TRUE(mine);
    // Both texts are six bytes long and are written in quick succession, so size cannot tell them
    // apart. Going back to "mine" must also give back the version of those bytes.
    for (const char *bytes : {"your\r\n", "mine\r\n", "your\r\n"}) {
        SCOPED_TRACE(bytes);
        writeBytes(shared / "Orders.ini", bytes);
        Result<StoredDocument> doc = store.read(key);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->version, contentVersion(bytes));
    }
    // The base is the version of "mine", while the loop left "your" in the file, so this write
    // must be refused.
    Result<std::string> over = store.write(key, "again\r\n", BaseVersion::of(*mine));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().number(), errors::StoreConflict);
    EXPECT_EQ(readBytes(shared / "Orders.ini"), "your\r\n");
}

// Two desks on one shared folder: a checked write waits for the other's
// save lock and gives up after the file layer's wait.
TEST_F(FilesStoreTest, CheckedWriteWaitsForAnotherDesksSave)
{
    // The second desk has a file layer and a store of its own and shares only the folder, so the
    // two can meet only through the files.
    FileLayer otherFiles;
    FilesStore otherDesk(otherFiles, "app");
    otherDesk.setDirectory(shared.path());
    // Set before the blocked write, which would otherwise last as long as the file layer's normal
    // wait.
    files.setLockWait(std::chrono::milliseconds(50));
    const StoreKey key = StoreKey::layout("Orders");
    Result<StoreLock> theirs = otherDesk.lock(key);
    ASSERT_TRUE(theirs);
    Result<std::string> blocked = store.write(key, "mine\r\n", BaseVersion::absent());
    ASSERT_FALSE(blocked);
    // A lock that cannot be had is reported as permission denied and not as a conflict, since the
    // versions were not found to differ.
    EXPECT_EQ(blocked.error().number(), errors::PermissionDenied);
    EXPECT_FALSE(fs::exists(shared / "Orders.ini"));
    // Released by hand because the lock object lives until the end of the test.
    theirs->release();
    // The same base of "absent" still holds, because the blocked write left no file behind.
    EXPECT_TRUE(store.write(key, "mine\r\n", BaseVersion::absent()));
    // Under its own lock a store checks without waiting for itself.
    Result<StoreLock> mine = store.lock(key);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(store.write(key, "again\r\n", BaseVersion::of(contentVersion("mine\r\n"))));
}

TEST_F(FilesStoreTest, ListAndHistoryShowWhatTheFilesKeep)
{
    writeBytes(shared / "Orders.ini", "three\r\n");
    writeBytes(shared / "Orders.in2", "two\r\n");
    writeBytes(shared / "Orders.sav", "two\r\n");
    writeBytes(shared / "frmOrders.def", "defaults\r\n");
    // The listing must pass over a file whose name is not that of a store document.
    writeBytes(shared / "notes.txt", "not a layout\r\n");
    ASSERT_TRUE(store.write(StoreKey::layout("Orders", StoreLayer::Personal), "mine\r\n"));

    Result<std::vector<StoreEntry>> entries = store.list();
    ASSERT_TRUE(entries);
    // A set, so the test does not depend on the order in which the store lists its entries. The
    // number at the end of each text is the size in bytes, line end included: "three" and its
    // two-byte line end make 7.
    std::set<std::string> seen;
    for (const StoreEntry &e : *entries)
        seen.insert(std::string(kindText(e.key.kind)) + " " + std::string(layerText(e.key.layer))
            + " " + e.key.name + " " + std::to_string(e.size));
    EXPECT_EQ(seen,
        (std::set<std::string> {"layout shared Orders 7", "previous shared Orders 5",
            "backup shared Orders 5", "defaults shared frmOrders 10", "layout personal Orders 6"}));

    Result<std::vector<StoredDocument>> history = store.history(StoreKey::layout("Orders"));
    ASSERT_TRUE(history);
    // Newest first: the layout, then what it replaced. The text "two" stands in both Orders.in2
    // and Orders.sav but appears once.
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ((*history)[0].bytes, "three\r\n");
    EXPECT_EQ((*history)[1].bytes, "two\r\n");
}

// A save through the store that meets a layout another desk wrote after
// the save began (past the lock, as a desk on a share without working
// locks would): the user is told who saved and when, and chooses.
class SaveMeetsANewerLayout : public ::testing::TestWithParam<bool>
{
protected:
    // Writes another desk's layout just before the save's merged difference.
    class RacingStore : public FilesStore
    {
    public:
        using FilesStore::FilesStore;
        // Relies on the save engine writing the merged difference before the layout itself. The
        // other desk's text goes straight to the file, past this store's lock and check, so the
        // layout write that follows finds a version it did not expect. The call is then passed on
        // unchanged.
        Result<std::string> write(
            const StoreKey &key, std::string_view bytes, const BaseVersion &base) override
        {
            if (key.kind == StoreKind::Merged)
                writeBytes(pathOf(key.as(StoreKind::Layout)), Theirs);
            return FilesStore::write(key, bytes, base);
        }
    };
    // Left is 777 here, unlike the form's 120 and the user's 500, so a test can tell whose layout
    // a file holds.
    static constexpr const char *Theirs = " 0 ,False\r\nBEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n"
                                          "\" 777 \",Left\r\nEND_CONTROL\r\n";

    SaveMeetsANewerLayout()
    {
        form.add("Text1").declare("Left", P::integer(120)).declare("Tag", P::text(""));
        state.targetForm = &form;
        state.baseName = "orders";
        state.lastControlIndex = 0;
    }

    TempDir dir;
    // The store in this test is given no directory, so its files land in the current one. Declared
    // after the folder it enters, and therefore destroyed before it.
    CurrentDirectory cwd {dir.path()};
    MemoryForm form {"Orders"};
    DesignState state;
    RecordingIndicator indicator;
    FileLayer files;
};

TEST_P(SaveMeetsANewerLayout, UserIsToldAndNothingIsLost)
{
    const bool saveOver = GetParam();
    RacingStore store(files, "app");
    ScriptedPrompts prompts;
    // Defaults come first, while Left is still 120; the later move to 500 is then a difference for
    // the save to write.
    ASSERT_EQ(SaveEngine(state, prompts, indicator, store, files).buildDefaults().outcome,
        SaveReport::Outcome::DefaultsBuilt);
    (void)form.control(0).setProperty("Left", P::integer(500));
    // Answers are scripted ahead in the order of the dialogs: the file name first, then the
    // question about the newer layout, which is why shown()[1] is examined below.
    prompts.answer(std::optional<std::string>("orders.ini"))
        .answer(saveOver ? Prompts::Answer::Yes : Prompts::Answer::No);
    const SaveReport report = SaveEngine(state, prompts, indicator, store, files).save();

    // Checked for both answers: the user's own changes are kept in orders.opt even when the other
    // layout stays.
    const std::string mine = readBytes("orders.opt");
    EXPECT_NE(mine.find("\" 500 \",Left"), std::string::npos) << mine;
    ASSERT_EQ(prompts.shown().size(), 2u);
    const ScriptedPrompts::Shown &asked = prompts.shown()[1];
    EXPECT_EQ(asked.buttons, Prompts::Buttons::YesNo);
    EXPECT_NE(asked.text.find("was saved by " + currentUserName() + " at "), std::string::npos)
        << asked.text;
    EXPECT_NE(asked.text.find("orders.opt"), std::string::npos) << asked.text;
    if (saveOver) {
        EXPECT_EQ(report.outcome, SaveReport::Outcome::Saved);
        // Saving over makes the layout the same bytes as the merged difference, with nothing left
        // of the other desk's text.
        EXPECT_EQ(readBytes("orders.ini"), mine);
    } else {
        // Declining is reported as a conflict, with its error, so the caller cannot take it for a
        // finished save.
        EXPECT_EQ(report.outcome, SaveReport::Outcome::Conflict);
        ASSERT_TRUE(report.error);
        EXPECT_EQ(report.error->number(), errors::StoreConflict);
        EXPECT_EQ(readBytes("orders.ini"), Theirs);
    }
}

INSTANTIATE_TEST_SUITE_P(Store, SaveMeetsANewerLayout, ::testing::Bool(),
    [](const auto &info) { return info.param ? "SaveOver" : "KeepTheirs"; });

} // namespace
