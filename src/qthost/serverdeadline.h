#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QSqlDatabase;
typedef struct pg_conn PGconn;

namespace morvane {

// Holds one step of work on a PostgreSQL connection (a statement, the records
// one move needs) to a deadline the client keeps itself: server-side timeouts
// do not fire on a server that stopped answering. At the deadline a cancel
// request goes to the server; when the step has still not come back after
// half the time again, the connection is dropped (its socket shut down), so
// that the call waiting on it returns with an error. A connection dropped
// that way is of no further use.
class ServerDeadline
{
public:
    ServerDeadline(PGconn *connection, std::chrono::milliseconds limit);
    ~ServerDeadline(); // the step came back: nothing more happens
    ServerDeadline(const ServerDeadline &) = delete;
    ServerDeadline &operator=(const ServerDeadline &) = delete;

    // Whether the deadline passed before the step came back.
    bool expired() const;
    // Whether the connection was dropped.
    bool dropped() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_watch;
};

// The connection under a QPSQL database's driver handle, or null.
PGconn *postgresConnection(const QSqlDatabase &db);

} // namespace morvane
