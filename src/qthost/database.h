#pragma once

#include "hostmodel/result.h"
#include "settings/settings.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace morvane {

enum class DatabaseEngine { SQLite, PostgreSQL };

// Where a data control's DatabaseName points. "postgresql://[user@][host][:port]/dbname"
// (or "postgres://") names a PostgreSQL database; any other text is an SQLite
// file. A host that starts with "/" (written %2F) is the server's socket
// directory. A password never stands in the text: the server's client library
// takes it from PGPASSWORD or ~/.pgpass, so no layout file holds it.
struct DatabaseLocation
{
    DatabaseEngine engine = DatabaseEngine::SQLite;
    QString file; // SQLite
    QString user; // PostgreSQL from here on
    QString host;
    int port = -1;
    QString name;

    // Fails (3151) for a connection text with a password or without a database name.
    static Result<DatabaseLocation> parse(const QString &databaseName);
    // Two names that reach the same database compare equal.
    bool sameDatabase(const DatabaseLocation &other) const;
    // The PostgreSQL server the text names.
    DatabaseServer server() const;
};

// Allows the server of one of the application's own connection texts (the
// demo's --database, a layout store's): PGPASSWORD may be offered to it.
// Fails as DatabaseLocation::parse does; an SQLite file allows nothing.
Status allowDatabase(const QString &databaseName);

// Under a time limit below two seconds, which libpq's connect_timeout cannot
// hold, tries the server without blocking first: true when the attempt was
// stopped at the limit (the server does not answer). `allowed`: whether
// PGPASSWORD may go to the server.
bool connectionStopsAtTheLimit(const DatabaseLocation &location, bool allowed);

class ServerDeadline;

// The records of a RecordSource, read one by one as they are reached.
class RecordReader
{
public:
    virtual ~RecordReader() = default;
    // The next record; nothing at the end. Fails with the engine's error.
    virtual Result<std::optional<QSqlRecord>> next() = 0;
    // Whether every record has been read (or reading failed).
    virtual bool finished() const = 0;
};

// How a data control reads a table: the statement, and whether its first
// column is the row key that writes go by (a view has none).
struct RowsQuery
{
    QString sql;
    bool keyed = true;
};

// One of the eleven field types of a new field: the designer's list entry, the
// type code it stands for, and the column type on each engine ("{size}" is the
// text size, "{name}" the quoted field name).
struct FieldType
{
    const char *entry;
    int code;
    const char *sqlite;
    const char *postgresql;
};
// In the designer's list order.
std::span<const FieldType> fieldTypes();
// The code of a list entry, compared exactly; 0 for any other text.
int fieldTypeCode(std::string_view entry);
// A text field's size when none is given.
inline constexpr int DefaultTextSize = 255;
// The size a user typed: its numeric value rounded to the nearest 16-bit
// integer, 0 for no number; fails (6, "Overflow") when it does not fit.
Result<int> fieldSizeFromText(std::string_view text);

// A table as the database names it, with its fields in order.
struct TableDefinition
{
    QString name;
    QStringList fields;
};

// A field to append, made and checked by Database::makeField but not yet stored.
struct FieldDefinition
{
    QString name;
    int typeCode = 0;
    std::optional<int> size; // text fields only
};

// One open database, SQLite or PostgreSQL, through Qt SQL: the tables and
// fields the property editors list, and the new field of the designer. Names
// reach SQL only as identifiers quoted by the driver; values only bound.
class Database
{
public:
    enum class Access { ReadOnly, ReadWrite };

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens what databaseName names. Fails with 3024 for an SQLite file that
    // is missing or holds no database (none is created), 3151 when the server
    // cannot be reached.
    Status open(const QString &databaseName, Access access = Access::ReadWrite);
    void close();
    bool isOpen() const;
    DatabaseEngine engine() const { return m_location.engine; }
    const DatabaseLocation &location() const { return m_location; }
    QSqlDatabase connection() const;

    // Tables and views in the database's order.
    Result<QStringList> tables();
    // The table named `name`: the exact name first, else the one name that
    // differs only in letter case; fails (3265) otherwise.
    Result<TableDefinition> table(const QString &name);
    Result<QStringList> fields(const QString &table);

    // Checks a new field before anything changes: a known type code (3259), a
    // name the engine takes exactly (3125), a text size that is not
    // negative (380), a name not on file in the table in any letter case (3191).
    Result<FieldDefinition> makeField(const TableDefinition &table, const QString &name,
        int typeCode, std::optional<int> size = std::nullopt) const;
    // Adds the field to the table in the database; on failure the table is unchanged.
    Status appendField(const TableDefinition &table, const FieldDefinition &field);
    // The ALTER statement appendField runs.
    Result<QString> addFieldStatement(
        const TableDefinition &table, const FieldDefinition &field) const;

    // A name as a quoted identifier, by the driver's escaping, exactly as it
    // stands; 3125 for an empty name or one with a NUL character.
    Result<QString> identifier(const QString &name, bool table = false) const;
    // Whether a new field may take the name; 3125 for an empty name, one over
    // 64 characters (on PostgreSQL over 63 bytes), a leading blank, a control
    // character or any of . ! ` [ ]
    Status checkNewName(const QString &name) const;
    // The column type a field gets on this engine.
    QString columnType(const FieldDefinition &field) const;

    // Rows of a table for a data control: its row key first (SQLite's rowid,
    // PostgreSQL's ctid as text), then every field, in key order. A view has
    // no row key: its rows are read as they come, and never written.
    Result<RowsQuery> rowsQuery(const QString &table);
    // Starts reading a RecordSource's statement: exactly one statement (the
    // engine itself refuses a second one: on PostgreSQL it goes as one
    // statement of the extended protocol, never as text that could hold
    // more), on PostgreSQL inside a read-only transaction, so that nothing
    // it runs can change the database. Fails with the engine's error.
    Result<std::unique_ptr<RecordReader>> readRecords(const QString &sql);

    // Holds the next step on a PostgreSQL server to settings().queryTimeLimitMs
    // (see ServerDeadline); null on SQLite, whose steps the data control
    // stops through SQLite's progress handler.
    std::unique_ptr<ServerDeadline> limitStep() const;
    // Whether a step outlived the time limit and the connection was given up.
    bool timedOut() const { return m_timedOut; }
    // The error of a step that outlived the time limit.
    static HostError timeLimitError();
    static bool isTimeLimitError(const HostError &error);
    // Sets one field of the row with `key`; gives the row's key afterwards.
    Result<QVariant> updateField(
        const QString &table, const QVariant &key, const QString &field, const QVariant &value);
    // Inserts a row of default values; gives it with its key first, as rowsQuery does.
    Result<QSqlRecord> insertDefaultRow(const QString &table);

    // The driver's error as a HostError; locks and busy files get 3211.
    HostError errorOf(const class QSqlError &error) const;

private:
    // Runs one step (a query's prepare or exec) held to the time limit.
    bool limited(const std::function<bool()> &step);

    DatabaseLocation m_location;
    QString m_connection;
    bool m_open = false;
    bool m_timedOut = false;
};

// What the user entered for a new field on the designer's Advanced page.
struct NewFieldRequest
{
    QString databaseName;
    QString recordSource;
    QString typeText; // a list entry; any other text is type code 0
    QString name;
    QString sizeText; // passed on for "dbText" only
};
// Opens the database, finds the table, converts the size, checks the field and
// appends it; `beforeAppend` runs once every check has passed, just before the
// append. On failure the database is unchanged: on PostgreSQL the field is
// added in a transaction of its own, which is rolled back when the server
// outlives the time limit before it is committed.
Status addNewField(const NewFieldRequest &request, const std::function<void()> &beforeAppend = {});

} // namespace morvane
