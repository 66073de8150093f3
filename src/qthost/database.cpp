#include "qthost/database.h"

#include "layout/valuetext.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QUrl>

#include <array>
#include <cmath>

namespace morvane {

namespace {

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
constexpr int TextCode = 10;

const FieldType *typeOfCode(int code)
{
    for (const FieldType &t : kFieldTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

bool isQuery(const QString &source)
{
    const QString s = source.trimmed();
    return s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        && (s.size() == 6 || s.at(6).isSpace());
}

HostError invalidName(const QString &name)
{
    return errors::badDatabaseName(name.toStdString());
}

QString uniqueConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("morvane-database-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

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
        out.file = databaseName;
        return out;
    }
    out.engine = DatabaseEngine::PostgreSQL;
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0 || slash == rest.size() - 1)
        return errors::connectionNamesNoDatabase();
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
    QString portText;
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
    if (!portText.isEmpty()) {
        bool ok = false;
        out.port = portText.toInt(&ok);
        if (!ok || out.port < 1 || out.port > 65535)
            return errors::connectionBadPort();
    }
    return out;
}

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

std::span<const FieldType> fieldTypes()
{
    return kFieldTypes;
}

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
    if (!(size >= -32768.0 && size <= 32767.0))
        return errors::overflow();
    return int(size);
}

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
    return QSqlDatabase::database(m_connection, false);
}

bool Database::isOpen() const
{
    return m_open;
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

Status Database::open(const QString &databaseName, Access access)
{
    close();
    Result<DatabaseLocation> location = DatabaseLocation::parse(databaseName);
    if (!location)
        return location.error();
    m_location = *location;
    if (m_location.engine == DatabaseEngine::SQLite) {
        const QString &file = m_location.file;
        const HostError missing = errors::cannotFindDatabaseFile(file.toStdString());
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
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    db.setDatabaseName(m_location.name);
    db.setUserName(m_location.user);
    db.setHostName(m_location.host);
    if (m_location.port > 0)
        db.setPort(m_location.port);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        return errors::cannotConnect(
            databaseName.trimmed().toStdString(), db.lastError().databaseText().toStdString());
    m_open = true;
    QSqlQuery setup(db);
    // A table another session holds makes a change fail after a while instead of waiting for ever.
    setup.exec(access == Access::ReadOnly
            ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
            : QStringLiteral("SET lock_timeout = '5s'"));
    return {};
}

Result<QStringList> Database::tables()
{
    QSqlQuery query(connection());
    const bool ok = query.exec(m_location.engine == DatabaseEngine::SQLite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
            : QStringLiteral(
                "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                "ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                "AND n.nspname = current_schema() ORDER BY c.oid"));
    if (!ok)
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
    query.prepare(m_location.engine == DatabaseEngine::SQLite
            ? QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid")
            : QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a "
                             "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                             "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE c.relname = ? AND n.nspname = current_schema() "
                             "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
    query.addBindValue(table);
    QStringList names;
    if (query.exec())
        while (query.next())
            names << query.value(0).toString();
    if (names.isEmpty())
        return errors::noSuchItem();
    return names;
}

Result<TableDefinition> Database::table(const QString &name)
{
    if (isQuery(name))
        return errors::selectIsNoTable();
    Result<QStringList> all = tables();
    if (!all)
        return all.error();
    QString found;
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
    return quoted == standard ? quoted : standard;
}

QString Database::columnType(const FieldDefinition &field) const
{
    const FieldType *type = typeOfCode(field.typeCode);
    if (!type)
        return {};
    QString text = QString::fromLatin1(
        m_location.engine == DatabaseEngine::SQLite ? type->sqlite : type->postgresql);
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

Result<FieldDefinition> Database::makeField(
    const TableDefinition &table, const QString &name, int typeCode, std::optional<int> size) const
{
    if (!typeOfCode(typeCode))
        return errors::badFieldType();
    if (Status s = checkNewName(name); !s)
        return s.error();
    FieldDefinition field {name, typeCode, std::nullopt};
    if (typeCode == TextCode && size) {
        if (*size < 0)
            return errors::invalidValue();
        field.size = size;
    }
    // Names are one in any letter case, as SQLite has them; the same rule on the server.
    for (const QString &existing : table.fields)
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return errors::fieldOnFile(existing.toStdString(), table.name.toStdString());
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
    if (!typeOfCode(field.typeCode))
        return errors::badFieldType();
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
        .arg(*quotedTable, *quotedField, columnType(field));
}

Status Database::appendField(const TableDefinition &table, const FieldDefinition &field)
{
    Result<QString> sql = addFieldStatement(table, field);
    if (!sql)
        return sql.error();
    QSqlQuery query(connection());
    if (!query.exec(*sql))
        return errorOf(query.lastError());
    return {};
}

Result<QString> Database::rowsQuery(const QString &table) const
{
    Result<QString> quoted = identifier(table, true);
    if (!quoted)
        return quoted.error();
    if (m_location.engine == DatabaseEngine::SQLite)
        return QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(*quoted);
    // A row's ctid changes when it is written; the primary key keeps the order.
    QSqlQuery key(connection());
    key.prepare(QStringLiteral(
        "SELECT a.attname FROM pg_catalog.pg_index i "
        "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey) "
        "WHERE i.indisprimary AND c.relname = ? AND n.nspname = current_schema() "
        "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
    key.addBindValue(table);
    QStringList order;
    if (key.exec())
        while (key.next())
            if (Result<QString> column = identifier(key.value(0).toString()))
                order << *column;
    if (order.isEmpty())
        order << QStringLiteral("ctid");
    return QStringLiteral("SELECT ctid::text, * FROM %1 ORDER BY %2")
        .arg(*quoted, order.join(QLatin1String(", ")));
}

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
    update.prepare(sqlite
            ? QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(*quotedTable, *quotedField)
            : QStringLiteral(
                "UPDATE %1 SET %2 = ? WHERE ctid = CAST(? AS tid) RETURNING ctid::text")
                  .arg(*quotedTable, *quotedField));
    update.addBindValue(value);
    update.addBindValue(key);
    if (!update.exec())
        return errorOf(update.lastError());
    if (sqlite)
        return key;
    if (!update.next())
        return errors::recordDeleted();
    return update.value(0);
}

Result<QSqlRecord> Database::insertDefaultRow(const QString &table)
{
    Result<QString> quoted = identifier(table, true);
    if (!quoted)
        return quoted.error();
    QSqlQuery insert(connection());
    if (m_location.engine == DatabaseEngine::PostgreSQL) {
        if (!insert.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING ctid::text, *")
                             .arg(*quoted))
            || !insert.next())
            return errorOf(insert.lastError());
        return insert.record();
    }
    if (!insert.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(*quoted)))
        return errorOf(insert.lastError());
    QSqlQuery select(connection());
    select.prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(*quoted));
    select.addBindValue(insert.lastInsertId());
    if (!select.exec() || !select.next())
        return errorOf(select.lastError());
    return select.record();
}

HostError Database::errorOf(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // SQLITE_BUSY and SQLITE_LOCKED; the server's lock_not_available.
    if (code == QLatin1String("5") || code == QLatin1String("6") || code == QLatin1String("55P03"))
        return errors::databaseLocked(text.toStdString());
    return errors::engineError(text.toStdString());
}

Status addNewField(const NewFieldRequest &request, const std::function<void()> &beforeAppend)
{
    Database db;
    if (Status s = db.open(request.databaseName); !s)
        return s;
    Result<TableDefinition> table = db.table(request.recordSource);
    if (!table)
        return table.error();
    Result<int> size = fieldSizeFromText(request.sizeText.toStdString());
    if (!size)
        return size.error();
    const int code = fieldTypeCode(request.typeText.toStdString());
    Result<FieldDefinition> field = db.makeField(*table, request.name, code,
        request.typeText == QLatin1String("dbText") ? std::optional<int>(*size) : std::nullopt);
    if (!field)
        return field.error();
    if (beforeAppend)
        beforeAppend();
    return db.appendField(*table, *field);
}

} // namespace morvane
