/*
 * Keeps layout documents in two PostgreSQL tables, with a copy of what was read on this desk's
 * disk. Reads, saves and deletes go through connection(), which opens the session when needed,
 * sets its limits, makes the tables and sends saves that waited. Statements run under limited() or
 * storeAnswer(), and serverError() decides whether a failure is the server's refusal or a server
 * out of reach. In the second case read() falls back to cached(), and write() keeps a layout with
 * keepPending() for retryPending() to send later. Kinds kept per desk go to m_local instead.
 */
#include "pgstore/postgresstore.h"

#include "files/filelayer.h"
#include "qthost/database.h"
#include "qthost/fileencoding.h"
#include "qthost/serverdeadline.h"
#include "settings/settings.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QScopedValueRollback>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace morvane {

namespace {

// No row the store takes may hold more: a hostile server must not fill memory.
constexpr qint64 MaxDocumentBytes = 64 * 1024 * 1024;
// The largest document whose bytes a store keeps in memory as well as in its
// cache file (larger ones are read from the file).
constexpr size_t MaxHeldBytes = 1024 * 1024;
// How many versions a history answer lists at most.
constexpr int MaxHistory = 1000;

// The columns of the primary key, in the order in which bindKey() binds its values. The statements
// use positional placeholders, so a change of order here has to be made in KeyMatch and bindKey()
// too, or values land in the wrong columns.
const QString KeyColumns = QStringLiteral("application, base_name, kind, layer, owner");
const QString KeyMatch
    = QStringLiteral("application = ? AND base_name = ? AND kind = ? AND layer = ? AND owner = ?");
// In UTC, so the text does not depend on the session's time zone. It stops at whole seconds: two
// saves within one second read alike, so read() compares the epoch value of saved_at instead of
// this text.
const QString SavedAt
    = QStringLiteral("to_char(saved_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')");

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A NULL column gives an empty string here. Where NULL has a meaning of its own, the statement
// must return that as a separate column, as history() does for deletions.
std::string text(const QVariant &value)
{
    return value.toString().toStdString();
}

// A name as one plain file name: the characters a path gives meaning to, and
// the escape itself, as %XX.
std::string fileSafe(std::string_view name)
{
    // The escape sign is itself escaped, so fileUnsafe() can undo the result: "a/b" becomes
    // "a%2Fb" and "50%" becomes "50%25". A dot is escaped only at the start, which turns ".." into
    // "%2E." and keeps a name from meaning a parent directory.
    std::string out;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c == '%' || c == '\0' || c < 32 || (out.empty() && c == '.')) {
            static constexpr char Hex[] = "0123456789ABCDEF";
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out += char(c);
        }
    }
    // The empty name becomes a lone "%", which no other name can give, since a real percent sign
    // is written as "%25".
    return out.empty() ? std::string("%") : out;
}

std::string fileUnsafe(std::string_view name)
{
    // Undoes fileSafe() for names that retryPending() takes from cache paths. In "a%2Fb" the two
    // digits after the "%" are read in base 16, 2F gives 47, the slash, and i moves past them. A
    // lone "%" has no digits behind it and is dropped, which gives the empty name back.
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() + 1 && i + 2 <= name.size() - 1) {
            out += char(std::stoi(std::string(name.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else if (name[i] != '%') {
            out += name[i];
        }
    }
    return out;
}

void bindKey(
    QSqlQuery &query, const std::string &application, const StoreKey &key, const std::string &owner)
{
    // Values are bound by position, in the order of the calls. A statement with a placeholder
    // before the key, such as the content of the UPDATE in writeOnServer(), has to bind that one
    // before calling this, and one with placeholders after it binds those afterwards.
    query.addBindValue(qs(application));
    query.addBindValue(qs(key.name));
    query.addBindValue(qs(kindText(key.kind)));
    query.addBindValue(qs(layerText(key.layer)));
    query.addBindValue(qs(owner));
}

// A document's bytes as a query selects them: as hex text, which the client
// decodes several times faster than the escaped form of a bytea that the
// driver would unescape; null when larger than the store reads.
QString contentColumn()
{
    // The size is tested on the server, so the bytes of an oversized document are not sent at all.
    // Hex takes two characters a byte, so a document at the limit of 64 MiB arrives as 128 Mi
    // characters.
    return QStringLiteral("CASE WHEN octet_length(content) <= %1 THEN encode(content, 'hex') END")
        .arg(MaxDocumentBytes);
}

// Null when the text is not the hex that the server writes.
std::optional<std::string> fromHexColumn(const QVariant &column)
{
    // The value of each hex digit by its character code, built at compile time, with -1 for all
    // other characters. Upper-case letters stay at -1, because the server's encode() writes lower
    // case.
    static constexpr std::array<signed char, 128> Digits = [] {
        std::array<signed char, 128> digits {};
        digits.fill(-1);
        for (int c = 0; c < 10; ++c)
            digits['0' + c] = static_cast<signed char>(c);
        for (int c = 0; c < 6; ++c)
            digits['a' + c] = static_cast<signed char>(10 + c);
        return digits;
    }();
    const QString hex = column.toString();
    // Two characters make one byte, so an odd length cannot be whole. A NULL or empty column
    // passes this test and gives no bytes, which is what a deletion in the history comes to.
    if (hex.size() % 2)
        return std::nullopt;
    std::string bytes(size_t(hex.size() / 2), '\0');
    const char16_t *in = reinterpret_cast<const char16_t *>(hex.utf16());
    char *out = bytes.data();
    const qsizetype size = hex.size(); // read once: writes through `out` may alias it
    for (qsizetype i = 0; i < size; i += 2) {
        const char16_t a = in[i];
        const char16_t b = in[i + 1];
        // One test covers both characters: the OR of two numbers is 128 or more exactly when one
        // of them is, so neither index can run past the table.
        if ((a | b) >= Digits.size())
            return std::nullopt;
        const int high = Digits[a];
        const int low = Digits[b];
        // -1 has its sign bit set, so the OR is negative when either character is no hex digit.
        // For "4f" the values 4 and 15 pass, and 4 << 4 | 15 gives the byte 79.
        if ((high | low) < 0)
            return std::nullopt;
        *out++ = char(high << 4 | low);
    }
    return bytes;
}

// A row's version, bytes (see contentColumn), who and when, in the columns 0
// to 3; null when the bytes did not come as the server writes them.
std::optional<StoredDocument> documentOf(const QSqlQuery &query)
{
    StoredDocument doc;
    doc.version = text(query.value(0));
    std::optional<std::string> bytes = fromHexColumn(query.value(1));
    if (!bytes)
        return std::nullopt;
    doc.bytes = *std::move(bytes);
    doc.savedBy = text(query.value(2));
    doc.savedAt = text(query.value(3));
    return doc;
}

// The kinds whose saves and deletions also add a row to the history table. Other kinds keep just
// their current row, so an overwritten or deleted document of theirs cannot be found in history().
bool historyKept(StoreKind kind)
{
    return kind == StoreKind::Layout || kind == StoreKind::Password;
}

// Working copies of a save: kept beside the layout, but a save goes on
// without them when the server is away.
bool workingCopy(StoreKind kind)
{
    return kind == StoreKind::Backup || kind == StoreKind::PreviousLayout
        || kind == StoreKind::Merged;
}

// Qt lists connections by name for the whole process, so two stores under one name would get in
// each other's way. The counter is atomic, so stores made on different threads get different names
// too.
QString connectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("morvane-layout-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The SQLSTATEs of a statement the server stopped at the time limit.
bool timedOut(const QString &code)
{
    return code == QLatin1String("57014") || code == QLatin1String("55P03");
}

// At least one millisecond, whatever the setting holds: with zero or less each deadline would have
// passed before the server could answer.
std::chrono::milliseconds storeTimeLimit()
{
    return std::chrono::milliseconds(std::max(1, settings().queryTimeLimitMs));
}

using StoreClock = std::chrono::steady_clock;

// Reads what the server sends until a whole result is in (or the connection
// broke, which PQgetResult then tells); false when `until` passed first.
bool storeInputUntil(PGconn *conn, StoreClock::time_point until)
{
    // PQisBusy() tells whether PQgetResult() would block. Each turn waits for input, hands it to
    // libpq and asks again, because one result can arrive in many pieces.
    while (PQisBusy(conn)) {
        const int socket = PQsocket(conn);
        if (socket < 0)
            return true;
        // Worked out anew each turn, so a wait broken off by a signal does not lengthen the limit.
        // Rounding up makes a rest of 0.4 ms wait 1 ms instead of counting as nothing left.
        const auto left
            = std::chrono::ceil<std::chrono::milliseconds>(until - StoreClock::now()).count();
        if (left <= 0)
            return false;
        pollfd wait {socket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno != EINTR)
            return true;
        if (ready > 0 && !PQconsumeInput(conn))
            return true;
    }
    return true;
}

// Every result of what was sent on `conn`, the last one kept. At the time
// limit a cancel request goes to the server (from a thread of its own: a
// server that stopped answering may never take it); when nothing came back
// after half the limit again, the connection is shut down and `givenUp` set.
PGresult *storeAnswer(PGconn *conn, bool *givenUp)
{
    // With a limit of 10 s, the cancel request goes out at 10 s and the connection is given up at
    // 15 s. The caller owns the result and frees it with PQclear(); null means that no result came
    // or that the connection was given up.
    const auto limit = storeTimeLimit();
    const auto deadline = StoreClock::now() + limit;
    PGresult *last = nullptr;
    bool cancelled = false;
    for (;;) {
        if (!storeInputUntil(conn, cancelled ? deadline + limit / 2 : deadline)) {
            // The cancel request brought no answer in time either. The socket is shut down but the
            // PGconn is not freed, because the Qt connection it was taken from still has to close
            // it.
            if (cancelled) {
                PQclear(last);
                *givenUp = true;
                ::shutdown(PQsocket(conn), SHUT_RDWR);
                return nullptr;
            }
            // The request only asks the server to stop, so the loop goes on reading: a cancelled
            // statement still answers, with an error whose code timedOut() knows. The PGcancel
            // object stands apart from the connection and is freed by the thread, which may
            // therefore outlive both this call and the connection.
            cancelled = true;
            if (PGcancel *cancel = PQgetCancel(conn))
                std::thread([cancel] {
                    char why[256];
                    PQcancel(cancel, why, sizeof why);
                    PQfreeCancel(cancel);
                }).detach();
            continue;
        }
        // Results have to be taken until a null one comes, since libpq accepts no new statement on
        // a connection before that. Each earlier result is freed as the next arrives, so an error
        // that ends the sequence is the one the caller sees.
        PGresult *next = PQgetResult(conn);
        if (!next)
            return last;
        PQclear(last);
        last = next;
    }
}

std::string readFileText(const fs::path &path, bool *ok)
{
    // *ok tells an empty file from one that could not be read, as both give an empty text.
    Result<std::string> bytes = defaultFileLayer().readFile(path);
    *ok = bool(bytes);
    return bytes ? std::move(bytes).value() : std::string();
}

// The lines of a cache's ".version" file.
std::vector<std::string> metaLines(const std::string &meta)
{
    // What follows the last line feed counts as a line even when it is empty: "7\nu1\n" gives
    // three lines, and an empty text gives one empty line. A version file with an empty time stamp
    // thus still has its five lines, while an absent one fails the tests for five.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = meta.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(meta.substr(start, end - start));
    lines.push_back(meta.substr(start));
    return lines;
}

} // namespace

QString PostgresStore::schemaSql()
{
    // Rights: every login reads the shared layer and its own rows and may
    // write only its own personal rows; the shared layer (and the master
    // password's hash in it) only members of the role morvane_admin.
    const QString admin = QStringLiteral(
        "EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = 'morvane_admin' "
        "AND pg_catalog.pg_has_role(current_user, r.oid, 'MEMBER'))");
    // ensureSchema() splits this text at each semicolon followed by a line end, so every statement
    // has to end that way and none may hold that pair inside. The check on layer and owner demands
    // an empty owner for shared rows and a filled one for personal rows, which is the rule
    // ownerOf() follows.
    QString sql = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS morvane_layouts (\n"
        "  application text NOT NULL,\n"
        "  base_name text NOT NULL,\n"
        "  kind text NOT NULL,\n"
        "  layer text NOT NULL CHECK (layer IN ('shared', 'personal')),\n"
        "  owner text NOT NULL DEFAULT '',\n"
        "  version bigint NOT NULL,\n"
        "  content bytea NOT NULL,\n"
        "  saved_by text NOT NULL DEFAULT current_user,\n"
        "  saved_at timestamptz NOT NULL DEFAULT now(),\n"
        "  PRIMARY KEY (application, base_name, kind, layer, owner),\n"
        "  CHECK ((layer = 'shared') = (owner = ''))\n"
        ");\n"
        "CREATE TABLE IF NOT EXISTS morvane_layout_history (\n"
        "  id bigserial PRIMARY KEY,\n"
        "  application text NOT NULL,\n"
        "  base_name text NOT NULL,\n"
        "  kind text NOT NULL,\n"
        "  layer text NOT NULL,\n"
        "  owner text NOT NULL,\n"
        "  version bigint NOT NULL,\n"
        "  content bytea, -- null: the document was deleted\n"
        "  saved_by text NOT NULL DEFAULT current_user,\n"
        "  saved_at timestamptz NOT NULL DEFAULT now()\n"
        ");\n"
        "CREATE INDEX IF NOT EXISTS morvane_layout_history_key ON morvane_layout_history\n"
        "  (application, base_name, kind, layer, owner, id);\n");
    // Both tables get the same policies. CREATE POLICY has no IF NOT EXISTS form, so each policy
    // is dropped first, which lets the whole text run again over tables that are already there.
    for (const char *table : {"morvane_layouts", "morvane_layout_history"}) {
        const QString t = QLatin1String(table);
        sql += QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY;\n").arg(t);
        sql += QStringLiteral("DROP POLICY IF EXISTS morvane_read ON %1;\n"
                              "CREATE POLICY morvane_read ON %1 FOR SELECT\n"
                              "  USING (layer = 'shared' OR owner = current_user);\n")
                   .arg(t);
        sql += QStringLiteral("DROP POLICY IF EXISTS morvane_own ON %1;\n"
                              "CREATE POLICY morvane_own ON %1 FOR ALL\n"
                              "  USING (layer = 'personal' AND owner = current_user)\n"
                              "  WITH CHECK (layer = 'personal' AND owner = current_user);\n")
                   .arg(t);
        // USING picks the rows a login may touch and WITH CHECK tests the row as it would be
        // written, so a login outside the role cannot turn its personal row into a shared one. The
        // lookup in pg_roles makes the test false where the role does not exist; pg_has_role()
        // given an unknown role name would fail the statement instead.
        sql += QStringLiteral("DROP POLICY IF EXISTS morvane_shared ON %1;\n"
                              "CREATE POLICY morvane_shared ON %1 FOR ALL\n"
                              "  USING (layer = 'shared' AND %2)\n"
                              "  WITH CHECK (layer = 'shared' AND %2);\n")
                   .arg(t, admin);
    }
    // The grants open the tables to every login, and the policies above then narrow that row by
    // row. History is granted no UPDATE or DELETE, so an ordinary login can add versions but not
    // change old ones. The sequence needs its own grant because each insert into the history draws
    // its id from it.
    sql += QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON morvane_layouts TO PUBLIC;\n"
                          "GRANT SELECT, INSERT ON morvane_layout_history TO PUBLIC;\n"
                          "GRANT USAGE ON SEQUENCE morvane_layout_history_id_seq TO PUBLIC;\n");
    return sql;
}

// Checks the connection text and the driver but does not connect; the first call that needs the
// server does that in connection(). A store can therefore be opened while its server is away and
// still give the layouts in its cache.
Result<std::unique_ptr<PostgresStore>> PostgresStore::open(Options options)
{
    Result<DatabaseLocation> location = DatabaseLocation::parse(qs(options.connection));
    if (!location)
        return location.error();
    if (location->engine != DatabaseEngine::PostgreSQL)
        return errors::notAStoreName(options.connection);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return errors::storeDriverMissing();
    // The store's server is the application's own: its password may go there.
    allowDatabaseServer(
        databaseServer(location->host.toStdString(), location->port > 0 ? location->port : -1));
    return std::unique_ptr<PostgresStore>(new PostgresStore(
        std::move(options), location->user, location->host, location->port, location->name));
}

namespace {

// The stores alive in this process. One held until exit (the process's own
// store) would otherwise be destroyed after Qt SQL's list of connections.
std::mutex openStoresMutex;
// Guarded by openStoresMutex. The pointers are not owned: the constructor puts a store in and the
// destructor takes it out.
std::set<PostgresStore *> openStores;

} // namespace

PostgresStore::PostgresStore(
    Options options, QString user, QString host, int port, QString database)
    : m_options(std::move(options))
    , m_user(std::move(user))
    , m_host(std::move(host))
    , m_database(std::move(database))
    , m_port(port)
    , m_connectionName(connectionName())
    , m_local(defaultFileLayer())
{
    // The first name that is not empty wins: the options, the settings, Qt's application name,
    // then "default". It is part of every row's key and of the cache paths, so under another name
    // the store shows another set of layouts.
    m_application = m_options.application;
    if (m_application.empty())
        m_application = settings().application;
    if (m_application.empty() && QCoreApplication::instance())
        m_application = QCoreApplication::applicationName().toStdString();
    if (m_application.empty())
        m_application = "default";
    // One directory for each database, host and port, such as "forms@db1:5432", so that copies
    // from two servers do not mix; fileSafe() keeps it a single directory name. Without a
    // configuration directory the path stays empty, cacheFile() then gives empty paths, and
    // neither cached copies nor waiting saves are kept.
    if (m_options.cacheDirectory.empty()) {
        const fs::path config = userConfigDirectory();
        if (!config.empty())
            m_options.cacheDirectory = config / "store-cache"
                / fileSafe(m_database.toStdString() + "@" + m_host.toStdString() + ":"
                    + std::to_string(m_port));
    }
    m_local.setDirectory(m_options.localDirectory);
    const std::lock_guard<std::mutex> lock(openStoresMutex);
    // Once in the list, whichever application object this store outlives.
    qRemovePostRoutine(&PostgresStore::closeOpenStores);
    qAddPostRoutine(&PostgresStore::closeOpenStores);
    openStores.insert(this);
}

void PostgresStore::closeOpenStores()
{
    // Held for the whole loop, so that no store is destroyed during it: the destructor needs the
    // same lock to leave the list. The stores stay listed, and their later closeConnection() does
    // nothing unless they connected again.
    const std::lock_guard<std::mutex> lock(openStoresMutex);
    for (PostgresStore *store : openStores)
        store->closeConnection();
}

void PostgresStore::closeConnection()
{
    // A second call returns here. connection() clears the flag when it opens the session again, so
    // that the new one gets closed as well.
    if (std::exchange(m_closed, true))
        return;
    // The prepared queries go first, because Qt wants no query or handle of a connection left when
    // removeDatabase() is called.
    m_prepared.clear();
    m_connected = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        // The false keeps database() from opening a closed connection just to close it. The handle
        // is a temporary that is gone at the end of the statement, before the name is removed.
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

PostgresStore::~PostgresStore()
{
    {
        // The store leaves the list before anything is torn down, so closeOpenStores() cannot
        // reach a half-destroyed one. The block releases the lock before the connection is closed.
        const std::lock_guard<std::mutex> lock(openStoresMutex);
        openStores.erase(this);
    }
    closeConnection();
}

std::string PostgresStore::where(const StoreKey &key) const
{
    if (keptPerDesk(key.kind))
        return m_local.where(key);
    std::string place = "postgresql://" + m_host.toStdString() + "/" + m_database.toStdString()
        + " " + m_application + " " + key.name + " " + std::string(kindText(key.kind));
    if (key.layer == StoreLayer::Personal)
        place += " (" + ownerOf(key) + ")";
    return place;
}

// Shared rows carry an empty owner, as the table's check demands. A personal key without an owner
// means the current user; one that names an owner, as the entries of list() do, is taken as it
// stands.
std::string PostgresStore::ownerOf(const StoreKey &key) const
{
    if (key.layer == StoreLayer::Shared)
        return {};
    return key.owner.empty() ? currentUserName() : key.owner;
}

void PostgresStore::notice(std::string text)
{
    // Notices gather here, one to a line, until takeNotice() hands them over and empties the text.
    if (!m_notice.empty())
        m_notice += "\n";
    m_notice += text;
}

std::string PostgresStore::takeNotice()
{
    return std::exchange(m_notice, {});
}

HostError PostgresStore::serverError(
    errors::StoreStep step, const QString &serverText, bool reachable)
{
    // A refusal leaves the session in use: the next statement can run on the same connection.
    if (reachable)
        return errors::storeRefused(step, toFileBytes(serverText));
    // A server out of reach costs the whole session. Qt's prepared queries and the names of
    // statements prepared on the server belong to it and are forgotten with it, and the next
    // connection() opens a new one. Pointers that select() gave out are no longer valid after
    // this.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
    m_prepared.clear();
    m_serverPrepared.clear();
    m_connected = false;
    m_online = false;
    return errors::withDetail(errors::storeUnreachable(), toFileBytes(serverText.trimmed()));
}

// The server counts as out of reach when the client's deadline passed, when the error code is that
// of a time limit, or when the connection fails a small probe statement. A caller with a failed
// transaction has to roll it back first: the server refuses even SELECT 1 inside one, and a plain
// refusal would then pass for a lost server.
HostError PostgresStore::serverError(errors::StoreStep step, const QSqlError &error)
{
    // A statement stopped at the time limit (by the server, or by the
    // client's deadline), or a connection that no longer answers, is a server
    // out of reach; anything else is the server's no.
    const bool expired = m_step && m_step->expired();
    bool reachable = !expired && !timedOut(error.nativeErrorCode());
    if (reachable && QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        reachable = db.isOpen();
        if (reachable) {
            // The probe gets a deadline of its own, since it may hang on the same dead connection
            // that made the first statement fail.
            const ServerDeadline probeLimit(postgresConnection(db), storeTimeLimit());
            QSqlQuery probe(db);
            reachable = probe.exec(QStringLiteral("SELECT 1")) && !probeLimit.expired();
        }
    }
    if (expired)
        return serverError(step,
            QString::fromStdString(
                std::string(errors::serverTimeLimit(settings().queryTimeLimitMs).description())),
            false);
    return serverError(step, error.text(), reachable);
}

// Runs a step on the store's connection under a client-side deadline. While it runs, m_step lets
// serverError() ask whether that deadline has passed; the earlier pointer comes back afterwards,
// so steps may nest. The server's own statement_timeout does not replace this, as it cannot help
// when the network has gone silent.
template <typename T> T PostgresStore::limited(const std::function<T()> &step)
{
    // Before the connection is registered with Qt there is nothing to put a deadline on.
    if (!QSqlDatabase::contains(m_connectionName))
        return step();
    const ServerDeadline deadline(
        postgresConnection(QSqlDatabase::database(m_connectionName, false)), storeTimeLimit());
    const QScopedValueRollback<const ServerDeadline *> held(m_step, &deadline);
    T result = step();
    // A step that came back just as its connection was dropped leaves it of
    // no further use.
    if (deadline.dropped() && m_connected)
        (void)serverError(errors::StoreStep::ReadingLayout, QString(), false);
    return result;
}

// Gives the open session or builds one, in a fixed order: open, set the limits, make sure of the
// tables, send waiting saves. Each later step relies on the ones before it, so a statement added
// here belongs after the limits.
Result<QSqlDatabase> PostgresStore::connection()
{
    // The quick way asks only Qt's own flag and sends nothing. A connection lost since its last
    // use is found out by the next statement, through serverError().
    if (m_connected) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            return db;
    }
    // Whatever was prepared belonged to the previous session and would be unknown to the new one.
    m_prepared.clear();
    m_serverPrepared.clear();
    m_closed = false;
    // serverError() closes a connection but leaves its name registered, so the same entry is taken
    // up again here. Adding the name a second time would make Qt replace the existing one.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    db.setDatabaseName(m_database);
    db.setUserName(m_user);
    db.setHostName(m_host);
    if (m_port > 0)
        db.setPort(m_port);
    // Never zero, because PostgreSQL reads a timeout of 0 as no limit at all. For 2500 ms the
    // connect timeout is (2500 + 999) / 1000 = 3 s and the keepalive idle time 2500 / 3000 = 0,
    // raised to 1 s. For 30000 ms they are 30 s and 10 s.
    const int limitMs = std::max(1, settings().queryTimeLimitMs);
    // libpq counts whole seconds and takes 2 as its least; a dead peer on a
    // TCP connection is noticed by the socket's own limit.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;tcp_user_timeout=%2;keepalives=1;"
                                        "keepalives_idle=%3;keepalives_interval=1;"
                                        "keepalives_count=3;application_name=morvane")
                             .arg(std::max(2, (limitMs + 999) / 1000))
                             .arg(limitMs)
                             .arg(std::max(1, limitMs / 3000)));
    // Under a limit libpq's connect_timeout cannot hold, a server that does
    // not answer is found out without blocking first.
    DatabaseLocation location;
    location.engine = DatabaseEngine::PostgreSQL;
    location.user = m_user;
    location.host = m_host;
    location.port = m_port;
    location.name = m_database;
    const bool silent = connectionStopsAtTheLimit(location, true);
    if (silent || !db.open()) {
        m_online = false;
        const QString why = silent ? QString::fromStdString(std::string(
                                errors::serverTimeLimit(settings().queryTimeLimitMs).description()))
                                   : db.lastError().databaseText();
        db.close();
        // Said once per outage: the flag is cleared when a connection succeeds, so each failed try
        // in between stays quiet.
        if (!m_toldOffline) {
            m_toldOffline = true;
            notice(fillText(shownText("morvane::LayoutStore",
                                "The layout server %1 cannot be reached (%2); the forms use the "
                                "layouts last read from it, and saves wait until it answers "
                                "again."),
                {toFileBytes(m_host), toFileBytes(why.trimmed())}));
        }
        return errors::withDetail(errors::storeUnreachable(), toFileBytes(why.trimmed()));
    }
    // Has to be set before the first step runs: limited() clears it through serverError() when the
    // connection is dropped at the limit, and the test after that step reads it.
    m_connected = true;
    // The session's limits, in one statement (a pooler may refuse them as
    // startup options): the server stops a statement or a wait for a lock at
    // the limit, and a save the store reports as done is on the server's
    // disk, whatever the server's default.
    (void)limited<bool>([&] {
        // Whether the server accepts these settings is not asked; only a dropped connection ends
        // the attempt. A transaction left idle is ended by the server after four times the limit,
        // 40 s for a limit of 10 s, which frees the rows it had locked for other desks.
        QSqlQuery setup(db);
        return setup.exec(QStringLiteral("SET statement_timeout = %1; SET lock_timeout = %1; "
                                         "SET idle_in_transaction_session_timeout = %2; "
                                         "SET synchronous_commit = on; "
                                         "SET client_min_messages = warning")
                              .arg(limitMs)
                              .arg(limitMs * 4));
    });
    if (!m_connected) // dropped at the limit
        return errors::withDetail(errors::storeUnreachable(),
            std::string(errors::serverTimeLimit(settings().queryTimeLimitMs).description()));
    m_online = true;
    m_toldOffline = false;
    // Asked once in the life of a store, not once per session. When it fails the flag stays false,
    // so the next call of connection() that opens a session tries again.
    if (!m_schemaReady) {
        if (Status ready = limited<Status>([&] { return ensureSchema(db); }); !ready)
            return ready.error();
        m_schemaReady = true;
    }
    // retryPending() calls connection() itself, and m_retrying stops the two from calling each
    // other without end. Its result is dropped, so a waiting save that cannot be sent does not
    // fail the request that opened the session.
    if (!m_retrying)
        (void)retryPending();
    return db;
}

Status PostgresStore::ensureSchema(QSqlDatabase &db)
{
    // to_regclass() gives NULL for a missing table instead of an error. Where both tables exist,
    // nothing is created, so a login without the right to create tables gets through.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT to_regclass('morvane_layouts') IS NOT NULL AND "
                                   "to_regclass('morvane_layout_history') IS NOT NULL"))
        || !query.next())
        return serverError(errors::StoreStep::ReadingTables, query.lastError());
    if (query.value(0).toBool())
        return {};
    // Made once, whichever desk comes first: the others wait on the lock and
    // find the tables.
    if (!db.transaction())
        return serverError(errors::StoreStep::MakingTables, db.lastError());
    QSqlQuery make(db);
    // The lock is tied to the transaction and ends with its commit or rollback. A desk that waited
    // for it runs the same statements over the finished tables, which they allow.
    bool ok = make.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7283157)"));
    // After the first failure the rest is skipped, so that lastError() below still tells of the
    // statement that failed.
    for (const QString &statement : schemaSql().split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
        if (ok && !statement.trimmed().isEmpty())
            ok = make.exec(statement);
    if (!ok) {
        // Copied before the rollback, and the rollback comes before serverError(), whose probe
        // would be refused inside the failed transaction.
        const QSqlError error = make.lastError();
        db.rollback();
        return serverError(errors::StoreStep::MakingTables, error);
    }
    if (!db.commit())
        return serverError(errors::StoreStep::MakingTables, db.lastError());
    return {};
}

// The path is <application>/<layer>/<owner>/<name>.<kind> plus the suffix, with "-" as the owner
// of shared documents: "orders/shared/-/main.layout.pending". retryPending() reads layer, owner,
// name and kind back out of such a path, so a change of its shape has to be made there as well.
fs::path PostgresStore::cacheFile(const StoreKey &key, std::string_view suffix) const
{
    if (m_options.cacheDirectory.empty())
        return {};
    return m_options.cacheDirectory / fileSafe(m_application) / std::string(layerText(key.layer))
        / fileSafe(ownerOf(key).empty() ? "-" : ownerOf(key))
        / (fileSafe(key.name) + "." + std::string(kindText(key.kind)) + std::string(suffix));
}

// What the cache file of `key` holds, as its ".version" file says, read once:
// the version, who saved it and when, its content's hash and the server's
// exact time stamp, a line each.
const std::string &PostgresStore::knownMeta(const StoreKey &key)
{
    const fs::path file = cacheFile(key, "");
    std::string &known = m_cachedMeta[file.string()];
    // An empty entry stands both for not yet read and for no file found, so a missing file is
    // looked for again at each call. Any other text is believed without a look at the disk.
    if (known.empty() && !file.empty()) {
        bool ok = false;
        known = readFileText(cacheFile(key, ".version"), &ok);
    }
    return known;
}

void PostgresStore::cache(const StoreKey &key, const StoredDocument &doc, const std::string &stamp)
{
    const fs::path file = cacheFile(key, "");
    if (file.empty())
        return;
    // A read of the version the cache holds writes nothing and hashes
    // nothing: reads stay cheap.
    const std::vector<std::string> held = metaLines(knownMeta(key));
    // Compares version, saver, time and stamp, but leaves out held[3], the content's hash, since
    // working that out for the new bytes is the cost this test avoids.
    if (held.size() == 5 && held[0] == doc.version && held[1] == doc.savedBy
        && held[2] == doc.savedAt && held[4] == stamp) {
        // try_emplace() leaves bytes that are already held alone and does not copy them again.
        if (doc.bytes.size() <= MaxHeldBytes)
            m_heldBytes.try_emplace(file.string(), doc.bytes);
        return;
    }
    // The old bytes go before the files change. Should a write below fail, m_cachedMeta still
    // names the old version, and read() then has to test the file against its hash instead of
    // trusting memory.
    m_heldBytes.erase(file.string());
    const std::string meta = doc.version + "\n" + doc.savedBy + "\n" + doc.savedAt + "\n"
        + contentVersion(doc.bytes) + "\n" + stamp;
    // The error code is not looked at: when the directory is missing, the write that follows fails
    // and nothing is remembered.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    ::chmod(m_options.cacheDirectory.c_str(), 0700);
    // The version after the bytes, so that a torn pair never passes for a
    // match; each file is replaced whole, but not waited for on the disk: a
    // copy lost in a crash is read from the server again, and one that does
    // not match its version file is never used.
    if (defaultFileLayer().writeFile(
            file, doc.bytes, 0600, FileLayer::Permissions::Exact, FileLayer::Sync::None)
        && defaultFileLayer().writeFile(cacheFile(key, ".version"), meta, 0600,
            FileLayer::Permissions::Exact, FileLayer::Sync::None)) {
        // Memory follows only once both files are written, so it does not promise a copy that the
        // disk lacks.
        m_cachedMeta[file.string()] = meta;
        if (doc.bytes.size() <= MaxHeldBytes)
            m_heldBytes[file.string()] = doc.bytes;
    }
}

Result<StoredDocument> PostgresStore::cached(const StoreKey &key)
{
    // A save made while away is what this desk last had.
    bool ok = false;
    // A waiting save comes before the cached copy, so that a user who saved while the server was
    // away sees that work again and not the older state.
    const fs::path pending = cacheFile(key, ".pending");
    if (!pending.empty()) {
        std::string bytes = readFileText(pending, &ok);
        if (ok) {
            bool baseOk = false;
            std::string base = readFileText(cacheFile(key, ".pending-base"), &baseOk);
            StoredDocument doc;
            doc.bytes = std::move(bytes);
            // The base text is "=7" for a save made over version 7, which gives "7" here. For "*"
            // or a lone "=" there is no version to name, and "pending" stands in its place.
            doc.version = base.size() > 1 ? base.substr(1) : std::string("pending");
            return doc;
        }
    }
    const fs::path file = cacheFile(key, "");
    if (file.empty())
        return errors::storeUnreachable();
    std::string bytes = readFileText(file, &ok);
    bool versionOk = false;
    const std::string meta = readFileText(cacheFile(key, ".version"), &versionOk);
    if (!ok || !versionOk)
        return errors::withDetail(errors::fileNotFound(), where(key));
    const std::vector<std::string> lines = metaLines(meta);
    // The bytes must hash to what the version file says, or the two files come from different
    // saves. Four lines are enough: the fifth, the server's time stamp, matters only to the
    // question read() puts to the server.
    if (lines.size() < 4 || lines[3] != contentVersion(bytes))
        return errors::withDetail(errors::fileNotFound(), where(key));
    StoredDocument doc {std::move(bytes), lines[0], lines[1], lines[2]};
    return doc;
}

// Runs a Qt query that is prepared once for each SQL text. The query stays owned by m_prepared, so
// the caller has to read its rows before the same text runs again or the connection is dropped,
// and must not delete it.
Result<QSqlQuery *> PostgresStore::select(
    const QString &sql, const std::function<void(QSqlQuery &)> &bind, errors::StoreStep step)
{
    Result<QSqlDatabase> db = connection();
    if (!db)
        return db.error();
    return limited<Result<QSqlQuery *>>([&]() -> Result<QSqlQuery *> {
        // Prepared once per connection.
        std::unique_ptr<QSqlQuery> &query = m_prepared[sql];
        if (!query) {
            query = std::make_unique<QSqlQuery>(*db);
            if (!query->prepare(sql)) {
                // The error is built first, and the entry is then erased by its SQL text and not
                // through `query`: serverError() may have cleared m_prepared already, which leaves
                // that reference pointing at nothing.
                HostError error = serverError(step, query->lastError());
                m_prepared.erase(sql);
                return error;
            }
        }
        // Ends the result of the previous run, so that the statement can be bound and executed
        // again.
        query->finish();
        bind(*query);
        if (!query->exec()) {
            HostError error = serverError(step, query->lastError());
            m_prepared.erase(sql);
            return error;
        }
        return query.get();
    });
}

// Sends a statement through libpq directly, prepared on the server once per session under `name`.
// After the first call only the name is sent, so one name must stand for one SQL text. The time
// limit comes from storeAnswer(), not from limited().
Result<PostgresStore::ServerRows> PostgresStore::runPrepared(const char *name, const QString &sql,
    const std::vector<const std::string *> &values, errors::StoreStep step)
{
    Result<QSqlDatabase> db = connection();
    if (!db)
        return db.error();
    PGconn *conn = postgresConnection(*db);
    if (!conn)
        return serverError(step, QString(), false);
    bool givenUp = false;
    auto failed = [&](const PGresult *result) {
        // Code, text and connection state are all read before serverError() runs, since that may
        // close the connection they come from.
        const QString code
            = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
        const QString text = givenUp
            ? QString::fromStdString(
                std::string(errors::serverTimeLimit(settings().queryTimeLimitMs).description()))
            : QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn))
                  .trimmed();
        return serverError(
            step, text, !givenUp && PQstatus(conn) == CONNECTION_OK && !timedOut(code));
    };
    // The set is emptied with each new session, because the server forgets prepared statements
    // when a session ends. A name enters it only after the server confirmed the preparation, so a
    // failed one is tried again.
    if (!m_serverPrepared.count(name)) {
        const QByteArray text = sql.toUtf8();
        ServerRows made(nullptr, &PQclear);
        if (PQsendPrepare(conn, name, text.constData(), int(values.size()), nullptr))
            made.reset(storeAnswer(conn, &givenUp));
        if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK)
            return failed(made.get());
        m_serverPrepared.insert(name);
    }
    // Holds pointers into the caller's strings, which therefore have to live until the statement
    // is sent. A null entry is sent as SQL NULL.
    std::vector<const char *> texts;
    texts.reserve(values.size());
    for (const std::string *value : values)
        texts.push_back(value ? value->c_str() : nullptr);
    ServerRows rows(nullptr, &PQclear);
    if (PQsendQueryPrepared(
            conn, name, int(texts.size()), texts.data(), nullptr, nullptr, /*binary*/ 1))
        rows.reset(storeAnswer(conn, &givenUp));
    if (!rows || PQresultStatus(rows.get()) != PGRES_TUPLES_OK)
        return failed(rows.get());
    return rows;
}

// Asks the server first and names the copy this desk holds, so that unchanged bytes are not sent
// again. The answer is either new bytes, which go into the cache, or NULL content, which means the
// held copy is current.
Result<StoredDocument> PostgresStore::read(const StoreKey &key)
{
    if (keptPerDesk(key.kind))
        return m_local.read(key);
    // The bytes this desk already holds are named by their version and the
    // server's exact time of their save (a deleted document's first version
    // again is saved later): the server then sends them only when they changed.
    const bool cacheable = key.kind != StoreKind::Password && !workingCopy(key.kind);
    const std::vector<std::string> held
        = cacheable ? metaLines(knownMeta(key)) : std::vector<std::string>();
    // Five lines and a stamp are needed to name a copy. Otherwise $1 and $2 are sent as NULL; the
    // comparison is then NULL and not true, the CASE goes to its ELSE branch, and the server sends
    // the content.
    const bool holding = held.size() == 5 && !held[4].empty();
    // Binary results: the bytes come as they are, text as its UTF-8.
    static const QString sql
        = QStringLiteral("SELECT version::text, CASE WHEN version::text = $1 AND extract(epoch "
                         "FROM saved_at)::text = $2 OR octet_length(content) > %1 THEN NULL "
                         "ELSE content END, saved_by, %2, octet_length(content) <= %1, "
                         "extract(epoch FROM saved_at)::text FROM morvane_layouts WHERE "
                         "application = $3 AND base_name = $4 AND kind = $5 AND layer = $6 AND "
                         "owner = $7")
              .arg(MaxDocumentBytes)
              .arg(SavedAt);
    const std::string kind(kindText(key.kind)), layer(layerText(key.layer)), owner = ownerOf(key);
    Result<ServerRows> found = runPrepared("morvane_read_layout", sql,
        {holding ? &held[0] : nullptr, holding ? &held[4] : nullptr, &m_application, &key.name,
            &kind, &layer, &owner},
        errors::StoreStep::ReadingLayout);
    // Only a server out of reach leads to the cache. A refusal, such as a missing right, is passed
    // on, so that an old copy does not hide it.
    if (!found) {
        if (found.error().number() == errors::StoreUnreachable)
            return cached(key);
        return found.error();
    }
    const PGresult *rows = found->get();
    if (PQntuples(rows) == 0)
        return errors::withDetail(errors::fileNotFound(), where(key));
    if (PQnfields(rows) != 6)
        return errors::storeSentDamaged(where(key));
    // Takes the length from the result and does not stop at a NUL, which a document's bytes may
    // hold.
    auto column
        = [&](int c) { return std::string(PQgetvalue(rows, 0, c), PQgetlength(rows, 0, c)); };
    // What a hostile server sends is held to the same bounds as what the
    // statement asks for.
    if (PQgetlength(rows, 0, 4) != 1 || PQgetvalue(rows, 0, 4)[0] == 0
        || PQgetlength(rows, 0, 1) > MaxDocumentBytes)
        return errors::tooLargeToRead(where(key));
    // Oversized documents were turned away just above, so NULL can only mean that version and
    // stamp matched. When no copy was named, such an answer makes no sense and counts as damaged.
    if (PQgetisnull(rows, 0, 1)) {
        if (!holding)
            return errors::storeSentDamaged(where(key));
        // The bytes this desk holds: in memory once read, else from the cache
        // file, whose content must still be what its version file names.
        const std::string file = cacheFile(key, "").string();
        // Bytes in memory were stored together with the version they belong to, so they need no
        // hash test; those from the file do, as it can change between two runs.
        if (auto kept = m_heldBytes.find(file); kept != m_heldBytes.end())
            return StoredDocument {kept->second, held[0], held[1], held[2]};
        bool ok = false;
        std::string bytes = readFileText(file, &ok);
        if (ok && contentVersion(bytes) == held[3]) {
            if (bytes.size() <= MaxHeldBytes)
                m_heldBytes[file] = bytes;
            return StoredDocument {std::move(bytes), held[0], held[1], held[2]};
        }
        // The cache lost its bytes: forget what it said it held, and ask again.
        m_cachedMeta[file] = "-";
        // Asks once more at most: "-" is a single line, so `holding` is false the next time, and
        // NULL content then ends in an error. The text must not be empty, or knownMeta() would
        // read the version file again and believe it.
        return read(key);
    }
    StoredDocument doc {column(1), column(0), column(2), column(3)};
    // The password and the working copies are left out, so their bytes are not written to the
    // cache files by a read.
    if (cacheable)
        cache(key, doc, column(5));
    return doc;
}

Status PostgresStore::checkReadable(const StoreKey &key)
{
    if (keptPerDesk(key.kind))
        return m_local.checkReadable(key);
    return LayoutStore::checkReadable(key);
}

// Saves one document in one transaction: lock the row, compare its version with the base, write,
// add to the history, commit. With base 7, a row at 7 becomes 8, while a row at 8 is a conflict
// and stays as it was. The caller has to run this under limited().
Result<std::string> PostgresStore::writeOnServer(
    QSqlDatabase &db, const StoreKey &key, std::string_view bytes, const BaseVersion &base)
{
    const std::string owner = ownerOf(key);
    const QByteArray content(bytes.data(), qsizetype(bytes.size()));
    if (!db.transaction())
        return serverError(errors::StoreStep::SavingLayout, db.lastError());
    // The rollback comes first, for the sake of the probe in serverError(), which a failed
    // transaction would refuse.
    auto fail = [&](errors::StoreStep step, const QSqlError &error) -> HostError {
        db.rollback();
        return serverError(step, error);
    };
    // FOR UPDATE holds the row until the transaction ends, so no other desk can raise the version
    // between the comparison and the update. It can lock nothing when the row does not exist, and
    // the insert below handles that case.
    QSqlQuery current(db);
    current.prepare(QStringLiteral("SELECT version, saved_by, %1 FROM morvane_layouts WHERE %2 "
                                   "FOR UPDATE")
                        .arg(SavedAt, KeyMatch));
    bindKey(current, m_application, key, owner);
    if (!current.exec())
        return fail(errors::StoreStep::SavingLayout, current.lastError());
    const bool exists = current.next();
    StoredDocument now;
    if (exists)
        now = {{}, text(current.value(0)), text(current.value(1)), text(current.value(2))};
    // Without a row, now.version is empty. A checked base with an empty version therefore says
    // that the document must not exist yet, and one with a version is a conflict when the row has
    // been deleted.
    if (base.checked && now.version != base.version) {
        db.rollback();
        return conflictError(key, now);
    }
    QSqlQuery change(db);
    if (exists) {
        change.prepare(QStringLiteral("UPDATE morvane_layouts SET version = version + 1, "
                                      "content = ?, saved_by = current_user, saved_at = now() "
                                      "WHERE %1 RETURNING version")
                           .arg(KeyMatch));
        change.addBindValue(content);
        bindKey(change, m_application, key, owner);
    } else {
        // ON CONFLICT DO NOTHING turns a row made meanwhile by another desk into an empty answer,
        // where a plain insert would fail and spoil the transaction.
        change.prepare(QStringLiteral("INSERT INTO morvane_layouts (%1, version, content) "
                                      "VALUES (?, ?, ?, ?, ?, 1, ?) ON CONFLICT DO NOTHING "
                                      "RETURNING version")
                           .arg(KeyColumns));
        bindKey(change, m_application, key, owner);
        change.addBindValue(content);
    }
    if (!change.exec())
        return fail(errors::StoreStep::SavingLayout, change.lastError());
    if (!change.next()) {
        // Another desk made the row between our look and our insert.
        db.rollback();
        StoredDocument theirs;
        // A new row starts at version 1, so that is what the other desk's row is taken to have.
        // Who saved it is not known here.
        theirs.version = "1";
        return conflictError(key, theirs);
    }
    const std::string version = text(change.value(0));
    // Written in the same transaction as the row itself, so either both are kept or neither is.
    if (historyKept(key.kind)) {
        QSqlQuery history(db);
        history.prepare(QStringLiteral("INSERT INTO morvane_layout_history (%1, version, content) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)")
                            .arg(KeyColumns));
        bindKey(history, m_application, key, owner);
        history.addBindValue(change.value(0));
        history.addBindValue(content);
        if (!history.exec())
            return fail(errors::StoreStep::SavingHistory, history.lastError());
    }
    if (!db.commit())
        return serverError(errors::StoreStep::SavingLayout, db.lastError());
    return version;
}

// Keeps a save on this desk's disk, with the version it was based on. Without a cache directory
// the error that led here goes back to the caller. A later save of the same document replaces the
// waiting one, as each has one pair of files.
Result<std::string> PostgresStore::keepPending(
    const StoreKey &key, std::string_view bytes, const BaseVersion &base, const HostError &why)
{
    const fs::path file = cacheFile(key, ".pending");
    if (file.empty())
        return why;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    ::chmod(m_options.cacheDirectory.c_str(), 0700);
    // The base first: a pending file without its base is never sent.
    const std::string baseText = base.checked ? "=" + base.version : std::string("*");
    // Unlike the writes in cache(), these do not ask for Sync::None: a cached copy can be fetched
    // from the server again, but a waiting save exists nowhere else.
    if (Status kept = defaultFileLayer().writeFile(
            cacheFile(key, ".pending-base"), baseText, 0600, FileLayer::Permissions::Exact);
        !kept)
        return kept.error();
    if (Status kept
        = defaultFileLayer().writeFile(file, bytes, 0600, FileLayer::Permissions::Exact);
        !kept)
        return kept.error();
    return errors::saveKeptForLater(file.string());
}

// Saves to the server and, when that is out of reach, keeps what may wait. A successful save
// leaves the cache alone; the next read() finds the version changed and fetches the bytes.
Result<std::string> PostgresStore::write(
    const StoreKey &key, std::string_view bytes, const BaseVersion &base)
{
    if (keptPerDesk(key.kind))
        return m_local.write(key, bytes, base);
    // The same bound as for reading, so that a document read() would turn away is not saved in the
    // first place.
    if (qint64(bytes.size()) > MaxDocumentBytes)
        return errors::tooLargeToSave(where(key));
    Result<QSqlDatabase> db = connection();
    Result<std::string> written = db
        ? limited<Result<std::string>>([&] { return writeOnServer(*db, key, bytes, base); })
        : db.error();
    // Conflicts and refusals end here as well: they are answers of the server, and keeping the
    // save for later would not change them.
    if (written || written.error().number() != errors::StoreUnreachable)
        return written;
    if (workingCopy(key.kind)) {
        // A save goes on without the server; its copies wait in the cache.
        const fs::path file = cacheFile(key, "");
        // The error code is not asked, since the write below fails without the directory. On
        // success the text "local" is returned where a version of the server's would be, and on
        // failure the first error.
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!file.empty()
            && defaultFileLayer().writeFile(file, bytes, 0600, FileLayer::Permissions::Exact))
            return std::string("local");
        return written;
    }
    // Only layouts wait to be sent. A password that could not be saved is reported as an error and
    // not left on the disk.
    if (key.kind == StoreKind::Layout)
        return keepPending(key, bytes, base, written.error());
    return written;
}

// Deletes first and compares afterwards: the DELETE returns the version it removed, and a rollback
// brings the row back when that is not the base. A deletion is not kept for later when the server
// is away; the caller gets the error.
Status PostgresStore::remove(const StoreKey &key, const BaseVersion &base)
{
    if (keptPerDesk(key.kind))
        return m_local.remove(key, base);
    Result<QSqlDatabase> db = connection();
    if (!db)
        return db.error();
    return limited<Status>([&]() -> Status {
        const std::string owner = ownerOf(key);
        if (!db->transaction())
            return serverError(errors::StoreStep::DeletingLayout, db->lastError());
        QSqlQuery gone(*db);
        gone.prepare(QStringLiteral("DELETE FROM morvane_layouts WHERE %1 RETURNING version, "
                                    "saved_by, %2")
                         .arg(KeyMatch, SavedAt));
        bindKey(gone, m_application, key, owner);
        if (!gone.exec()) {
            const QSqlError error = gone.lastError();
            db->rollback();
            return serverError(errors::StoreStep::DeletingLayout, error);
        }
        // No row was there. For a caller that knew a version this is a conflict, as someone else
        // deleted the document; for any other it is simply not found.
        if (!gone.next()) {
            db->rollback();
            if (base.checked && !base.version.empty())
                return conflictError(key, {});
            return errors::withDetail(errors::fileNotFound(), where(key));
        }
        if (base.checked && text(gone.value(0)) != base.version) {
            StoredDocument now {{}, text(gone.value(0)), text(gone.value(1)), text(gone.value(2))};
            db->rollback();
            return conflictError(key, now);
        }
        if (historyKept(key.kind)) {
            QSqlQuery history(*db);
            history.prepare(QStringLiteral("INSERT INTO morvane_layout_history (%1, version) "
                                           "VALUES (?, ?, ?, ?, ?, ?)")
                                .arg(KeyColumns));
            bindKey(history, m_application, key, owner);
            // A deletion takes the next number and has no content: deleting version 7 adds a
            // history row with version 8 and NULL content.
            history.addBindValue(gone.value(0).toLongLong() + 1);
            if (!history.exec()) {
                const QSqlError error = history.lastError();
                db->rollback();
                return serverError(errors::StoreStep::DeletingLayout, error);
            }
        }
        if (!db->commit())
            return serverError(errors::StoreStep::DeletingLayout, db->lastError());
        return {};
    });
}

Result<std::vector<StoreEntry>> PostgresStore::list()
{
    Result<QSqlQuery *> found = select(
        QStringLiteral("SELECT base_name, kind, layer, owner, version, saved_by, %1, "
                       "octet_length(content) FROM morvane_layouts WHERE "
                       "application = ? ORDER BY base_name, kind, layer, owner "
                       "LIMIT 100000")
            .arg(SavedAt),
        [&](QSqlQuery &q) { q.addBindValue(qs(m_application)); },
        errors::StoreStep::ListingLayouts);
    if (!found)
        return found.error();
    QSqlQuery &query = **found;
    std::vector<StoreEntry> entries;
    while (query.next()) {
        const auto kind = kindFromText(text(query.value(1)));
        const auto layer = layerFromText(text(query.value(2)));
        // Rows whose kind or layer this program does not know are passed over, so they do not make
        // the whole list fail.
        if (!kind || !layer)
            continue;
        StoreEntry entry;
        entry.key = {*kind, text(query.value(0)), *layer, text(query.value(3))};
        entry.version = text(query.value(4));
        entry.savedBy = text(query.value(5));
        entry.savedAt = text(query.value(6));
        entry.size = size_t(query.value(7).toLongLong());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Lists the newest first, ordered by id and not by version: a document made again after a deletion
// starts at version 1, so version numbers may repeat while ids keep the order of the inserts.
Result<std::vector<StoredDocument>> PostgresStore::history(const StoreKey &key)
{
    if (keptPerDesk(key.kind))
        return m_local.history(key);
    Result<QSqlQuery *> found = select(
        QStringLiteral("SELECT version, %1, saved_by, %2, content IS NULL FROM "
                       "morvane_layout_history WHERE %3 ORDER BY id DESC LIMIT %4")
            .arg(contentColumn(), SavedAt, KeyMatch)
            .arg(MaxHistory),
        [&](QSqlQuery &q) { bindKey(q, m_application, key, ownerOf(key)); },
        errors::StoreStep::ReadingHistory);
    if (!found)
        return found.error();
    QSqlQuery &query = **found;
    std::vector<StoredDocument> versions;
    while (query.next()) {
        std::optional<StoredDocument> doc = documentOf(query);
        if (!doc)
            return errors::storeSentDamagedVersion(where(key));
        // Column 1 is NULL for an oversized version as well as for a deletion, so the separate
        // column decides. A deletion reads as "8 (deleted)" with no bytes.
        if (query.value(4).toBool())
            doc->version += " (deleted)";
        versions.push_back(*std::move(doc));
    }
    return versions;
}

Result<StoreLock> PostgresStore::lock(const StoreKey &)
{
    // The server's transactions compare versions; a save holds nothing
    // while its user looks at dialogs.
    return StoreLock();
}

std::vector<fs::path> PostgresStore::pendingFiles() const
{
    std::vector<fs::path> found;
    if (m_options.cacheDirectory.empty())
        return found;
    const fs::path root = m_options.cacheDirectory / fileSafe(m_application);
    std::error_code ec;
    // A missing directory sets ec, so the loop does not start and the list stays empty. The files
    // ending in ".pending-base" have another extension and are not taken for saves.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".pending")
            found.push_back(it->path());
    // The order in which a directory is walked is not fixed; sorting makes each retry go through
    // the files in the same order.
    std::sort(found.begin(), found.end());
    return found;
}

// Sends waiting saves through the same writeOnServer() as fresh ones, so the version each was
// based on is still checked. A save leaves the disk only after the server has committed it.
Result<int> PostgresStore::retryPending()
{
    const std::vector<fs::path> pending = pendingFiles();
    if (pending.empty())
        return 0;
    // Set before connection() is called, which would otherwise start another retry when it has to
    // open the session. The old value returns on every way out.
    const QScopedValueRollback<bool> retrying(m_retrying, true);
    Result<QSqlDatabase> db = connection();
    if (!db)
        return db.error();
    int left = 0;
    // Shared by all stores of the process, so a waiting file that meets a conflict is told of once
    // and not at every reconnect.
    static std::set<std::string> told;
    for (const fs::path &file : pending) {
        // <application>/<layer>/<owner>/<name>.layout.pending
        const std::string stem = file.stem().string(); // <name>.layout
        // The last dot parts name and kind, because a name may hold dots itself: "a.b.layout" is
        // the name "a.b" of kind "layout".
        const size_t dot = stem.rfind('.');
        const auto layer = layerFromText(file.parent_path().parent_path().filename().string());
        const auto kind
            = dot == std::string::npos ? std::nullopt : kindFromText(stem.substr(dot + 1));
        if (!layer || !kind) {
            ++left;
            continue;
        }
        StoreKey key {*kind, fileUnsafe(stem.substr(0, dot)), *layer, {}};
        // The directory of shared documents is "-", which is no owner's name, so only a personal
        // key takes its owner from the path.
        if (*layer == StoreLayer::Personal)
            key.owner = fileUnsafe(file.parent_path().filename().string());
        bool ok = false, baseOk = false;
        const std::string bytes = readFileText(file, &ok);
        const std::string baseText = readFileText(cacheFile(key, ".pending-base"), &baseOk);
        // Without its base it is unknown what the save may replace, so the file stays where it is
        // and counts as left.
        if (!ok || !baseOk || baseText.empty()) {
            ++left;
            continue;
        }
        // "=7" may replace only version 7, "=" alone only an absent row, and "*" whatever is
        // there.
        const BaseVersion base
            = baseText[0] == '=' ? BaseVersion::of(baseText.substr(1)) : BaseVersion::any();
        Result<std::string> sent
            = limited<Result<std::string>>([&] { return writeOnServer(*db, key, bytes, base); });
        if (sent) {
            std::error_code ec;
            // The save goes before its base. Stopped between the two, this leaves a lone base
            // file, which pendingFiles() passes over; the other order would leave a save that can
            // no longer be sent.
            fs::remove(file, ec);
            fs::remove(cacheFile(key, ".pending-base"), ec);
            // The server's time of this save is not known here, so savedAt stays empty. The copy
            // still serves cached(), which needs the bytes and their hash to agree.
            StoredDocument doc {bytes, *sent, currentUserName(), {}};
            cache(key, doc);
            continue;
        }
        ++left;
        if (sent.error().number() == errors::StoreConflict && told.insert(file.string()).second)
            notice(fillText(shownText("morvane::LayoutStore",
                                "A save made while the layout server could not be reached meets "
                                "a newer version: %1. It stays in %2 until you save it again or "
                                "remove it."),
                {shownDescription(sent.error()), toFileBytes(QFile::decodeName(file.c_str()))}));
        // The files after this one would meet the same silent server, each at the cost of another
        // wait, so they stay for the next connection.
        if (sent.error().number() == errors::StoreUnreachable)
            break;
    }
    return left;
}

namespace {

// Opens "postgresql://" and "postgres://" texts for layoutStore().
const bool registered = [] {
    StoreOpener opener = [](std::string_view connection) -> Result<std::unique_ptr<LayoutStore>> {
        // Only the connection text is given, so the application name and the cache directory come
        // from the fallbacks in the constructor.
        PostgresStore::Options options;
        options.connection = std::string(connection);
        Result<std::unique_ptr<PostgresStore>> store = PostgresStore::open(std::move(options));
        if (!store)
            return store.error();
        return std::unique_ptr<LayoutStore>(std::move(store).value());
    };
    // Runs during static initialisation, as the value of `registered` is worked out, so both
    // spellings of the scheme are known without a call from elsewhere.
    registerStoreOpener("postgresql", opener);
    registerStoreOpener("postgres", opener);
    return true;
}();

} // namespace

} // namespace morvane
