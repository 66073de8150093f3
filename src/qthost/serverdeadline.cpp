#include "qthost/serverdeadline.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sys/socket.h>

#include <atomic>

namespace morvane {

struct ServerDeadline::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> expired {false};
    std::atomic<bool> dropped {false};
};

ServerDeadline::ServerDeadline(PGconn *connection, std::chrono::milliseconds limit)
    : m_shared(std::make_shared<Shared>())
{
    if (!connection)
        return;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    const auto dropAt = deadline + limit / 2;
    // Made here, on the thread that uses the connection; PQcancel itself is
    // meant to be called from another thread.
    PGcancel *cancel = PQgetCancel(connection);
    const int socket = PQsocket(connection);
    m_watch = std::thread([shared = m_shared, cancel, socket, deadline, dropAt] {
        std::unique_lock lock(shared->mutex);
        if (!shared->wake.wait_until(lock, deadline, [&] { return shared->done; })) {
            shared->expired = true;
            if (cancel) {
                // A server that stopped answering may never take the request:
                // it is sent from a thread of its own, left to end when it can.
                std::thread([cancel] {
                    char why[256];
                    PQcancel(cancel, why, sizeof why);
                    PQfreeCancel(cancel);
                }).detach();
            }
            if (!shared->wake.wait_until(lock, dropAt, [&] { return shared->done; })
                && socket >= 0) {
                shared->dropped = true;
                ::shutdown(socket, SHUT_RDWR);
            }
            return;
        }
        lock.unlock();
        if (cancel)
            PQfreeCancel(cancel);
    });
}

ServerDeadline::~ServerDeadline()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->done = true;
    }
    m_shared->wake.notify_all();
    if (m_watch.joinable())
        m_watch.join();
}

bool ServerDeadline::expired() const
{
    return m_shared->expired;
}

bool ServerDeadline::dropped() const
{
    return m_shared->dropped;
}

PGconn *postgresConnection(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver declares the handle by libpq's struct name.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0
            && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace morvane
