#include "designer/databaselists.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace morvane {

namespace {

constexpr int CannotOpen = 3024;
constexpr int NoSuchItem = 3265;

// A private read-only connection that is removed when the scope ends, so
// that a file name is never reused across calls or shared with the host.
class ReadOnlyDatabase
{
public:
    explicit ReadOnlyDatabase(const QString &file)
        : m_name(QStringLiteral("morvane-designer-") + QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // SQLite opens anything lazily; a file that is missing or holds no
        // database shows up only when it is read.
        m_open = QFileInfo(file).isFile() && db.open()
            && QSqlQuery(QStringLiteral("SELECT count(*) FROM sqlite_master"), db).next();
    }
    ~ReadOnlyDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

HostError cannotOpen(const QString &file)
{
    return HostError(CannotOpen, "Couldn't find file '" + file.toStdString() + "'.");
}

} // namespace

Result<QStringList> databaseTables(const QString &databaseFile)
{
    ReadOnlyDatabase source(databaseFile);
    if (!source.isOpen())
        return cannotOpen(databaseFile);
    QStringList names;
    QSqlQuery query(source.db());
    query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

Result<QStringList> databaseFields(const QString &databaseFile, const QString &table)
{
    ReadOnlyDatabase source(databaseFile);
    if (!source.isOpen())
        return cannotOpen(databaseFile);
    // The table name travels as a bound value, never as SQL text.
    QSqlQuery query(source.db());
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(table);
    QStringList names;
    if (query.exec())
        while (query.next())
            names << query.value(0).toString();
    if (names.isEmpty())
        return HostError(NoSuchItem, "Item not found in this collection.");
    return names;
}

} // namespace morvane
