#pragma once

#include "hostmodel/errorcatalogue.h"
#include "store/filesstore.h"
#include "store/layoutstore.h"

#include <QSqlQuery>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
class QSqlError;
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace morvane {

class ServerDeadline;

// Layouts kept on the application's PostgreSQL server, so that every desk
// reads and saves the same ones. Each document is one row of
// morvane_layouts, keyed by application, base name, kind, layer and owner,
// with a version number, the file's bytes exactly as the files store would
// write them (bytea: the file encoding is not UTF-8), who saved it (the
// database user) and when; every saved version of a layout and of the
// master password's hash is kept in morvane_layout_history. A checked write
// is a transaction that locks the row and compares its version.
//
// The defaults stay this desk's own files (another desk's fonts and screen
// would pin wrong sizes). Every wait on the server is bounded by the query
// time limit; a server that does not answer in time is unreachable: reads
// then come from a local cache of the last versions read, and a layout save
// is kept as a pending file, sent again (checked against the version it
// started from) on the next call that reaches the server.
class PostgresStore : public LayoutStore
{
public:
    struct Options
    {
        std::string connection; // postgresql://user@host:port/dbname
        std::string application; // empty: settings().application, else Qt's application name
        std::filesystem::path cacheDirectory; // empty: the user's configuration folder's cache
        std::filesystem::path localDirectory; // the defaults' folder; empty: the current one
    };

    // Checks the connection text; connects on first use, so that a server
    // that is down does not stop the application from starting.
    static Result<std::unique_ptr<PostgresStore>> open(Options options);
    ~PostgresStore() override;

    std::string_view storeName() const override { return "postgresql"; }
    std::string where(const StoreKey &key) const override;
    Result<StoredDocument> read(const StoreKey &key) override;
    Status checkReadable(const StoreKey &key) override;
    Result<std::string> write(const StoreKey &key, std::string_view bytes,
        const BaseVersion &base = BaseVersion::any()) override;
    Status remove(const StoreKey &key, const BaseVersion &base = BaseVersion::any()) override;
    Result<std::vector<StoreEntry>> list() override;
    Result<std::vector<StoredDocument>> history(const StoreKey &key) override;
    Result<StoreLock> lock(const StoreKey &key) override;

    // Sends the saves kept while the server was unreachable; those that meet
    // a newer version stay pending. Gives how many are still pending.
    Result<int> retryPending();
    // The pending saves' files.
    std::vector<std::filesystem::path> pendingFiles() const;
    // What the user should hear once (the server unreachable, a pending save
    // that met a newer version); empty when there is nothing new.
    std::string takeNotice() override;
    // Whether the last call reached the server.
    bool online() const { return m_online; }
    // The application whose rows this store reads and writes.
    const std::string &application() const { return m_application; }

    // The SQL that makes the tables, their row-level security and the
    // history, as the store runs it when they are missing.
    static QString schemaSql();

private:
    // Closes the connection; a store whose application object went is closed
    // then (see closeOpenStores), while Qt SQL can still close it.
    void closeConnection();
    static void closeOpenStores();
    PostgresStore(Options options, QString user, QString host, int port, QString database);
    Result<QSqlDatabase> connection();
    // The error of a step the server refused, or, for a server that did not
    // answer (`reachable` false), the connection closed and the server out of
    // reach.
    HostError serverError(errors::StoreStep step, const QString &serverText, bool reachable);
    HostError serverError(errors::StoreStep step, const QSqlError &error);
    Status ensureSchema(QSqlDatabase &db);
    // Runs `step` on the connection held to the time limit: when the server
    // did not answer in time, its failure is the server out of reach.
    template <typename T> T limited(const std::function<T()> &step);
    // Runs one read on the server with the values `bind` adds.
    Result<QSqlQuery *> select(
        const QString &sql, const std::function<void(QSqlQuery &)> &bind, errors::StoreStep step);
    // Runs the statement `name` (prepared from `sql` once per connection)
    // straight through libpq with text parameters (null where absent) and
    // binary results, every wait bounded by the time limit: one round trip.
    using ServerRows = std::unique_ptr<PGresult, void (*)(PGresult *)>;
    Result<ServerRows> runPrepared(const char *name, const QString &sql,
        const std::vector<const std::string *> &values, errors::StoreStep step);
    std::string ownerOf(const StoreKey &key) const;
    std::filesystem::path cacheFile(const StoreKey &key, std::string_view suffix) const;
    // Keeps a read document in this desk's cache; `stamp` is the server's
    // exact time of its save, which with its version names its bytes.
    void cache(const StoreKey &key, const StoredDocument &doc, const std::string &stamp = {});
    const std::string &knownMeta(const StoreKey &key);
    Result<StoredDocument> cached(const StoreKey &key);
    Result<std::string> keepPending(
        const StoreKey &key, std::string_view bytes, const BaseVersion &base, const HostError &why);
    Result<std::string> writeOnServer(
        QSqlDatabase &db, const StoreKey &key, std::string_view bytes, const BaseVersion &base);
    void notice(std::string text);

    Options m_options;
    std::string m_application;
    QString m_user, m_host, m_database;
    int m_port = -1;
    QString m_connectionName;
    bool m_connected = false;
    bool m_online = true;
    bool m_schemaReady = false;
    bool m_toldOffline = false;
    bool m_retrying = false;
    bool m_closed = false;
    std::string m_notice;
    std::map<std::string, std::string> m_cachedMeta; // what each cache file holds
    std::map<std::string, std::string> m_heldBytes; // and its bytes, once read (small ones)
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared; // by their SQL
    std::set<std::string> m_serverPrepared; // runPrepared's statements on this connection
    const ServerDeadline *m_step = nullptr; // the limit of the step under way
    FilesStore m_local; // this desk's defaults
};

} // namespace morvane
