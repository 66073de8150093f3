#pragma once

// The example orders database on either engine, for tests that run the same
// cases on SQLite and on PostgreSQL. Header only: it needs Qt SQL, which the
// core test support does not link.

#include "qthost/database.h"
#include "support/testpostgres.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace morvane::testing {

inline const char *engineName(DatabaseEngine engine)
{
    return engine == DatabaseEngine::SQLite ? "SQLite" : "PostgreSQL";
}

// For INSTANTIATE_TEST_SUITE_P over both engines.
struct EngineNames
{
    std::string operator()(const ::testing::TestParamInfo<DatabaseEngine> &info) const
    {
        return engineName(info.param);
    }
};

class TestDatabase
{
public:
    // Makes a fresh database for `engine` from the SQL script `script` (the
    // examples' orders.sql by default). Fails the test, or skips it when
    // PostgreSQL is not installed; check `ready()` afterwards.
    void create(DatabaseEngine engine, const QString &script = QString())
    {
        m_engine = engine;
        QFile file(script.isEmpty() ? QStringLiteral(MORVANE_EXAMPLES "/orders.sql") : script);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const std::string sql = file.readAll().toStdString();
        if (engine == DatabaseEngine::SQLite) {
            ASSERT_TRUE(m_dir.isValid());
            m_name = m_dir.filePath(QStringLiteral("orders.db"));
            QString error;
            ASSERT_TRUE(exec(m_name, QString::fromStdString(sql), &error)) << error.toStdString();
            m_ready = true;
            return;
        }
        std::string why;
        bool skip = false;
        TestPostgres *server = TestPostgres::instance(&why, &skip);
        if (!server) {
            if (skip)
                GTEST_SKIP() << why;
            FAIL() << why;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            GTEST_SKIP() << "Qt's PostgreSQL driver is not installed (Debian package "
                            "libqt6sql6-psql, which scripts/deps.sh installs)";
        const std::string db = "morvane_" + std::to_string(++counter());
        ASSERT_TRUE(server->freshDatabase(db, &why)) << why;
        ASSERT_TRUE(server->runSql(db, sql, &why)) << why;
        m_name = QString::fromStdString(server->socketUrl(db));
        m_server = server;
        m_database = db;
        m_ready = true;
    }

    bool ready() const { return m_ready; }
    DatabaseEngine engine() const { return m_engine; }
    // What a data control's DatabaseName holds to reach it.
    const QString &name() const { return m_name; }
    TestPostgres *server() const { return m_server; }
    const std::string &serverDatabase() const { return m_database; }

    // The first value of a query, read past the library on a connection of its own.
    QVariant scalar(const QString &sql) const
    {
        QVariant out;
        Database db;
        if (!db.open(m_name))
            return out;
        QSqlQuery q(db.connection());
        if (q.exec(sql) && q.next())
            out = q.value(0);
        return out;
    }
    QStringList fields(const QString &table) const
    {
        Database db;
        if (!db.open(m_name))
            return {};
        Result<TableDefinition> t = db.table(table);
        return t ? t->fields : QStringList();
    }
    // Runs statements, separated by ";" at line ends, on a connection of its own.
    bool exec(const QString &sql, QString *error = nullptr) const
    {
        return exec(m_name, sql, error);
    }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    static bool exec(const QString &name, const QString &sql, QString *error)
    {
        const QString connection = QUuid::createUuid().toString();
        bool ok = true;
        {
            QSqlDatabase db;
            Result<DatabaseLocation> where = DatabaseLocation::parse(name);
            if (where && where->engine == DatabaseEngine::SQLite) {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(name);
                ok = db.open();
            }
            std::unique_ptr<Database> server;
            if (where && where->engine == DatabaseEngine::PostgreSQL) {
                server = std::make_unique<Database>();
                ok = bool(server->open(name));
                if (ok)
                    db = server->connection();
            }
            for (const QString &statement : sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
                if (!ok || statement.trimmed().isEmpty())
                    continue;
                QSqlQuery q(db);
                if (!q.exec(statement)) {
                    ok = false;
                    if (error)
                        *error = q.lastError().text();
                }
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    DatabaseEngine m_engine = DatabaseEngine::SQLite;
    QTemporaryDir m_dir;
    QString m_name;
    TestPostgres *m_server = nullptr;
    std::string m_database;
    bool m_ready = false;
};

} // namespace morvane::testing
