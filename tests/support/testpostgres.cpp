/*
 * Runs a private PostgreSQL server for a test process, from a cluster that initdb makes once and
 * later processes copy. The first request for the instance finds the installed programs, makes or
 * reuses that template, copies it into a new folder and starts the server there on a Unix socket
 * and a loopback port. Every external program goes through one fork-and-exec helper, which
 * switches to the `postgres` user under root, so folders the server writes to must be handed to
 * that user first. Stop, restart, pause and resume act on this same folder and port, and the
 * destructor removes the folder.
 */
#include "testpostgres.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace morvane::testing {

namespace {

// The newest installed server's programs (Debian keeps them per major version).
std::string findBinDir()
{
    std::vector<fs::path> found;
    std::error_code ec;
    // With an error code, a missing folder gives an empty loop instead of an exception, and the
    // empty result then means "not installed".
    for (const auto &entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb")
            && fs::exists(entry.path() / "bin" / "pg_ctl"))
            found.push_back(entry.path() / "bin");
    if (found.empty())
        return {};
    // Versions compare as numbers: as text "9" would sort after "16" and be taken for the newest.
    std::sort(found.begin(), found.end(), [](const fs::path &a, const fs::path &b) {
        return std::atoi(a.parent_path().filename().c_str())
            < std::atoi(b.parent_path().filename().c_str());
    });
    return found.back().string();
}

bool isRoot()
{
    return geteuid() == 0;
}

// Runs a program, as `postgres` when we are root, its output into `log`.
int run(
    std::vector<std::string> args, const std::string &log, const std::vector<std::string> &env = {})
{
    // Both prefixes go in at the front, the user switch first, so the final order is env, its
    // assignments, runuser, then the program.
    if (isRoot())
        args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    if (!env.empty()) {
        args.insert(args.begin(), env.begin(), env.end());
        args.insert(args.begin(), "env");
    }
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // The log is opened before runuser changes the user, so `postgres` needs no right to write
        // it. Appending lets several runs share one log.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // execvp returns only when it fails. _exit then ends the child without running the exit
        // handlers and stream flushes inherited from the test process.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated. A program killed by a signal has no exit
    // code and gives -1, which callers treat as any other failure.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The last 1500 bytes at most, enough for an error message; a file that cannot be read gives an
// empty text.
std::string tail(const std::string &file)
{
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

// Where the server's folders go: /tmp when the server runs as another user,
// who could not reach into a private TMPDIR; and socket paths must stay short.
fs::path serverTemp()
{
    std::error_code ec;
    if (isRoot() && fs::is_directory("/tmp", ec))
        return "/tmp";
    return fs::temp_directory_path();
}

// Hands a path to `postgres` when we are root, so the server can write there.
void giveToServer(const fs::path &path)
{
    if (!isRoot())
        return;
    if (const passwd *pw = getpwnam("postgres"))
        (void)chown(path.c_str(), pw->pw_uid, pw->pw_gid);
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose; 0 means
// failure. The port is free again after the close, so another process can take it before the
// server does, which is why start() tries more than once.
int freePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(s);
    return port;
}

// initdb is slow, so a cluster made once is copied for every test process.
// The copy is kept beside the temporary folders, made under a lock and renamed
// into place whole.
bool ensureTemplate(const std::string &binDir, fs::path *cluster, std::string *why)
{
    const fs::path base = serverTemp();
    const std::string version = fs::path(binDir).parent_path().filename().string();
    // The name holds the major version, since a server cannot open another version's cluster, and
    // the user id, since the data folder is private to its owner. Version 16 under root gives
    // "morvane-pg-template-16-0".
    const fs::path done
        = base / ("morvane-pg-template-" + version + "-" + std::to_string(geteuid()));
    *cluster = done / "data";
    // This look needs no lock, because the rename below makes the folder appear only when
    // complete.
    if (fs::exists(*cluster / "PG_VERSION"))
        return true;
    const std::string lockFile = done.string() + ".lock";
    const int lock = open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        *why = "cannot lock " + lockFile;
        return false;
    }
    // Another process may have finished the template while this one waited for the lock.
    bool ok = fs::exists(*cluster / "PG_VERSION");
    if (!ok) {
        std::error_code ec;
        const fs::path work = done.string() + ".work";
        // initdb refuses a folder that is not empty, so what an interrupted run left must go
        // first.
        fs::remove_all(work, ec);
        fs::create_directories(work);
        giveToServer(work);
        const std::string pwfile = (work / "pw").string();
        std::ofstream(pwfile) << TestPostgres::Password << "\n";
        giveToServer(pwfile);
        const std::string log = (work / "initdb.log").string();
        const int rc
            = run({binDir + "/initdb", "-D", (work / "data").string(), "-U", TestPostgres::User,
                      "--pwfile=" + pwfile, "--auth-local=trust", "--auth-host=scram-sha-256", "-E",
                      "UTF8", "--locale=C.UTF-8", "--no-sync"},
                log);
        if (rc != 0) {
            *why = "initdb failed (" + std::to_string(rc) + "):\n" + tail(log);
        } else {
            // The password file goes before the rename, so that no copy of the template carries
            // it. The rename sets `ec` anew, so only its own result counts.
            fs::remove(pwfile, ec);
            fs::rename(work, done, ec);
            ok = !ec;
            if (!ok)
                *why = "cannot rename the cluster: " + ec.message();
        }
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ok;
}

} // namespace

// Tries once per process and remembers the outcome, so after a failure later calls get the same
// message without another slow start. `why` and `skip` are written only when null is returned, and
// `skip` is true only when no server is installed.
TestPostgres *TestPostgres::instance(std::string *why, bool *skip)
{
    static std::unique_ptr<TestPostgres> server;
    static std::string failure;
    static bool notInstalled = false;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto s = std::unique_ptr<TestPostgres>(new TestPostgres());
        s->m_binDir = findBinDir();
        if (s->m_binDir.empty()) {
            notInstalled = true;
            failure = "PostgreSQL is not installed (Debian package postgresql, which "
                      "scripts/deps.sh installs): no /usr/lib/postgresql/*/bin/initdb";
        } else if (isRoot() && !getpwnam("postgres")) {
            failure = "running as root, but there is no user `postgres` to run the server as";
        } else if (s->start(&failure)) {
            server = std::move(s);
        }
    }
    if (!server) {
        *why = failure;
        *skip = notInstalled;
    }
    return server.get();
}

bool TestPostgres::start(std::string *why)
{
    fs::path cluster;
    if (!ensureTemplate(m_binDir, &cluster, why))
        return false;
    std::string pattern = (serverTemp() / "morvane-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *why = "mkdtemp failed";
        return false;
    }
    // Set as soon as the folder exists, so that the destructor removes it even if a later step
    // fails.
    m_root = pattern;
    m_socketDir = m_root;
    giveToServer(m_root);
    const std::string data = m_root + "/data";
    const std::string log = m_root + "/setup.log";
    const std::string serverLog = m_root + "/server.log"; // the server's own, written by it
    // cp -a keeps the owner and the 0700 mode the server insists on.
    if (run({"cp", "-a", cluster.string(), data}, log) != 0) {
        *why = "cannot copy the cluster:\n" + tail(log);
        return false;
    }
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freePort();
        m_running = runServer(log);
    }
    if (!m_running)
        *why = "the server did not start:\n" + tail(log) + tail(serverLog);
    return m_running;
}

// Durability is switched off because the data lives no longer than the tests. pg_ctl waits up to
// 60 seconds for the server to be ready, so true means it accepts connections.
bool TestPostgres::runServer(const std::string &log)
{
    const std::string options = "-k " + m_socketDir + " -p " + std::to_string(m_port)
        + " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
          " -c full_page_writes=off -c max_connections=100";
    return run({m_binDir + "/pg_ctl", "-D", m_root + "/data", "-o", options, "-l",
                   m_root + "/server.log", "-w", "-t", "60", "start"},
               log)
        == 0;
}

// An immediate stop writes no checkpoint, so the next start goes through crash recovery. If pg_ctl
// fails, the server still counts as running.
bool TestPostgres::stop()
{
    if (!m_running)
        return true;
    m_running = run({m_binDir + "/pg_ctl", "-D", m_root + "/data", "-m", "immediate", "-w", "stop"},
                    m_root + "/setup.log")
        != 0;
    return !m_running;
}

// Keeps the port and the socket folder, so URLs given out earlier work again. A running server is
// left alone.
bool TestPostgres::restart()
{
    if (!m_running)
        m_running = runServer(m_root + "/setup.log");
    return m_running;
}

bool TestPostgres::signalAll(int signal) const
{
    // The postmaster's pid is the first line of its pid file; its children
    // are the processes whose parent it is.
    std::ifstream pidFile(m_root + "/data/postmaster.pid");
    pid_t postmaster = 0;
    if (!(pidFile >> postmaster) || postmaster <= 0)
        return false;
    std::vector<pid_t> pids {postmaster};
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the command may hold spaces and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // Reading starts after the last ")": from "812 (a) b) S 800" it takes state "S" and parent
        // 800.
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == postmaster)
            pids.push_back(pid_t(std::stoi(name)));
    }
    // A backend that ended since the look (a psql session's) is no failure.
    bool ok = true;
    // `&& ok` stands last so that every process gets its signal even after one has failed.
    for (pid_t pid : pids)
        ok = (::kill(pid, signal) == 0 || (errno == ESRCH && pid != postmaster)) && ok;
    return ok;
}

// The stopped processes keep their sockets open, so clients wait for an answer instead of seeing a
// closed connection.
bool TestPostgres::pause()
{
    return m_running && signalAll(SIGSTOP);
}

bool TestPostgres::resume()
{
    return m_running && signalAll(SIGCONT);
}

TestPostgres::~TestPostgres()
{
    if (m_running)
        run({m_binDir + "/pg_ctl", "-D", m_root + "/data", "-m", "immediate", "-w", "stop"},
            "/dev/null");
    std::error_code ec;
    if (!m_root.empty())
        fs::remove_all(m_root, ec);
}

// A slash in the host part would end it, so "/tmp/x" is written "%2Ftmp%2Fx". No password is
// needed, as the cluster trusts local sockets.
std::string TestPostgres::socketUrl(const std::string &database) const
{
    std::string host;
    for (char c : m_socketDir)
        host += c == '/' ? std::string("%2F") : std::string(1, c);
    return std::string("postgresql://") + User + "@" + host + ":" + std::to_string(m_port) + "/"
        + database;
}

// TCP connections must give the password, which this URL leaves out.
std::string TestPostgres::tcpUrl(const std::string &database) const
{
    return std::string("postgresql://") + User + "@127.0.0.1:" + std::to_string(m_port) + "/"
        + database;
}

bool TestPostgres::runSql(
    const std::string &database, const std::string &sql, std::string *error) const
{
    const std::string log = m_root + "/psql-" + std::to_string(getpid()) + ".log";
    std::error_code ec;
    // run() appends, so the old log is removed to leave only this call's messages in `error`,
    // which may be null.
    fs::remove(log, ec);
    const int rc = run({m_binDir + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", m_socketDir,
                           "-p", std::to_string(m_port), "-U", User, "-d", database, "-c", sql},
        log);
    if (rc != 0 && error)
        *error = tail(log);
    return rc == 0;
}

// Two calls, because psql sends one -c string as a single transaction and neither statement may
// run inside one. FORCE ends sessions still connected to the old database.
bool TestPostgres::freshDatabase(const std::string &name, std::string *error) const
{
    return runSql("postgres", "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)", error)
        && runSql("postgres", "CREATE DATABASE \"" + name + "\"", error);
}

} // namespace morvane::testing
