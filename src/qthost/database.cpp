/*
 * Serves one SQLite file or PostgreSQL database per Database object: table and field lists, new
 * columns, and the reading and writing of rows. open() parses the name into a DatabaseLocation,
 * whose engine decides the SQL and the path later calls take. Steps sent to PostgreSQL through Qt
 * run inside limited(), which arms a ServerDeadline and notes an expiry in m_timedOut; errorOf()
 * turns that flag into the time limit error. readRecords() hands out a reader for free SQL, a Qt
 * query on SQLite and direct libpq calls on PostgreSQL. Servers that did not answer are remembered
 * for the whole process, and addNewField() runs the full path from a text request to an added
 * column.
 */
#include "qthost/database.h"

#include "layout/valuetext.h"
#include "qthost/fileencoding.h"
#include "qthost/serverdeadline.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTime>
#include <QUrl>

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace morvane {

namespace {

// The server's query_canceled: statement_timeout, or a cancel request.
constexpr const char *QueryCanceled = "57014";

// No row has the code 0, which fieldTypeCode() returns for an unknown entry, so such an entry
// finds no type and makeField() refuses it. columnType() fills in {size} with a number and {name}
// with the quoted field name.
constexpr std::array<FieldType, 11> kFieldTypes {{
    {"dbDate", 8, "DATETIME", "timestamp"},
    // SQLite keeps any length in a VARCHAR column; the check holds it to the size.
    {"dbText", 10, "VARCHAR({size}) CHECK (length({name}) <= {size})", "varchar({size})"},
    {"dbMemo", 12, "TEXT", "text"},
    {"dbBoolean", 1, "BOOLEAN", "boolean"},
    {"dbInteger", 3, "SMALLINT", "smallint"},
    {"dbLong", 4, "INTEGER", "integer"},
    {"dbCurrency", 5, "DECIMAL(19,4)", "numeric(19,4)"},
    {"dbSingle", 6, "REAL", "real"},
    {"dbDouble", 7, "DOUBLE PRECISION", "double precision"},
    {"dbByte", 2, "TINYINT CHECK ({name} BETWEEN 0 AND 255)",
        "smallint CHECK ({name} BETWEEN 0 AND 255)"},
    {"dbLongBinary", 11, "BLOB", "bytea"},
}};
// Must equal the code of the dbText row above: it is the one type for which makeField() keeps a
// size.
constexpr int TextCode = 10;

// The pointer leads into the constant table and stays valid. Null means an unknown code, so
// callers have to test it before they use the type.
const FieldType *typeOfCode(int code)
{
    for (const FieldType &t : kFieldTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

bool isQuery(const QString &source)
{
    // A match on the six letters means s has at least six, and the size test before at(6) keeps
    // the index in range. "select" alone counts as a query, "Selection" does not, since its
    // seventh character is no space.
    const QString s = source.trimmed();
    return s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        && (s.size() == 6 || s.at(6).isSpace());
}

HostError invalidName(const QString &name)
{
    return errors::badDatabaseName(toFileBytes(name));
}

// A setting of zero or less counts as one millisecond, so that a deadline made from it still lies
// ahead.
std::chrono::milliseconds timeLimit()
{
    return std::chrono::milliseconds(std::max(1, settings().queryTimeLimitMs));
}

// libpq's connect_timeout, in whole seconds from 2 on (it takes no less):
// the time limit rounded up.
int connectTimeoutSeconds()
{
    // 1500 ms gives 2499 / 1000 = 2 seconds, 2001 ms gives 3000 / 1000 = 3, and a setting of 0 is
    // raised to 2.
    return std::max(2, (settings().queryTimeLimitMs + 999) / 1000);
}

// Servers that did not answer a moment ago: the other data controls of a
// form that name one wait for it once, not once each. A server stays here
// for one time limit after the failed attempt.
struct Unreachable
{
    DatabaseServer server;
    std::chrono::steady_clock::time_point until;
    HostError why;
};

// One list for the process, made on first use: open() adds to it, unreachableReason() reads it and
// drops what has run out.
std::vector<Unreachable> &unreachableServers()
{
    static std::vector<Unreachable> servers;
    return servers;
}

std::optional<HostError> unreachableReason(const DatabaseServer &server)
{
    auto &servers = unreachableServers();
    const auto now = std::chrono::steady_clock::now();
    // Entries that ran out go first, so a server whose wait is over is tried again instead of
    // being reported from memory.
    std::erase_if(servers, [now](const Unreachable &u) { return u.until <= now; });
    for (const Unreachable &u : servers)
        if (u.server == server)
            return u.why;
    return std::nullopt;
}

// Qt registers connections by name for the whole process, and adding a second one under the same
// name replaces the first. The counter keeps Database objects apart; relaxed order is enough,
// since only distinct numbers matter.
QString uniqueConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("morvane-database-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

// libpq waits at least two seconds for a server that does not answer, since
// connect_timeout takes no less; a server that answers, or refuses at once,
// is then connected to (or reported) by Qt's driver as always.
bool connectionStopsAtTheLimit(const DatabaseLocation &location, bool allowed)
{
    const auto limit = timeLimit();
    // From two seconds on, the connect_timeout that open() passes does the waiting, so no trial
    // connection is made. A limit of 1500 ms gets here and goes on.
    if (limit >= std::chrono::seconds(2))
        return false;
    // Named variables on purpose: keys and values hold bare pointers into these arrays, which have
    // to live until libpq has read them.
    const QByteArray host = location.host.toUtf8(), port = QByteArray::number(location.port),
                     name = location.name.toUtf8(), user = location.user.toUtf8();
    std::vector<const char *> keys, values;
    const auto add = [&](const char *key, const QByteArray &value, bool given) {
        if (!given)
            return;
        keys.push_back(key);
        values.push_back(value.constData());
    };
    static const QByteArray none, timeout = "2";
    add("host", host, !location.host.isEmpty());
    add("port", port, location.port > 0);
    add("dbname", name, true);
    add("user", user, !location.user.isEmpty());
    add("password", none, !allowed);
    add("connect_timeout", timeout, true);
    // libpq reads pairs up to a null keyword, so both arrays grow in step and both end with a
    // null.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The last argument, 0, makes libpq take dbname as a plain name; otherwise a name containing
    // "=" would be read as a connection string.
    PGconn *connection = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!connection)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool stopped = false;
    // libpq wants the first wait to be for writing, before PQconnectPoll() has been called at all;
    // hence the start value. A connection that succeeds or is refused also ends the loop, with
    // stopped still false, and leaves the result to Qt's driver.
    for (PostgresPollingStatusType state = PGRES_POLLING_WRITING;
         PQstatus(connection) != CONNECTION_BAD && state != PGRES_POLLING_OK
         && state != PGRES_POLLING_FAILED;
         state = PQconnectPoll(connection)) {
        // Worked out anew in each round, so that the limit holds for the whole attempt and not for
        // each wait. Less than a full millisecond is cut to 0 and counts as over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            stopped = true;
            break;
        }
        pollfd wait {
            PQsocket(connection), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (wait.fd < 0)
            break;
        if (::poll(&wait, 1, int(left.count())) == 0) {
            stopped = true;
            break;
        }
    }
    // The trial connection is dropped even when it succeeded; open() then makes the real one
    // through Qt. A failed PGconn has to be released this way too.
    PQfinish(connection);
    return stopped;
}

// Splits a server name by hand and takes text without one of the two schemes as a file path. After
// the scheme, "u@h:5433/my%20db" gives user u, host h, port 5433 and database "my db". The parts
// are cut out before they are percent-decoded, so an encoded separator stays part of its value.
Result<DatabaseLocation> DatabaseLocation::parse(const QString &databaseName)
{
    DatabaseLocation out;
    QString rest = databaseName.trimmed();
    bool server = false;
    for (QLatin1String scheme : {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            rest = rest.mid(scheme.size());
            server = true;
            break;
        }
    }
    if (!server) {
        // The untrimmed text is kept, since a file name can begin or end with a space.
        out.file = databaseName;
        return out;
    }
    out.engine = DatabaseEngine::PostgreSQL;
    const qsizetype slash = rest.indexOf(u'/');
    // The first slash ends the server part, and whatever follows belongs to the database name. "h"
    // has no slash and "h/" has its slash at the last place, so both name no database.
    if (slash < 0 || slash == rest.size() - 1)
        return errors::connectionNamesNoDatabase();
    // Tested before decoding: a database name that holds a question mark can still be given with
    // %3F.
    if (rest.contains(u'?'))
        return errors::connectionTakesNoOptions();
    QString authority = rest.left(slash);
    out.name = QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8());
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QString userInfo = authority.left(at);
        // The text is kept in layout files; a password there would be stored in clear.
        if (userInfo.contains(u':'))
            return errors::passwordInConnection();
        out.user = QUrl::fromPercentEncoding(userInfo.toUtf8());
        authority = authority.mid(at + 1);
    }
    // libpq reads a comma as a list of servers, each tried and waited for in turn.
    if (authority.contains(u','))
        return errors::connectionNamesMoreThanOneServer();
    QString portText;
    // The colons inside brackets belong to the host. "[a::b]:5433" has its closing bracket at 5,
    // so the host is the four characters from 1, "a::b", and the port text starts at 7. Without
    // this branch the last colon would be searched for in the host itself.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return errors::connectionUnclosedBracket();
        out.host = authority.mid(1, close - 1);
        if (authority.size() > close + 1) {
            if (authority.at(close + 1) != u':')
                return errors::connectionTextAfterBracket();
            portText = authority.mid(close + 2);
        }
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        out.host = QUrl::fromPercentEncoding(authority.left(colon).toUtf8());
        portText = authority.mid(colon + 1);
    } else {
        out.host = QUrl::fromPercentEncoding(authority.toUtf8());
    }
    // An empty port text, as after "h:", is no error and leaves the port at its default. A given
    // one has to be a whole number from 1 to 65535, so 0 and 70000 are refused.
    if (!portText.isEmpty()) {
        bool ok = false;
        out.port = portText.toInt(&ok);
        if (!ok || out.port < 1 || out.port > 65535)
            return errors::connectionBadPort();
    }
    return out;
}

// Files are compared by canonical path, so a link and its target are the same database. That path
// is empty for a file that does not exist, and then the absolute paths decide. Servers are
// compared by their text: a host written in two ways, or a port given once and left out once,
// makes two databases.
bool DatabaseLocation::sameDatabase(const DatabaseLocation &other) const
{
    if (engine != other.engine)
        return false;
    if (engine == DatabaseEngine::SQLite) {
        const QFileInfo a(file), b(other.file);
        const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
        return ca.isEmpty() || cb.isEmpty() ? a.absoluteFilePath() == b.absoluteFilePath()
                                            : ca == cb;
    }
    return user == other.user && host == other.host && port == other.port && name == other.name;
}

// Built from host and port alone: databases and users on one server share its permission and its
// entry in the list of servers that did not answer.
DatabaseServer DatabaseLocation::server() const
{
    return databaseServer(host.toStdString(), port);
}

// A file path succeeds without effect, as there is no server to allow. For a server, call this
// before open(), which asks for the permission when it builds the connect options.
Status allowDatabase(const QString &databaseName)
{
    Result<DatabaseLocation> location = DatabaseLocation::parse(databaseName);
    if (!location)
        return location.error();
    if (location->engine == DatabaseEngine::PostgreSQL)
        allowDatabaseServer(location->server());
    return {};
}

std::span<const FieldType> fieldTypes()
{
    return kFieldTypes;
}

// The match is exact, letter case included, and 0 stands for no such type.
int fieldTypeCode(std::string_view entry)
{
    for (const FieldType &t : kFieldTypes)
        if (entry == t.entry)
            return t.code;
    return 0;
}

Result<int> fieldSizeFromText(std::string_view text)
{
    // Halves go to the even neighbour, as a 16-bit conversion rounds.
    const double size = std::nearbyint(numberOf(text));
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The test follows the rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and overflows. Negative sizes pass here; makeField() refuses them for text fields.
    if (!(size >= -32768.0 && size <= 32767.0))
        return errors::overflow();
    return int(size);
}

// Only the name is reserved; no connection exists under it until open().
Database::Database()
    : m_connection(uniqueConnectionName())
{
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    // The false keeps Qt from opening a closed connection as a side effect of asking for it.
    // Without a registered connection the handle is invalid, and its driver is not a working one.
    return QSqlDatabase::database(m_connection, false);
}

bool Database::isOpen() const
{
    return m_open;
}

void Database::close()
{
    // Makes a second close() harmless, which the destructor and the first line of open() count on.
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The handle has to be gone before removeDatabase(), which complains about a connection
        // still in use; the inner block ends its life in time. Queries on the connection have to
        // be finished by then as well.
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

// Any earlier connection is closed before the new name is even parsed, so a failed open() leaves
// the object closed and not on its old database. For a server the cheap tests come first: the
// driver, then the list of servers that did not answer, and only then the network.
Status Database::open(const QString &databaseName, Access access)
{
    close();
    Result<DatabaseLocation> location = DatabaseLocation::parse(databaseName);
    if (!location)
        return location.error();
    m_location = *location;
    if (m_location.engine == DatabaseEngine::SQLite) {
        const QString &file = m_location.file;
        const HostError missing = errors::cannotFindDatabaseFile(toFileBytes(file));
        // Qt would create a missing file; a database that is not there is an error.
        if (!QFileInfo(file).isFile())
            return missing;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(file);
        if (access == Access::ReadOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // SQLite opens anything lazily; a file that holds no database shows up when read.
        if (!db.open()
            || !QSqlQuery(QStringLiteral("SELECT count(*) FROM sqlite_master"), db).next())
            return missing;
        m_open = true;
        return {};
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return errors::noPostgresDriver();
    const DatabaseServer server = m_location.server();
    // Returns the error stored by the failed attempt, without a new wait.
    if (std::optional<HostError> why = unreachableReason(server))
        return *why;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    db.setDatabaseName(m_location.name);
    db.setUserName(m_location.user);
    db.setHostName(m_location.host);
    if (m_location.port > 0)
        db.setPort(m_location.port);
    // The environment's password goes only to the servers the application
    // allows; to any other an explicit empty one, so that libpq does not take
    // PGPASSWORD (~/.pgpass, which names its servers itself, still counts).
    QString options = QStringLiteral("connect_timeout=%1").arg(connectTimeoutSeconds());
    if (!databaseServerAllowed(server))
        options += QStringLiteral(";password=''");
    db.setConnectOptions(options);
    // Taken before the trial connection, so the time spent there counts toward the one second
    // tested below.
    const auto started = std::chrono::steady_clock::now();
    if (connectionStopsAtTheLimit(m_location, databaseServerAllowed(server))) {
        const HostError why = errors::cannotConnect(
            toFileBytes(databaseName.trimmed()), timeLimitError().description());
        // The time is read again after the wait: counted from the start of the attempt, the entry
        // would have run out almost as soon as it was added.
        unreachableServers().push_back(
            {server, std::chrono::steady_clock::now() + timeLimit(), why});
        return why;
    }
    if (!db.open()) {
        const HostError why = errors::cannotConnect(
            toFileBytes(databaseName.trimmed()), toFileBytes(db.lastError().databaseText()));
        // Only a slow failure is remembered. A server that refuses within a second costs the next
        // control little, and a wrong password corrected in the meantime gets its new try at once.
        if (std::chrono::steady_clock::now() - started >= std::chrono::seconds(1))
            unreachableServers().push_back(
                {server, std::chrono::steady_clock::now() + timeLimit(), why});
        return why;
    }
    // Has to be set before the statements below, because limitStep() gives no deadline while
    // m_open is false.
    m_open = true;
    QSqlQuery setup(db);
    // The server stops a statement at the time limit itself where it can; a
    // table another session holds makes a change fail after a while (five
    // seconds, or the time limit when shorter) instead of waiting.
    const int limit = std::max(1, settings().queryTimeLimitMs);
    // Both times are in milliseconds. With a limit of 30000 a locked table is given up after 5000,
    // with a limit of 3000 after 3000. The lock time is set only for a connection that may write.
    const QString statements[] = {
        QStringLiteral("SET statement_timeout = %1").arg(limit),
        access == Access::ReadOnly
            ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
            : QStringLiteral("SET lock_timeout = %1").arg(std::min(5000, limit)),
    };
    // A setting the server refuses is passed over; only running out of time closes the connection
    // and fails the opening.
    for (const QString &sql : statements)
        if (!limited([&] { return setup.exec(sql); }) && m_timedOut) {
            close();
            return timeLimitError();
        }
    return {};
}

// The time runs from this call for as long as the caller keeps the object. Null means there is
// nothing to limit, on SQLite or before the connection is open, so callers test the pointer before
// asking whether it expired.
std::unique_ptr<ServerDeadline> Database::limitStep() const
{
    if (m_location.engine != DatabaseEngine::PostgreSQL || !m_open)
        return nullptr;
    return std::make_unique<ServerDeadline>(postgresConnection(connection()), timeLimit());
}

// Returns the step's own result, whether or not the time ran out; callers that must tell the two
// apart look at m_timedOut. The flag stays set after the step, and errorOf() then reports the time
// limit for later failures too.
bool Database::limited(const std::function<bool()> &step)
{
    std::unique_ptr<ServerDeadline> deadline = limitStep();
    const bool ok = step();
    if (deadline && deadline->expired())
        m_timedOut = true;
    return ok;
}

// Compares the number alone, so an error made under a different time limit setting is still
// recognised.
bool Database::isTimeLimitError(const HostError &error)
{
    return error.number() == errors::TimedOut;
}

HostError Database::timeLimitError()
{
    return errors::serverTimeLimit(settings().queryTimeLimitMs);
}

Result<QStringList> Database::tables()
{
    QSqlQuery query(connection());
    // An underscore is a wildcard in LIKE, hence the escape: without it a user's table called
    // "sqlitedata" would be hidden along with SQLite's own. The server's list holds the current
    // schema only, and both lists are sorted by internal number, not by name.
    const QString sql = m_location.engine == DatabaseEngine::SQLite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
        : QStringLiteral(
            "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
            "ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
            "AND n.nspname = current_schema() ORDER BY c.oid");
    if (!limited([&] { return query.exec(sql); }))
        return errorOf(query.lastError());
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

Result<QStringList> Database::fields(const QString &table)
{
    // The table name travels as a bound value, never as SQL text.
    QSqlQuery query(connection());
    // Preparing can already reach the server, so it gets a deadline of its own apart from the
    // execution. On the server attnum > 0 leaves out system columns such as ctid, and columns
    // dropped earlier are skipped, as the catalog still lists them.
    limited([&] {
        return query.prepare(m_location.engine == DatabaseEngine::SQLite
                ? QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid")
                : QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a "
                                 "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE c.relname = ? AND n.nspname = current_schema() "
                                 "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
    });
    query.addBindValue(table);
    QStringList names;
    if (limited([&] { return query.exec(); }))
        while (query.next())
            names << query.value(0).toString();
    // Asked before the empty list is judged: a query cut off by the limit also yields no names and
    // would pass for a missing table.
    if (m_timedOut)
        return timeLimitError();
    // An unknown table is no SQL error here, it just has no rows in the catalog.
    if (names.isEmpty())
        return errors::noSuchItem();
    return names;
}

// Finds the stored spelling of a name and its fields. The spelling matters because identifier()
// quotes names, and a quoted name on the server has to match letter for letter.
Result<TableDefinition> Database::table(const QString &name)
{
    if (isQuery(name))
        return errors::selectIsNoTable();
    Result<QStringList> all = tables();
    if (!all)
        return all.error();
    QString found;
    // An exact match wins at once. Otherwise the name has to fit exactly one table in any letter
    // case: with "Orders" and "ORDERS" present, "Orders" is found but "orders" is refused as
    // ambiguous.
    if (all->contains(name)) {
        found = name;
    } else {
        for (const QString &t : *all) {
            if (t.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (!found.isEmpty())
                return errors::noSuchItem();
            found = t;
        }
    }
    if (found.isEmpty())
        return errors::noSuchItem();
    Result<QStringList> names = fields(found);
    if (!names)
        return names.error();
    return TableDefinition {found, *names};
}

// Returns the name in double quotes with inner quotes doubled: a"b becomes "a""b". An empty name,
// one with a null character, or a connection without a driver gives an error. SQL text in this
// class takes its table and column names from here, as names cannot be bound like values.
Result<QString> Database::identifier(const QString &name, bool table) const
{
    const QSqlDriver *driver = connection().driver();
    if (name.isEmpty() || name.contains(QChar(0)) || !driver)
        return invalidName(name);
    QString inner = name;
    inner.replace(u'"', QLatin1String("\"\""));
    const QString standard = u'"' + inner + u'"';
    // The driver passes a name through as it stands when it looks quoted
    // already (a quote at either end; brackets on SQLite): such a name would
    // reach SQL as SQL, so it is quoted by the rule the driver uses for all others.
    const QString quoted
        = driver->escapeIdentifier(name, table ? QSqlDriver::TableName : QSqlDriver::FieldName);
    // Both branches yield the standard form, so the driver's own answer never changes the result.
    return quoted == standard ? quoted : standard;
}

// Fills in the type's template. A dbText field N of size 20 on SQLite becomes VARCHAR(20) CHECK
// (length("N") <= 20). An unknown code gives an empty text.
QString Database::columnType(const FieldDefinition &field) const
{
    const FieldType *type = typeOfCode(field.typeCode);
    if (!type)
        return {};
    QString text = QString::fromLatin1(
        m_location.engine == DatabaseEngine::SQLite ? type->sqlite : type->postgresql);
    // The size goes in before the name: the other way round, a field whose name contains "{size}"
    // would have that part replaced too. No size, or 0, means DefaultTextSize.
    if (text.contains(QLatin1String("{size}")))
        text.replace(QLatin1String("{size}"),
            QString::number(field.size.value_or(0) > 0 ? *field.size : DefaultTextSize));
    if (text.contains(QLatin1String("{name}")))
        text.replace(QLatin1String("{name}"), identifier(field.name).value_or(QString()));
    return text;
}

// The names a new field can take: those the file-based databases of old took,
// so a layout naming the field works on any engine.
Status Database::checkNewName(const QString &name) const
{
    // The empty test comes first because front() needs a character. Length is counted here in
    // UTF-16 units, but in UTF-8 bytes for the server below: 40 letters of two bytes each pass
    // this test and fail that one with 80.
    if (name.isEmpty() || name.size() > 64 || name.front().isSpace())
        return invalidName(name);
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u".!`[]").contains(c))
            return invalidName(name);
    // The server cuts longer names short, so two of them could meet.
    if (m_location.engine == DatabaseEngine::PostgreSQL && name.toUtf8().size() > 63)
        return invalidName(name);
    return {};
}

// Checks a wanted field against the definition the caller read earlier and touches no table. The
// result is what addFieldStatement() and appendField() take.
Result<FieldDefinition> Database::makeField(
    const TableDefinition &table, const QString &name, int typeCode, std::optional<int> size) const
{
    if (!typeOfCode(typeCode))
        return errors::badFieldType();
    if (Status s = checkNewName(name); !s)
        return s.error();
    FieldDefinition field {name, typeCode, std::nullopt};
    // For types other than text a given size is dropped without an error. Zero is allowed and ends
    // up as the default size in columnType().
    if (typeCode == TextCode && size) {
        if (*size < 0)
            return errors::invalidValue();
        field.size = size;
    }
    // Names are one in any letter case, as SQLite has them; the same rule on the server.
    for (const QString &existing : table.fields)
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return errors::fieldOnFile(toFileBytes(existing), toFileBytes(table.name));
    return field;
}

Result<QString> Database::addFieldStatement(
    const TableDefinition &table, const FieldDefinition &field) const
{
    Result<QString> quotedTable = identifier(table.name, true);
    if (!quotedTable)
        return quotedTable.error();
    Result<QString> quotedField = identifier(field.name);
    if (!quotedField)
        return quotedField.error();
    // Without this test columnType() would return an empty text for an unknown code, and the
    // column would be added without a type.
    if (!typeOfCode(field.typeCode))
        return errors::badFieldType();
    // One arg() call with all three texts replaces the markers in a single pass. Chained calls
    // would also replace a "%2" that happens to stand in a table name.
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
        .arg(*quotedTable, *quotedField, columnType(field));
}

Status Database::appendField(const TableDefinition &table, const FieldDefinition &field)
{
    Result<QString> sql = addFieldStatement(table, field);
    if (!sql)
        return sql.error();
    QSqlQuery query(connection());
    // On SQLite the single statement is its own transaction: it adds the column or changes
    // nothing.
    if (m_location.engine == DatabaseEngine::SQLite) {
        if (!query.exec(*sql))
            return errorOf(query.lastError());
        return {};
    }
    // In a transaction of its own: a server that outlived the time limit while
    // the ALTER waited must not add the field once it answers again (the
    // connection is dropped, the COMMIT never sent, the server rolls back).
    auto failed = [&](const HostError &error) {
        // The error arrives already built, so this ROLLBACK cannot disturb its text. After a
        // timeout none is sent, since the connection would not answer it either.
        if (!m_timedOut)
            limited([&] { return QSqlQuery(connection()).exec(QStringLiteral("ROLLBACK")); });
        return errors::fieldNotAdded(error);
    };
    if (!limited([&] { return query.exec(QStringLiteral("BEGIN")); }))
        return failed(errorOf(query.lastError()));
    if (!limited([&] { return query.exec(*sql); }))
        return failed(errorOf(query.lastError()));
    if (!limited([&] { return query.exec(QStringLiteral("COMMIT")); })) {
        // A COMMIT the server did not answer may have been carried out.
        if (m_timedOut)
            return errors::fieldMaybeAdded(errorOf(query.lastError()));
        return failed(errorOf(query.lastError()));
    }
    return {};
}

// Builds the SELECT that reads a table's rows. Where rows have a key it is the first column, ahead
// of the table's own, and it is the value updateField() expects back.
Result<RowsQuery> Database::rowsQuery(const QString &table)
{
    Result<QString> quoted = identifier(table, true);
    if (!quoted)
        return quoted.error();
    const bool sqlite = m_location.engine == DatabaseEngine::SQLite;
    // Only a table has row keys; a view's rows are read as they come.
    QSqlQuery kind(connection());
    // addBindValue() returns nothing, so the comma passes on the result of exec(). The database
    // works out whether the name is a table, and only that yes or no is read.
    limited([&] {
        return kind.prepare(sqlite
                       ? QStringLiteral("SELECT type = 'table' FROM sqlite_master WHERE name = ?")
                       : QStringLiteral("SELECT c.relkind IN ('r', 'p') FROM pg_catalog.pg_class c "
                                        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                        "WHERE c.relname = ? AND n.nspname = current_schema()"))
            && (kind.addBindValue(table), kind.exec());
    });
    if (m_timedOut)
        return timeLimitError();
    // The false tells the caller that the first column is no row key. A name the catalog does not
    // list goes on to the keyed form below.
    if (kind.next() && !kind.value(0).toBool())
        return RowsQuery {QStringLiteral("SELECT * FROM %1").arg(*quoted), false};
    if (sqlite)
        return RowsQuery {QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(*quoted)};
    // A row's ctid changes when it is written; the primary key keeps the order.
    QSqlQuery key(connection());
    // Key columns come in the order of the index, not of the table: for a primary key on (b, a)
    // the rows are sorted by b, then a.
    limited([&] {
        return key.prepare(QStringLiteral(
            "SELECT a.attname FROM pg_catalog.pg_index i "
            "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey) "
            "WHERE i.indisprimary AND c.relname = ? AND n.nspname = current_schema() "
            "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
    });
    key.addBindValue(table);
    QStringList order;
    if (limited([&] { return key.exec(); }))
        while (key.next())
            if (Result<QString> column = identifier(key.value(0).toString()))
                order << *column;
    // Asked first, as a lookup that was cut off would look like a table without a primary key and
    // change the row order.
    if (m_timedOut)
        return timeLimitError();
    // Qualified: a bare "ctid" would name the text column of the same name
    // and order the rows as texts.
    if (order.isEmpty())
        order << *quoted + QStringLiteral(".ctid");
    return RowsQuery {QStringLiteral("SELECT ctid::text, * FROM %1 ORDER BY %2")
                          .arg(*quoted, order.join(QLatin1String(", ")))};
}

// Writes one value into the row that key names and returns the key to use from then on. PostgreSQL
// stores a changed row as a new version with a new ctid, so a caller that kept the old key would
// miss the row at its next write.
Result<QVariant> Database::updateField(
    const QString &table, const QVariant &key, const QString &field, const QVariant &value)
{
    Result<QString> quotedTable = identifier(table, true);
    if (!quotedTable)
        return quotedTable.error();
    Result<QString> quotedField = identifier(field);
    if (!quotedField)
        return quotedField.error();
    const bool sqlite = m_location.engine == DatabaseEngine::SQLite;
    QSqlQuery update(connection());
    const bool prepared = limited([&] {
        return update.prepare(sqlite
                ? QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                      .arg(*quotedTable, *quotedField)
                : QStringLiteral(
                    "UPDATE %1 SET %2 = ? WHERE ctid = CAST(? AS tid) RETURNING ctid::text")
                      .arg(*quotedTable, *quotedField));
    });
    // Bound in the order of the question marks: the new value first, then the key.
    update.addBindValue(value);
    update.addBindValue(key);
    if (!prepared || !limited([&] { return update.exec(); }))
        return errorOf(update.lastError());
    if (sqlite)
        return key;
    // The statement ran but met no row with this ctid: since it was read, the row was deleted or
    // written anew elsewhere.
    if (!update.next())
        return errors::recordDeleted();
    return update.value(0);
}

// Adds a row of column defaults and returns it with its key first, the same shape rowsQuery()
// selects. PostgreSQL returns the row from the INSERT itself; SQLite needs a second query.
Result<QSqlRecord> Database::insertDefaultRow(const QString &table)
{
    Result<QString> quoted = identifier(table, true);
    if (!quoted)
        return quoted.error();
    QSqlQuery insert(connection());
    if (m_location.engine == DatabaseEngine::PostgreSQL) {
        if (!limited([&] {
                return insert.exec(
                    QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING ctid::text, *")
                        .arg(*quoted));
            })
            || !insert.next())
            return errorOf(insert.lastError());
        return insert.record();
    }
    if (!insert.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(*quoted)))
        return errorOf(insert.lastError());
    QSqlQuery select(connection());
    select.prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(*quoted));
    // lastInsertId() is the new row's rowid, and it belongs to the insert query, which therefore
    // has to stay alive until here.
    select.addBindValue(insert.lastInsertId());
    if (!select.exec() || !select.next())
        return errorOf(select.lastError());
    return select.record();
}

namespace {

// A RecordSource on SQLite: one prepared statement, which SQLite refuses
// when the text holds more than one.
class SqliteRecords : public RecordReader
{
public:
    explicit SqliteRecords(const QSqlDatabase &db)
        : m_query(db)
    {
        // Has to be set before the statement runs. Qt then keeps no rows that were already passed,
        // so a long result does not pile up in memory.
        m_query.setForwardOnly(true);
    }
    QSqlQuery &query() { return m_query; }

    // An empty optional means the end. After the end or an error the reader is finished, and later
    // calls return the end without touching the query.
    Result<std::optional<QSqlRecord>> next() override
    {
        if (m_finished)
            return std::optional<QSqlRecord>();
        if (m_query.next())
            return std::optional<QSqlRecord>(m_query.record());
        m_finished = true;
        // Copied before finish(), which resets the statement.
        const QSqlError error = m_query.lastError();
        m_query.finish();
        if (error.isValid())
            return errors::engineError(toFileBytes(error.text()));
        return std::optional<QSqlRecord>();
    }
    bool finished() const override { return m_finished; }

private:
    QSqlQuery m_query;
    bool m_finished = false;
};

// The Qt type a PostgreSQL column of type `oid` is read as.
QMetaType::Type typeOfOid(Oid oid)
{
    switch (oid) {
    case 16:
        return QMetaType::Bool;
    case 20:
        return QMetaType::LongLong;
    case 21:
    case 23:
        return QMetaType::Int;
    case 26:
        return QMetaType::UInt;
    case 700:
    case 701:
    case 1700:
        return QMetaType::Double;
    case 1082:
        return QMetaType::QDate;
    case 1083:
        return QMetaType::QTime;
    case 1114:
    case 1184:
        return QMetaType::QDateTime;
    case 17:
        return QMetaType::QByteArray;
    // Types not listed stay the text the server sent, so they still give a readable value.
    default:
        return QMetaType::QString;
    }
}

// Reads row 0, because in single-row mode each result carries just one. The values arrive as text
// and are parsed by the column's type.
QVariant valueOf(const PGresult *result, int column, QMetaType::Type type)
{
    // A null keeps its column's type, so it differs both from an empty text and from an untyped
    // value.
    if (PQgetisnull(result, 0, column))
        return QVariant(QMetaType(type));
    const char *text = PQgetvalue(result, 0, column);
    const QString s = QString::fromUtf8(text, PQgetlength(result, 0, column));
    switch (type) {
    case QMetaType::Bool:
        return s == u"t";
    case QMetaType::LongLong:
        return s.toLongLong();
    case QMetaType::Int:
        return s.toInt();
    case QMetaType::UInt:
        return s.toUInt();
    case QMetaType::Double:
        return s.toDouble();
    case QMetaType::QDate:
        return QDate::fromString(s, Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(s, Qt::ISODate);
    case QMetaType::QDateTime: {
        // Brings the server's form to ISO: the space becomes a T, and a time ending in "+01" gets
        // ":00" added. In "10:20:30" and in "+05:30" the third character from the end is a colon,
        // so those stay as they are.
        QString iso = s;
        iso.replace(u' ', u'T');
        // The server writes an offset of whole hours as "+01".
        if (iso.size() > 3 && (iso.at(iso.size() - 3) == u'+' || iso.at(iso.size() - 3) == u'-'))
            iso += QStringLiteral(":00");
        return QDateTime::fromString(iso, Qt::ISODate);
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        // libpq allocates the decoded bytes; they are copied into the QByteArray first and then
        // given back with PQfreemem().
        unsigned char *bytes
            = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    default:
        return s;
    }
}

// A RecordSource on PostgreSQL, straight through libpq: one statement of the
// extended protocol (the server refuses a second one there), in a read-only
// transaction, its records read one at a time as they are reached.
class ServerRecords : public RecordReader
{
public:
    ServerRecords(Database &db, PGconn *connection)
        : m_db(db)
        , m_connection(connection)
    {
    }
    // A reader dropped halfway leaves the connection idle and out of its transaction. It holds a
    // reference to the Database and the bare connection pointer, so it has to be destroyed before
    // that connection is closed.
    ~ServerRecords() override { stop(); }

    // Begins the read-only transaction and sends the statement.
    Status start(const QString &sql)
    {
        {
            // The block ends this deadline once BEGIN is answered; the time the caller takes
            // between records does not count against it.
            std::unique_ptr<ServerDeadline> deadline = m_db.limitStep();
            PGresult *begin = PQexec(m_connection, "BEGIN READ ONLY");
            const bool ok = PQresultStatus(begin) == PGRES_COMMAND_OK;
            PQclear(begin);
            if (deadline && deadline->expired())
                return Database::timeLimitError();
            if (!ok)
                return serverError();
        }
        // Set before the statement goes out, so that stop() rolls back even when sending fails.
        m_inTransaction = true;
        const QByteArray text = sql.toUtf8();
        if (!PQsendQueryParams(
                m_connection, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
            return serverError();
        m_busy = true;
        // Has to follow the sending directly, before the first PQgetResult(); otherwise libpq
        // gathers the whole result in memory before it hands over a record.
        PQsetSingleRowMode(m_connection);
        return {};
    }

    // Each call takes one result from the connection. A row comes as PGRES_SINGLE_TUPLE; the end
    // of the rows, an error, or a statement that returns no rows at all goes to the part below,
    // which closes the transaction and leaves the reader finished.
    Result<std::optional<QSqlRecord>> next() override
    {
        if (!m_busy)
            return std::optional<QSqlRecord>();
        PGresult *result = PQgetResult(m_connection);
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_TUPLES_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            QSqlRecord record = recordOf(result);
            PQclear(result);
            return std::optional<QSqlRecord>(std::move(record));
        }
        QString why;
        bool canceled = false;
        if (status != PGRES_TUPLES_OK) {
            // The message and the state belong to the result, so both are used up before
            // PQclear().
            why = QString::fromUtf8(
                result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection))
                      .trimmed();
            const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
            canceled = state && qstrcmp(state, QueryCanceled) == 0;
        }
        PQclear(result);
        // The results have to be read out first, since libpq accepts no further command until
        // then. With no error text the transaction is committed, otherwise rolled back.
        drain();
        finish(why.isEmpty());
        // The server's statement_timeout, or the cancel request of the deadline.
        if (canceled)
            return Database::timeLimitError();
        if (!why.isEmpty())
            return errors::engineError(toFileBytes(why));
        return std::optional<QSqlRecord>();
    }
    bool finished() const override { return !m_busy; }

private:
    HostError serverError() const
    {
        return errors::engineError(
            toFileBytes(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()));
    }

    QSqlRecord recordOf(const PGresult *result)
    {
        const int columns = PQnfields(result);
        // The types are worked out from the first row and reused, since the columns of one
        // statement do not change between rows.
        if (m_types.empty())
            for (int c = 0; c < columns; ++c)
                m_types.push_back(typeOfOid(PQftype(result, c)));
        QSqlRecord record;
        for (int c = 0; c < columns; ++c) {
            QSqlField field(QString::fromUtf8(PQfname(result, c)), QMetaType(m_types[size_t(c)]));
            field.setValue(valueOf(result, c, m_types[size_t(c)]));
            record.append(field);
        }
        return record;
    }

    // Reads what is left of the statement's results.
    void drain()
    {
        // PQgetResult() has to be called until it returns null; only then is the connection free
        // for the next statement.
        while (PGresult *rest = PQgetResult(m_connection))
            PQclear(rest);
        m_busy = false;
    }

    void finish(bool commit)
    {
        if (!m_inTransaction)
            return;
        // Cleared first, so the transaction is ended at most once, whether next() or the
        // destructor gets here. On a broken connection nothing is sent; the server rolls back by
        // itself.
        m_inTransaction = false;
        if (PQstatus(m_connection) != CONNECTION_OK)
            return;
        std::unique_ptr<ServerDeadline> deadline = m_db.limitStep();
        PQclear(PQexec(m_connection, commit ? "COMMIT" : "ROLLBACK"));
    }

    // Gives up a statement still running (a source of endless records): the
    // server is asked to cancel it, and what it still sends is dropped.
    void stop()
    {
        if (m_busy && PQstatus(m_connection) == CONNECTION_OK) {
            // One deadline covers both the cancel request and the reading of what is left.
            std::unique_ptr<ServerDeadline> deadline = m_db.limitStep();
            if (PGcancel *cancel = PQgetCancel(m_connection)) {
                char why[256];
                // This only asks the server to stop. The statement may finish before the request
                // arrives, so drain() follows in either case, and the reason for a failed request
                // is not used.
                PQcancel(cancel, why, sizeof why);
                PQfreeCancel(cancel);
            }
            drain();
        }
        m_busy = false;
        finish(false);
    }

    Database &m_db;
    PGconn *m_connection;
    bool m_inTransaction = false;
    // True from the sending of the statement until its last result is read; finished() is its
    // opposite.
    bool m_busy = false;
    // Empty until the first row arrives, then one type per column.
    std::vector<QMetaType::Type> m_types;
};

} // namespace

// The statement is already under way when this returns. On SQLite a mistake in the SQL is reported
// here; on PostgreSQL start() only sends the text, so the server's complaint comes with the first
// next().
Result<std::unique_ptr<RecordReader>> Database::readRecords(const QString &sql)
{
    if (m_location.engine == DatabaseEngine::SQLite) {
        auto records = std::make_unique<SqliteRecords>(connection());
        if (!records->query().prepare(sql) || !records->query().exec())
            return errors::engineError(toFileBytes(records->query().lastError().text()));
        return std::unique_ptr<RecordReader>(std::move(records));
    }
    PGconn *pg = postgresConnection(connection());
    if (!pg)
        return errors::engineError("The server connection is not open.");
    auto records = std::make_unique<ServerRecords>(*this, pg);
    if (Status started = records->start(sql); !started) {
        // start() uses its deadline directly and not through limited(), so the flag has to be set
        // here for later calls to see it.
        if (isTimeLimitError(started.error()))
            m_timedOut = true;
        return started.error();
    }
    return std::unique_ptr<RecordReader>(std::move(records));
}

// The time limit is tested first, because a step that was cut off can fail with a text that says
// nothing about time. A lock held elsewhere gets an error of its own, and the rest pass on the
// engine's text.
HostError Database::errorOf(const QSqlError &error) const
{
    if (m_timedOut || error.nativeErrorCode() == QLatin1String(QueryCanceled))
        return timeLimitError();
    const QString code = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // SQLITE_BUSY and SQLITE_LOCKED; the server's lock_not_available.
    if (code == QLatin1String("5") || code == QLatin1String("6") || code == QLatin1String("55P03"))
        return errors::databaseLocked(toFileBytes(text));
    return errors::engineError(toFileBytes(text));
}

// Works on a connection of its own, closed on every way out. The first failing step ends the call
// with its error, and the table is not changed before appendField().
Status addNewField(const NewFieldRequest &request, const std::function<void()> &beforeAppend)
{
    Database db;
    if (Status s = db.open(request.databaseName); !s)
        return s;
    Result<TableDefinition> table = db.table(request.recordSource);
    if (!table)
        return table.error();
    // The size text is read for every type, so one that overflows fails the request even for a
    // type that takes no size.
    Result<int> size = fieldSizeFromText(request.sizeText.toStdString());
    if (!size)
        return size.error();
    // An unknown type text becomes 0 here and is refused by makeField().
    const int code = fieldTypeCode(request.typeText.toStdString());
    Result<FieldDefinition> field = db.makeField(*table, request.name, code,
        request.typeText == QLatin1String("dbText") ? std::optional<int>(*size) : std::nullopt);
    if (!field)
        return field.error();
    // Called after all the checks here have passed and just before the table changes, so a refused
    // request never reaches it.
    if (beforeAppend)
        beforeAppend();
    return db.appendField(*table, *field);
}

} // namespace morvane
