#pragma once

#include <memory>
#include <string>

namespace morvane::testing {

// A throwaway PostgreSQL server for the tests of one process: a cluster made
// by initdb in a temporary folder, run as the unprivileged `postgres` user
// when the tests run as root, listening on a private socket directory and on
// a free port of 127.0.0.1, stopped and removed when the process ends.
// Local connections need no password; TCP ones need Password (scram).
class TestPostgres
{
public:
    static constexpr const char *User = "postgres";
    static constexpr const char *Password = "morvane-test";

    // The process's server, started on first use. Null with `why` set when it
    // cannot run: `skip` tells that PostgreSQL is not installed (the only case
    // a test may skip on); otherwise it failed to start.
    static TestPostgres *instance(std::string *why, bool *skip);

    ~TestPostgres();
    TestPostgres(const TestPostgres &) = delete;
    TestPostgres &operator=(const TestPostgres &) = delete;

    const std::string &socketDir() const { return m_socketDir; }
    int port() const { return m_port; }
    // "postgresql://postgres@%2F...:port/name" through the socket directory.
    std::string socketUrl(const std::string &database) const;
    // "postgresql://postgres@127.0.0.1:port/name": needs the password.
    std::string tcpUrl(const std::string &database) const;

    // Runs SQL through psql on `database`; false with `error` set when it fails.
    bool runSql(const std::string &database, const std::string &sql, std::string *error) const;
    // Drops and creates a database of that name; false with `error` set when it cannot.
    bool freshDatabase(const std::string &name, std::string *error) const;

    // Stops the server at once, as a crash or a pulled cable would, and
    // starts it again on the same port and data; true when done.
    bool stop();
    bool restart();
    // Pauses the postmaster and every process of the server (SIGSTOP), as a
    // machine that hangs would, and lets them go on again (SIGCONT); true
    // when each process was signalled.
    bool pause();
    bool resume();

private:
    TestPostgres() = default;
    bool start(std::string *why);
    bool runServer(const std::string &log);
    bool signalAll(int signal) const;

    std::string m_binDir;
    std::string m_root;
    std::string m_socketDir;
    int m_port = 0;
    bool m_running = false;
};

} // namespace morvane::testing
