// The PostgreSQL layout store against a real server that the tests start:
// two desks on one server, checked writes and their conflicts, twenty
// processes saving one form at once, the server stopped in the middle of a
// save, an offline start from the cache, rights on the rows, and the CLI's
// import of a folder.

#include "pgstore/postgresstore.h"

#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"
#include "support/testpostgres.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

using namespace morvane;
using namespace morvane::testing;
using P = PropertyValue;
namespace fs = std::filesystem;

namespace {

// A layout as the files store would write it, in the file encoding (é as
// Windows-1252), which a UTF-8 text column would refuse.
const std::string Layout = " 0 ,False\r\nBEGIN Text1\r\nText1,Name\r\n\"Caf\xe9\",Tag\r\n"
                           "\" 999 \",Left\r\nEND_CONTROL\r\n";

class PostgreSQLStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        bool skip = false;
        server = TestPostgres::instance(&why, &skip);
        if (!server) {
            if (skip)
                GTEST_SKIP() << why;
            FAIL() << why;
        }
        database = "store_"
            + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (char &c : database)
            c = std::isalnum((unsigned char)c) ? char(std::tolower((unsigned char)c)) : '_';
        std::string error;
        ASSERT_TRUE(server->freshDatabase(database, &error)) << error;
        url = server->socketUrl(database);
    }

    std::unique_ptr<PostgresStore> desk(const std::string &name, std::string application = "app")
    {
        PostgresStore::Options options;
        options.connection = url;
        options.application = std::move(application);
        options.cacheDirectory = caches.path() / name;
        options.localDirectory = caches.path() / (name + "-desk");
        fs::create_directories(options.localDirectory);
        Result<std::unique_ptr<PostgresStore>> store = PostgresStore::open(options);
        EXPECT_TRUE(store) << (store ? "" : std::string(store.error().description()));
        return store ? std::move(store).value() : nullptr;
    }

    void TearDown() override
    {
        if (server)
            EXPECT_TRUE(server->restart());
    }

    // Polls the server until a session matches `condition`.
    void waitUntil(const std::string &condition)
    {
        const std::string check = "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity "
                                  "WHERE "
            + condition + ") THEN RAISE EXCEPTION 'not yet'; END IF; END $$";
        for (int i = 0; i < 2000; ++i) {
            std::string error;
            if (server->runSql(database, check, &error))
                return;
        }
        ADD_FAILURE() << "no session where " << condition;
    }

    std::string sql(const std::string &statement)
    {
        std::string error;
        EXPECT_TRUE(server->runSql(database, statement, &error)) << error;
        return error;
    }

    TestPostgres *server = nullptr;
    std::string database, url;
    TempDir caches;
};

TEST_F(PostgreSQLStoreTest, ALayoutSavedOnOneDeskIsReadOnAnother)
{
    auto first = desk("first");
    auto second = desk("second");
    auto otherApplication = desk("third", "another");
    ASSERT_TRUE(first && second && otherApplication);
    const StoreKey key = StoreKey::layout("Orders");

    Result<std::string> v1 = first->write(key, Layout, BaseVersion::absent());
    ASSERT_TRUE(v1) << v1.error().description();
    Result<StoredDocument> seen = second->read(key);
    ASSERT_TRUE(seen) << seen.error().description();
    EXPECT_EQ(seen->bytes, Layout);
    EXPECT_EQ(seen->version, *v1);
    EXPECT_EQ(seen->savedBy, TestPostgres::User);
    EXPECT_EQ(seen->savedAt.size(), 19u) << seen->savedAt;
    // An "Orders" form of another application is another row.
    Result<StoredDocument> theirs = otherApplication->read(key);
    ASSERT_FALSE(theirs);
    EXPECT_EQ(theirs.error().number(), errors::FileNotFound);

    // One master password for every desk.
    ASSERT_TRUE(first->write(StoreKey::password(), "$argon2id$v=19$...\r\n"));
    Result<StoredDocument> password = second->read(StoreKey::password());
    ASSERT_TRUE(password);
    EXPECT_EQ(password->bytes, "$argon2id$v=19$...\r\n");

    // The defaults stay on each desk.
    ASSERT_TRUE(first->write(StoreKey::defaults("frmOrders"), "defaults\r\n"));
    EXPECT_FALSE(second->read(StoreKey::defaults("frmOrders")));
    EXPECT_TRUE(fs::exists(caches.path() / "first-desk" / "frmOrders.def"));

    ASSERT_TRUE(second->write(key, Layout + "second\r\n", BaseVersion::of(*v1)));
    Result<std::vector<StoredDocument>> history = first->history(key);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ((*history)[0].bytes, Layout + "second\r\n");
    EXPECT_EQ((*history)[1].bytes, Layout);
}

// A desk that holds a document's bytes is sent them again only when they
// changed; a document deleted and saved anew (its first version again) or a
// cache that lost its file never pass old bytes for new.
TEST_F(PostgreSQLStoreTest, AReadNeverPassesCachedBytesForNewOnes)
{
    auto first = desk("first");
    auto second = desk("second");
    ASSERT_TRUE(first && second);
    const StoreKey key = StoreKey::layout("Orders");
    ASSERT_TRUE(first->write(key, Layout, BaseVersion::absent()));
    for (int i = 0; i < 2; ++i) {
        Result<StoredDocument> seen = first->read(key);
        ASSERT_TRUE(seen) << seen.error().description();
        EXPECT_EQ(seen->bytes, Layout);
    }

    ASSERT_TRUE(second->remove(key));
    Result<std::string> again = second->write(key, Layout + "again\r\n", BaseVersion::absent());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, "1");
    Result<StoredDocument> seen = first->read(key);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->bytes, Layout + "again\r\n");

    fs::path cached;
    for (const auto &entry : fs::recursive_directory_iterator(caches.path() / "first"))
        if (entry.path().filename() == "Orders.layout")
            cached = entry.path();
    ASSERT_FALSE(cached.empty());
    fs::remove(cached);
    seen = first->read(key);
    ASSERT_TRUE(seen) << seen.error().description();
    EXPECT_EQ(seen->bytes, Layout + "again\r\n");

    // A cache file that no longer matches its version file (torn in a crash:
    // the cache is not waited for on the disk) is never used, by a desk that
    // starts anew either.
    first.reset();
    writeBytes(cached, "torn\r\n");
    auto restarted = desk("first");
    ASSERT_TRUE(restarted);
    seen = restarted->read(key);
    ASSERT_TRUE(seen) << seen.error().description();
    EXPECT_EQ(seen->bytes, Layout + "again\r\n");
}

// The demo on a second desk starts with what the first desk saved on the
// server, and a process whose layout store is on a server exits cleanly.
TEST_F(PostgreSQLStoreTest, TheDemoOnAnotherDeskShowsTheSavedLayout)
{
    auto render = [&](const char *deskName) {
        const fs::path desk = caches.path() / deskName;
        fs::create_directories(desk / "home");
        QProcess demo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString((desk / "home").string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        demo.setProcessEnvironment(env);
        demo.setWorkingDirectory(QString::fromStdString(desk.string()));
        demo.start(MORVANE_DEMO,
            {"--layout-store", QString::fromStdString(url), "--screenshot", "form.png"});
        EXPECT_TRUE(demo.waitForFinished(60000));
        EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit)
            << demo.readAllStandardError().toStdString();
        EXPECT_EQ(demo.exitCode(), 0);
        return morvane::testing::readBytes(desk / "form.png");
    };
    const std::string before = render("plain");
    ASSERT_FALSE(before.empty());
    auto first = desk("first", "Morvane demo");
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->write(StoreKey::layout("Orders"),
        " 15724527 ,False, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 6060 , 7920 ,\"Order Entry\", 0 "
        ",\"\", 0 , 0 \r\nBEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\"Client:\",Caption\r\n"
        "END_CONTROL\r\n"));
    const std::string after = render("second");
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after, before);
}

TEST_F(PostgreSQLStoreTest, AConflictIsRefusedAndTheirsAndOursAreKept)
{
    auto first = desk("first");
    auto second = desk("second");
    ASSERT_TRUE(first && second);
    const StoreKey key = StoreKey::layout("Orders");
    Result<std::string> v1 = first->write(key, Layout, BaseVersion::absent());
    ASSERT_TRUE(v1);
    ASSERT_TRUE(second->write(key, "theirs\r\n", BaseVersion::of(*v1)));

    struct Case
    {
        const char *name;
        BaseVersion base;
    };
    const Case cases[] = {{"an older version", BaseVersion::of(*v1)},
        {"none, while there is one", BaseVersion::absent()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::string> refused = first->write(key, "mine\r\n", c.base);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().number(), errors::StoreConflict);
        const std::string text(refused.error().description());
        EXPECT_NE(text.find("saved by postgres at 20"), std::string::npos) << text;
        EXPECT_EQ(first->read(key)->bytes, "theirs\r\n");
    }

    // Through the save engine: the user is told, keeps theirs, and our
    // difference stays in ".opt".
    TempDir work;
    CurrentDirectory cwd(work.path());
    MemoryForm form("Orders");
    form.add("Text1").declare("Left", P::integer(120)).declare("Tag", P::text(""));
    DesignState state;
    state.targetForm = &form;
    state.baseName = "Orders";
    state.lastControlIndex = 0;
    RecordingIndicator indicator;
    ScriptedPrompts prompts;
    FileLayer files;
    ASSERT_EQ(SaveEngine(state, prompts, indicator, *first, files).buildDefaults().outcome,
        SaveReport::Outcome::DefaultsBuilt);
    (void)form.control(0).setProperty("Left", P::integer(500));
    // Another desk saves while this user is in the save dialog.
    class RacingPrompts : public ScriptedPrompts
    {
    public:
        std::function<void()> race;
        std::optional<std::string> saveFile(const FileDialogRequest &request) override
        {
            race();
            return request.fileName;
        }
    } racing;
    racing.race = [&] {
        Result<StoredDocument> now = second->read(key);
        ASSERT_TRUE(second->write(key, "third\r\n", BaseVersion::of(now)));
    };
    racing.answer(Prompts::Answer::Ok).answer(Prompts::Answer::No);
    const SaveReport report = SaveEngine(state, racing, indicator, *first, files).save();
    EXPECT_EQ(report.outcome, SaveReport::Outcome::Conflict);
    EXPECT_EQ(first->read(key)->bytes, "third\r\n");
    Result<StoredDocument> ours = first->read(key.as(StoreKind::Merged));
    ASSERT_TRUE(ours);
    EXPECT_NE(ours->bytes.find("\" 500 \",Left"), std::string::npos)
        << ours->bytes << int(report.outcome) << (report.error ? report.error->description() : "");
    ASSERT_FALSE(racing.messages().empty());
    EXPECT_NE(racing.messages().back().find("saved by postgres"), std::string::npos);
}

// Twenty processes of the CLI save one form at once, each against the
// version it read: each save lands (and is in the history) or is refused
// as a conflict; none is lost, and the row is one whole version.
TEST_F(PostgreSQLStoreTest, TwentyProcessesSavingOneFormAtOnce)
{
    auto store = desk("check");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write(StoreKey::layout("Orders"), Layout, BaseVersion::absent()));
    constexpr int Processes = 20;
    std::vector<std::string> contents;
    std::vector<std::unique_ptr<QProcess>> runs;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((caches.path() / "cli").string()));
    for (int i = 0; i < Processes; ++i) {
        std::string bytes = Layout;
        for (int line = 0; line < 200; ++line)
            bytes += "\" " + std::to_string(i) + " \",Top\r\n";
        contents.push_back(bytes);
        const fs::path file = caches.path() / ("save" + std::to_string(i) + ".ini");
        writeBytes(file, bytes);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(MORVANE_TOOL,
            {"store", "put", "Orders", QString::fromStdString(file.string()), "--store",
                QString::fromStdString(url), "--application", "app"});
        runs.push_back(std::move(p));
    }
    std::set<std::string> landed;
    int refused = 0;
    for (int i = 0; i < Processes; ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(60000));
        const int code = runs[i]->exitCode();
        ASSERT_TRUE(code == 0 || code == 3)
            << code << ": " << runs[i]->readAllStandardError().toStdString();
        if (code == 0)
            landed.insert(contents[i]);
        else
            ++refused;
    }
    EXPECT_GE(landed.size(), 1u);
    EXPECT_EQ(int(landed.size()) + refused, Processes);
    Result<std::vector<StoredDocument>> history = store->history(StoreKey::layout("Orders"));
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), landed.size() + 1);
    std::set<std::string> inHistory;
    for (size_t i = 0; i + 1 < history->size(); ++i) {
        inHistory.insert((*history)[i].bytes);
        EXPECT_EQ((*history)[i].version, std::to_string(history->size() - i));
    }
    EXPECT_EQ(inHistory, landed);
    Result<StoredDocument> final = store->read(StoreKey::layout("Orders"));
    ASSERT_TRUE(final);
    EXPECT_EQ(final->bytes, history->front().bytes);
    EXPECT_TRUE(landed.count(final->bytes));
}

// The server goes away while a save waits on it: the previous version is
// intact, the save is kept as a pending file and sent once the server is
// back; a desk that starts while it is away reads its cache, and says so once.
TEST_F(PostgreSQLStoreTest, ServerStoppedInTheMiddleOfASave)
{
    const StoreKey key = StoreKey::layout("Orders");
    std::unique_ptr<PostgresStore> reader = desk("reader");
    ASSERT_TRUE(reader);
    Result<std::string> v1 = reader->write(key, Layout, BaseVersion::absent());
    ASSERT_TRUE(v1);
    ASSERT_TRUE(reader->read(key)); // now in its cache

    // A save blocked on the row, which another session holds, when the
    // server stops.
    std::thread holder([&] {
        std::string error;
        (void)server->runSql(database,
            "BEGIN; SELECT 1 FROM morvane_layouts FOR UPDATE; SELECT pg_sleep(30); COMMIT;",
            &error);
    });
    waitUntil("wait_event = 'PgSleep'");
    std::promise<Result<std::string>> outcome;
    std::vector<fs::path> pending;
    std::thread saver([&] {
        auto saving = desk("saver");
        Result<std::string> written = saving ? saving->write(key, "mine\r\n", BaseVersion::of(*v1))
                                             : HostError(1, "no store");
        pending = saving ? saving->pendingFiles() : pending;
        outcome.set_value(std::move(written));
    });
    waitUntil("wait_event_type = 'Lock' AND application_name = 'morvane'");
    ASSERT_TRUE(server->stop());
    Result<std::string> result = outcome.get_future().get();
    saver.join();
    holder.join();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().number(), errors::StoreUnreachable) << result.error().description();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(readBytes(pending[0]), "mine\r\n");

    // An offline start: the last layout read, said once.
    std::unique_ptr<PostgresStore> offline = desk("reader");
    Result<StoredDocument> cached = offline->read(key);
    ASSERT_TRUE(cached) << cached.error().description();
    EXPECT_EQ(cached->bytes, Layout);
    EXPECT_EQ(cached->version, *v1);
    EXPECT_NE(offline->takeNotice().find("cannot be reached"), std::string::npos);
    Result<StoredDocument> again = offline->read(key);
    EXPECT_TRUE(again) << again.error().description();
    EXPECT_EQ(offline->takeNotice(), "");

    ASSERT_TRUE(server->restart());
    // The previous version is intact; the pending save lands on the next call.
    std::unique_ptr<PostgresStore> back = desk("saver");
    Result<StoredDocument> now = back->read(key);
    ASSERT_TRUE(now) << now.error().description();
    EXPECT_EQ(now->bytes, "mine\r\n");
    EXPECT_TRUE(back->pendingFiles().empty());
    Result<std::vector<StoredDocument>> history = back->history(key);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ((*history)[1].bytes, Layout);
}

// A server that stops answering (its processes paused, as a hung machine's
// are) over the unix socket, where the socket's own time limit does not
// apply: a read on a warm connection, a save, and a desk that connects
// anew each give up within twice the limit, from the cache or as a pending
// save, and the store reaches the server again once it answers.
TEST_F(PostgreSQLStoreTest, APausedServerIsGivenUpWithinTwiceTheLimit)
{
    constexpr int LimitMs = 1000;
    const int oldLimit = settings().queryTimeLimitMs;
    settings().queryTimeLimitMs = LimitMs;
    const StoreKey key = StoreKey::layout("Orders");
    struct Timed
    {
        const char *step;
        qint64 ms;
        bool ok;
        std::string bytes;
    };
    // The store lives on one thread (Qt's connections belong to theirs); the
    // test's thread only watches, so that a wait that never ends is caught.
    std::string setupFailure;
    auto steps = std::async(std::launch::async, [&] {
        std::vector<Timed> timed;
        auto warm = desk("warm");
        auto cold = desk("cold");
        if (!warm || !cold || !warm->write(key, Layout, BaseVersion::absent()) || !warm->read(key)
            || !cold->read(key)) {
            setupFailure = "the desks could not save and read";
            return timed;
        }
        cold.reset(); // its cache stays; its connection goes
        if (!server->pause()) {
            setupFailure = "the server could not be paused";
            return timed;
        }
        auto time = [&](const char *step, auto &&call) {
            QElapsedTimer clock;
            clock.start();
            auto [ok, bytes] = call();
            timed.push_back({step, clock.elapsed(), ok, bytes});
        };
        time("a read on a warm connection", [&] {
            Result<StoredDocument> doc = warm->read(key);
            return std::pair(bool(doc), doc ? doc->bytes : std::string());
        });
        time("a save on a warm connection", [&] {
            Result<std::string> saved = warm->write(key, "mine\r\n", BaseVersion::any());
            return std::pair(!saved && saved.error().number() == errors::StoreUnreachable,
                warm->pendingFiles().empty() ? std::string() : readBytes(warm->pendingFiles()[0]));
        });
        time("a read of a desk that connects anew", [&] {
            auto again = desk("cold");
            Result<StoredDocument> doc = again ? again->read(key) : HostError(1, "no store");
            return std::pair(bool(doc), doc ? doc->bytes : std::string());
        });
        server->resume();
        time("a read once the server answers", [&] {
            Result<StoredDocument> doc = warm->read(key);
            return std::pair(bool(doc) && warm->online(), doc ? doc->bytes : std::string());
        });
        return timed;
    });
    if (steps.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        ADD_FAILURE() << "a call on the paused server did not come back in 30 s";
    server->resume();
    const std::vector<Timed> timed = steps.get();
    settings().queryTimeLimitMs = oldLimit;
    const std::vector<std::string> expected {Layout, "mine\r\n", Layout, "mine\r\n"};
    ASSERT_EQ(timed.size(), expected.size()) << setupFailure;
    for (size_t i = 0; i < timed.size(); ++i) {
        SCOPED_TRACE(timed[i].step);
        EXPECT_TRUE(timed[i].ok);
        EXPECT_LT(timed[i].ms, 2 * LimitMs);
        EXPECT_EQ(timed[i].bytes, expected[i]);
    }
}

// A pending save that meets a newer version when it is sent stays pending
// and is told once.
TEST_F(PostgreSQLStoreTest, APendingSaveThatMeetsANewerVersionStaysPending)
{
    const StoreKey key = StoreKey::layout("Orders");
    auto store = desk("desk");
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write(key, Layout, BaseVersion::absent()));
    Result<StoredDocument> read = store->read(key);
    ASSERT_TRUE(read);
    ASSERT_TRUE(server->stop());
    Result<std::string> kept = store->write(key, "mine\r\n", BaseVersion::of(read));
    ASSERT_FALSE(kept);
    ASSERT_TRUE(server->restart());
    auto other = desk("other");
    ASSERT_TRUE(other->write(key, "theirs\r\n", BaseVersion::of(read)));
    Result<int> left = store->retryPending();
    ASSERT_TRUE(left) << left.error().description();
    EXPECT_EQ(*left, 1);
    EXPECT_EQ(other->read(key)->bytes, "theirs\r\n");
    EXPECT_NE(store->takeNotice().find("meets a newer version"), std::string::npos);
    ASSERT_EQ(store->pendingFiles().size(), 1u);
    EXPECT_EQ(readBytes(store->pendingFiles()[0]), "mine\r\n");
}

// Rights on the rows: a clerk writes only their own personal rows; the
// shared layer and the password only a member of morvane_admin.
TEST_F(PostgreSQLStoreTest, RowLevelSecurityKeepsEachLayerToItsWriters)
{
    ASSERT_TRUE(desk("setup")->write(StoreKey::layout("Orders"), Layout)); // makes the tables
    sql("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'morvane_admin') "
        "THEN CREATE ROLE morvane_admin NOLOGIN; END IF; "
        "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'clerk') THEN CREATE ROLE clerk "
        "LOGIN; END IF; IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'boss') THEN "
        "CREATE ROLE boss LOGIN IN ROLE morvane_admin; END IF; END $$");
    auto as = [&](const std::string &user, const std::string &cache) {
        std::string text = url;
        text.replace(text.find("postgres@"), 9, user + "@");
        PostgresStore::Options options;
        options.connection = text;
        options.application = "app";
        options.cacheDirectory = caches.path() / cache;
        return std::move(PostgresStore::open(options).value());
    };
    auto clerk = as("clerk", "clerk");
    auto boss = as("boss", "boss");
    struct Case
    {
        const char *name;
        PostgresStore *who;
        StoreKey key;
        bool allowed;
    };
    const Case cases[] = {
        {"clerk, own layer", clerk.get(), StoreKey::layout("Orders", StoreLayer::Personal, "clerk"),
            true},
        {"clerk, another's layer", clerk.get(),
            StoreKey::layout("Orders", StoreLayer::Personal, "boss"), false},
        {"clerk, shared layer", clerk.get(), StoreKey::layout("Orders"), false},
        {"clerk, password", clerk.get(), StoreKey::password(), false},
        {"admin, shared layer", boss.get(), StoreKey::layout("Orders"), true},
        {"admin, password", boss.get(), StoreKey::password(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::string> written = c.who->write(c.key, "by " + std::string(c.name) + "\r\n");
        EXPECT_EQ(bool(written), c.allowed)
            << (written ? *written : std::string(written.error().description()));
        if (!written)
            EXPECT_EQ(written.error().number(), errors::StoreRefused);
    }
    // Everyone reads the shared layer; nobody else's personal one.
    EXPECT_EQ(clerk->read(StoreKey::layout("Orders"))->bytes, "by admin, shared layer\r\n");
    EXPECT_FALSE(boss->read(StoreKey::layout("Orders", StoreLayer::Personal, "clerk")));
}

TEST_F(PostgreSQLStoreTest, ImportMovesAFolderOfLayoutFilesIntoTheServer)
{
    TempDir folder;
    writeBytes(folder / "Orders.ini", Layout);
    writeBytes(folder / "Orders.sav", "older\r\n");
    writeBytes(folder / "Customers.ini", "\" 1 \",Left\r\n");
    writeBytes(folder / "frmOrders.def", "defaults stay\r\n");
    writeBytes(folder / "Watchdog.exe", "nopwd\r\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((caches.path() / "cli").string()));
    p.setProcessEnvironment(env);
    const QStringList args {"store", "import", QString::fromStdString(folder.path().string()),
        "--store", QString::fromStdString(url), "--application", "app"};
    p.start(MORVANE_TOOL, args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    auto store = desk("check");
    EXPECT_EQ(store->read(StoreKey::layout("Orders"))->bytes, Layout);
    EXPECT_EQ(store->read(StoreKey::layout("Orders").as(StoreKind::Backup))->bytes, "older\r\n");
    EXPECT_EQ(store->read(StoreKey::layout("Customers"))->bytes, "\" 1 \",Left\r\n");
    EXPECT_EQ(store->read(StoreKey::password())->bytes, "nopwd\r\n");
    Result<std::vector<StoreEntry>> entries = store->list();
    ASSERT_TRUE(entries);
    for (const StoreEntry &e : *entries)
        EXPECT_NE(e.key.kind, StoreKind::Defaults);

    // Again: what is already there is left alone and reported.
    p.start(MORVANE_TOOL, args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_EQ(store->read(StoreKey::layout("Orders"))->version, "1");
}

TEST(StoreCommandLine, EachCommandHasItsHelp)
{
    for (const char *command : {"list", "get", "put", "history", "restore", "import"}) {
        SCOPED_TRACE(command);
        QProcess p;
        p.start(MORVANE_TOOL, {"store", command, "--help"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        const std::string out = p.readAllStandardOutput().toStdString();
        EXPECT_TRUE(out.starts_with("usage: morvane store " + std::string(command))) << out;
        EXPECT_NE(out.find("--store"), std::string::npos);
    }
}

} // namespace
