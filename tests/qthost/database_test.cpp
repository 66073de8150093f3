#include "qthost/database.h"

#include "settings/settings.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace morvane;
using morvane::testing::TestDatabase;

namespace {

class DatabaseTest : public ::testing::TestWithParam<DatabaseEngine>
{
protected:
    void SetUp() override
    {
        data.create(GetParam());
        if (!data.ready())
            GTEST_SKIP();
    }
    bool sqlite() const { return GetParam() == DatabaseEngine::SQLite; }

    TestDatabase data;
};

// What the designer passes when the user clicks Apply, and what must follow.
struct FieldCase
{
    const char *row;
    QString name;
    const char *type;
    const char *size = "";
    const char *source = "Orders";
    int sqliteError = 0; // 0: the field is added exactly as named
    int serverError = 0;
};

const FieldCase kFieldCases[] = {
    {"Date", "Shipped", "dbDate"},
    {"TextOfASize", "Phone", "dbText", "20"},
    {"TextWithoutSize", "Email", "dbText", ""},
    {"Memo", "Remarks", "dbMemo"},
    {"Boolean", "Paid", "dbBoolean"},
    {"Integer", "Boxes", "dbInteger"},
    {"Long", "Weight", "dbLong", "20"}, // the size box is ignored for other types
    {"Currency", "Price", "dbCurrency"},
    {"Single", "Ratio", "dbSingle"},
    {"Double", "Distance", "dbDouble"},
    {"Byte", "Priority", "dbByte"},
    {"LongBinary", "Photo", "dbLongBinary"},
    {"SizeBeyond16Bits", "Fax", "dbText", "32768", "Orders", 6, 6},
    // Step 3 converts the size whatever the type, as the designer always did.
    {"SizeBeyond16BitsOtherType", "Fax", "dbLong", "40000", "Orders", 6, 6},
    {"NegativeSize", "Fax", "dbText", "-3", "Orders", 380, 380},
    {"TypeInOtherCase", "Fax", "dbtext", "10", "Orders", 3259, 3259},
    {"TypeEmpty", "Fax", "", "", "Orders", 3259, 3259},
    {"NameOnFileInOtherCase", "customer", "dbText", "", "Orders", 3191, 3191},
    {"TableInOtherCase", "Fax", "dbText", "", "orders"},
    {"QuoteInName", "O\"Brien", "dbText"},
    {"ApostropheInName", "O'Brien", "dbText"},
    {"SemicolonInName", "a;b", "dbText"},
    {"KeywordAsName", "select", "dbText"},
    {"BlankInName", "First Name", "dbText"},
    {"NonAsciiName", QString::fromUtf8("Straße"), "dbText"},
    {"StatementAsName", "\"; DROP TABLE \"Orders\"; --", "dbText"},
    // Quotes at both ends are part of the name, not quoting.
    {"QuotedName", "\"Fax\"", "dbText"},
    {"LeadingBlank", " Fax", "dbText", "", "Orders", 3125, 3125},
    {"DotInName", "a.b", "dbText", "", "Orders", 3125, 3125},
    {"BracketInName", "x]", "dbText", "", "Orders", 3125, 3125},
    {"ControlCharacterInName", "a\nb", "dbText", "", "Orders", 3125, 3125},
    {"EmptyName", "", "dbText", "", "Orders", 3125, 3125},
    {"NameOf65Characters", QString(65, u'x'), "dbText", "", "Orders", 3125, 3125},
    // 40 letters of two bytes each: more than the server keeps of a name.
    {"NameOver63Bytes", QString(40, QChar(0xdf)), "dbText", "", "Orders", 0, 3125},
    {"MissingTable", "Fax", "dbText", "", "Nope", 3265, 3265},
    {"SelectRecordSource", "Fax", "dbText", "", "SELECT * FROM Orders", 3265, 3265},
};

} // namespace

TEST_P(DatabaseTest, NewFieldCases)
{
    for (const FieldCase &c : kFieldCases) {
        SCOPED_TRACE(c.row);
        const QStringList before = data.fields("Orders");
        ASSERT_EQ(before.size(), 7);
        NewFieldRequest request {data.name(), c.source, c.type, c.name, c.size};
        bool appending = false;
        Status s = addNewField(request, [&] { appending = true; });
        const int expected = sqlite() ? c.sqliteError : c.serverError;
        if (expected == 0) {
            ASSERT_TRUE(s) << s.error().number() << " " << s.error().description();
            EXPECT_TRUE(appending);
            EXPECT_EQ(data.fields("Orders"), QStringList(before) << c.name);
            // Put back as it was, so that every row starts from the example table.
            Database db;
            ASSERT_TRUE(db.open(data.name()));
            QSqlQuery drop(db.connection());
            ASSERT_TRUE(drop.exec(
                QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                    .arg(*db.identifier(db.table("Orders")->name, true), *db.identifier(c.name))))
                << drop.lastError().text().toStdString();
        } else {
            ASSERT_FALSE(s);
            EXPECT_EQ(s.error().number(), expected) << s.error().description();
            EXPECT_FALSE(appending);
            EXPECT_EQ(data.fields("Orders"), before);
        }
        EXPECT_EQ(data.scalar("SELECT count(*) FROM Orders").toInt(), 3);
    }
}

TEST_P(DatabaseTest, RefusalsSayWhy)
{
    auto failure = [&](const NewFieldRequest &request) {
        Status s = addNewField(request);
        return s ? std::string("added") : std::string(s.error().description());
    };
    EXPECT_EQ(failure({data.name(), "Orders", "dbText", "Customer", ""}),
        sqlite() ? "Field 'Customer' is already on file in table 'Orders'."
                 : "Field 'customer' is already on file in table 'orders'.");
    EXPECT_EQ(failure({data.name(), "Orders", "dbFloat", "Fax", ""}), "Invalid field data type.");
    EXPECT_EQ(failure({data.name(), "Orders", "dbText", "Fax", "99999"}), "Overflow");
    EXPECT_EQ(
        failure({data.name(), "Nope", "dbText", "Fax", ""}), "Item not found in this collection.");
    EXPECT_EQ(failure({data.name(), "SELECT * FROM Orders", "dbText", "Fax", ""}),
        "The record source is a SELECT statement, not a table: a new field needs a table.");
    EXPECT_EQ(failure({data.name(), "Orders", "dbText", "a.b", ""}),
        "'a.b' is not a name the database can take: a name is not empty, at most 64 "
        "characters long, does not start with a blank and holds no control character and "
        "none of . ! ` [ ]");
}

TEST_P(DatabaseTest, EachTypeHoldsItsValues)
{
    for (const FieldType &type : fieldTypes()) {
        SCOPED_TRACE(type.entry);
        Status s = addNewField({data.name(), "Orders", type.entry,
            QStringLiteral("F%1").arg(type.code), QStringLiteral("5")});
        ASSERT_TRUE(s) << s.error().description();
    }
    Database db;
    ASSERT_TRUE(db.open(data.name()));
    QSqlQuery insert(db.connection());
    // F10: text of size 5, F5: currency, F2: byte, F1: boolean, F8: date, F11: binary.
    ASSERT_TRUE(insert.prepare(
        "INSERT INTO Orders (Customer, \"F10\", \"F12\", \"F1\", \"F3\", \"F4\", \"F5\", "
        "\"F6\", \"F7\", \"F2\", \"F11\", \"F8\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QVariantList values {"Edsger", "12345", QString(5000, u'm'), true, 32000, 2000000000,
        QStringLiteral("12345678.1234"), 1.5, 2.25, 255, QByteArray("\0\1\2", 3),
        QDateTime(QDate(2024, 2, 29), QTime(13, 45))};
    for (const QVariant &v : values)
        insert.addBindValue(v);
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    QSqlQuery read(db.connection());
    ASSERT_TRUE(read.exec("SELECT \"F10\", \"F12\", \"F1\", \"F3\", \"F4\", \"F5\", \"F6\", "
                          "\"F7\", \"F2\", \"F11\", \"F8\" FROM Orders "
                          "WHERE Customer = 'Edsger'"));
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toString(), "12345");
    EXPECT_EQ(read.value(1).toString().size(), 5000);
    EXPECT_TRUE(read.value(2).toBool());
    EXPECT_EQ(read.value(3).toInt(), 32000);
    EXPECT_EQ(read.value(4).toInt(), 2000000000);
    EXPECT_EQ(read.value(5).toString(), "12345678.1234");
    EXPECT_EQ(read.value(6).toDouble(), 1.5);
    EXPECT_EQ(read.value(7).toDouble(), 2.25);
    EXPECT_EQ(read.value(8).toInt(), 255);
    EXPECT_EQ(read.value(9).toByteArray(), QByteArray("\0\1\2", 3));
    EXPECT_EQ(read.value(10).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45)));

    // What the size and the byte range keep out.
    for (const char *sql : {"UPDATE Orders SET \"F10\" = '123456'",
             "UPDATE Orders SET \"F2\" = 256", "UPDATE Orders SET \"F2\" = -1"}) {
        SCOPED_TRACE(sql);
        QSqlQuery refused(db.connection());
        EXPECT_FALSE(refused.exec(sql));
    }
}

TEST_P(DatabaseTest, ListsTablesAndFieldsInOrder)
{
    ASSERT_TRUE(
        data.exec("CREATE TABLE Zebra (b INTEGER, a INTEGER);\nCREATE TABLE Apple (c INTEGER)"));
    Database db;
    ASSERT_TRUE(db.open(data.name(), Database::Access::ReadOnly));
    const QStringList expected = sqlite() ? QStringList {"Orders", "Zebra", "Apple"}
                                          : QStringList {"orders", "zebra", "apple"};
    EXPECT_EQ(*db.tables(), expected);
    EXPECT_EQ(*db.fields(expected[1]), (QStringList {"b", "a"}));
    Result<QStringList> none = db.fields("Nope");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().number(), 3265);
}

TEST_P(DatabaseTest, MissingDatabaseIsAnErrorAndIsNotCreated)
{
    QTemporaryDir dir;
    const QString missing = sqlite() ? dir.filePath("missing.db")
                                     : QString::fromStdString(data.server()->socketUrl("missing"));
    Status s = addNewField({missing, "Orders", "dbText", "Fax", ""});
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().number(), sqlite() ? 3024 : 3151);
    if (sqlite()) {
        EXPECT_EQ(s.error().description(), "Couldn't find file '" + missing.toStdString() + "'.");
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest,
    ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
    morvane::testing::EngineNames());

// The connection text of a server database, as a layout file keeps it.
TEST(DatabaseLocation, ConnectionTexts)
{
    struct Row
    {
        const char *text;
        DatabaseEngine engine;
        const char *user, *host;
        int port;
        const char *name;
    };
    const Row rows[] = {
        {"orders.db", DatabaseEngine::SQLite, "", "", -1, ""},
        {"postgresql://ann@db.example:5433/orders", DatabaseEngine::PostgreSQL, "ann", "db.example",
            5433, "orders"},
        {"postgres://db.example/orders", DatabaseEngine::PostgreSQL, "", "db.example", -1,
            "orders"},
        {"postgresql:///orders", DatabaseEngine::PostgreSQL, "", "", -1, "orders"},
        {"postgresql://ann@%2Fvar%2Frun%2Fpostgresql:5432/my%20db", DatabaseEngine::PostgreSQL,
            "ann", "/var/run/postgresql", 5432, "my db"},
        {"postgresql://ann@[::1]:5432/orders", DatabaseEngine::PostgreSQL, "ann", "::1", 5432,
            "orders"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        Result<DatabaseLocation> where = DatabaseLocation::parse(r.text);
        ASSERT_TRUE(where);
        EXPECT_EQ(where->engine, r.engine);
        EXPECT_EQ(where->user, r.user);
        EXPECT_EQ(where->host, r.host);
        EXPECT_EQ(where->port, r.port);
        EXPECT_EQ(where->name, r.name);
    }
    const std::pair<const char *, const char *> refused[] = {
        {"postgresql://ann:secret@db.example/orders",
            "A password does not belong in the connection text: set PGPASSWORD or use "
            "~/.pgpass."},
        {"postgresql://db.example",
            "The connection text names no database: give it as "
            "postgresql://user@host:port/dbname."},
        {"postgresql://db.example:99999/orders",
            "The connection text's port is no number from 1 to 65535."},
        {"postgresql://db.example/orders?sslmode=disable",
            "The connection text takes no options after '?'."},
    };
    for (const auto &[text, why] : refused) {
        SCOPED_TRACE(text);
        Result<DatabaseLocation> where = DatabaseLocation::parse(text);
        ASSERT_FALSE(where);
        EXPECT_EQ(where.error().number(), 3151);
        EXPECT_EQ(where.error().description(), why);
    }
}

// Sets PGPASSWORD and the listed servers for one test.
class PasswordEnvironment
{
public:
    explicit PasswordEnvironment(const char *password)
        : m_saved(qgetenv("PGPASSWORD"))
        , m_hosts(settings().databaseHosts)
    {
        if (password)
            qputenv("PGPASSWORD", password);
        else
            qunsetenv("PGPASSWORD");
    }
    ~PasswordEnvironment()
    {
        settings().databaseHosts = m_hosts;
        if (m_saved.isNull())
            qunsetenv("PGPASSWORD");
        else
            qputenv("PGPASSWORD", m_saved);
    }

private:
    QByteArray m_saved;
    std::string m_hosts;
};

// PGPASSWORD goes only to a server the application allows: one of its own
// connection texts, or one of MORVANE_DB_HOSTS (settings().databaseHosts).
TEST(DatabaseServer, PasswordComesFromThePgpasswordVariable)
{
    TestDatabase data;
    data.create(DatabaseEngine::PostgreSQL);
    if (!data.ready())
        GTEST_SKIP();
    const QString tcp = QString::fromStdString(data.server()->tcpUrl(data.serverDatabase()));
    const std::string port = std::to_string(data.server()->port());
    {
        PasswordEnvironment env(nullptr);
        settings().databaseHosts = "127.0.0.1:" + port;
        Database without;
        Status refused = without.open(tcp);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().number(), 3151);
        EXPECT_NE(refused.error().description().find("password"), std::string_view::npos)
            << refused.error().description();
    }
    const struct
    {
        const char *name;
        std::string hosts;
        bool allowed;
    } rows[] = {
        {"not allowed", "", false},
        {"another port on the same host", "127.0.0.1:" + std::to_string(data.server()->port() + 1),
            false},
        {"the host at the default port", "127.0.0.1", false},
        {"another name of the host", "localhost:" + port, false},
        {"listed", "db.example.org, 127.0.0.1:" + port, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PasswordEnvironment env(morvane::testing::TestPostgres::Password);
        settings().databaseHosts = row.hosts;
        Database db;
        Status s = db.open(tcp);
        EXPECT_EQ(bool(s), row.allowed) << (s ? "" : s.error().description());
    }
    // The application's own connection text allows its server.
    PasswordEnvironment env(morvane::testing::TestPostgres::Password);
    settings().databaseHosts.clear();
    ASSERT_TRUE(allowDatabase(tcp));
    Database own;
    Status s = own.open(tcp);
    EXPECT_TRUE(s) << s.error().description();
}

namespace {

// A loopback server that speaks just enough of PostgreSQL's protocol to ask
// for a clear-text password, as any server may, and keeps what it is sent.
class PasswordProbe
{
public:
    PasswordProbe()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listen, 4);
        m_thread = std::thread([this] { serve(); });
    }
    ~PasswordProbe()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    int port() const { return m_port; }
    // The password messages received, each as its text.
    std::vector<std::string> passwords() const
    {
        std::lock_guard lock(m_mutex);
        return m_passwords;
    }

private:
    static bool readAll(int fd, char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t got = ::recv(fd, data, size, 0);
            if (got <= 0)
                return false;
            data += got;
            size -= size_t(got);
        }
        return true;
    }
    static uint32_t be32(const char *p)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return ntohl(v);
    }

    void serve()
    {
        for (;;) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            talk(fd);
            ::close(fd);
        }
    }

    void talk(int fd)
    {
        // Encryption requests are declined; then comes the startup message.
        for (;;) {
            char head[8];
            if (!readAll(fd, head, 8))
                return;
            const uint32_t length = be32(head);
            const uint32_t code = be32(head + 4);
            if (code == 80877103 || code == 80877104) {
                ::send(fd, "N", 1, MSG_NOSIGNAL);
                continue;
            }
            std::string rest(length > 8 ? length - 8 : 0, '\0');
            if (!readAll(fd, rest.data(), rest.size()))
                return;
            break;
        }
        const char cleartext[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        ::send(fd, cleartext, sizeof cleartext, MSG_NOSIGNAL);
        char type;
        char head[4];
        if (!readAll(fd, &type, 1) || !readAll(fd, head, 4))
            return;
        std::string body(be32(head) - 4, '\0');
        if (!readAll(fd, body.data(), body.size()))
            return;
        if (type == 'p') {
            std::lock_guard lock(m_mutex);
            m_passwords.emplace_back(body.c_str());
        }
        const char refused[] = "SFATAL\0C28P01\0Mpassword refused\0\0";
        std::string error = "E";
        const uint32_t length = htonl(uint32_t(4 + sizeof refused - 1));
        error.append(reinterpret_cast<const char *>(&length), 4);
        error.append(refused, sizeof refused - 1);
        ::send(fd, error.data(), error.size(), MSG_NOSIGNAL);
    }

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_passwords;
};

} // namespace

// A layout's DatabaseName pointing at a server that asks for a clear-text
// password gets none unless the application allows that server.
TEST(DatabaseServer, AServerNotAllowedNeverSeesThePassword)
{
    PasswordProbe probe;
    PasswordEnvironment env("secret-of-the-host");
    const QString text = QStringLiteral("postgresql://probe@127.0.0.1:%1/db").arg(probe.port());
    settings().databaseHosts = "127.0.0.1:" + std::to_string(probe.port() + 1);
    Database layouts;
    EXPECT_FALSE(layouts.open(text));
    EXPECT_TRUE(probe.passwords().empty());

    settings().databaseHosts = "127.0.0.1:" + std::to_string(probe.port());
    Database listed;
    EXPECT_FALSE(listed.open(text));
    EXPECT_EQ(probe.passwords(), std::vector<std::string> {"secret-of-the-host"})
        << "an allowed server that asks in clear text gets it, as libpq has it";
}

// A new field whose ALTER waits past the time limit (another session holds
// the table) is not added, and the user is told; the table stays as it was.
TEST(DatabaseServer, AFieldThatOutlivesTheLimitIsNotAdded)
{
    TestDatabase data;
    data.create(DatabaseEngine::PostgreSQL);
    if (!data.ready())
        GTEST_SKIP();
    const int oldLimit = settings().queryTimeLimitMs;
    settings().queryTimeLimitMs = 1000;
    Database reader;
    ASSERT_TRUE(reader.open(data.name()));
    QSqlQuery hold(reader.connection());
    ASSERT_TRUE(hold.exec("BEGIN"));
    ASSERT_TRUE(hold.exec("SELECT count(*) FROM Orders"));
    QElapsedTimer timer;
    timer.start();
    const Status added = addNewField({data.name(), "Orders", "dbText", "Fax", "20"});
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_FALSE(added);
    EXPECT_TRUE(std::string(added.error().description()).ends_with(" The field was not added."))
        << added.error().description();
    hold.exec("COMMIT");
    settings().queryTimeLimitMs = oldLimit;
    EXPECT_FALSE(data.fields("Orders").contains("Fax"));
    EXPECT_TRUE(addNewField({data.name(), "Orders", "dbText", "Fax", "20"}));
    EXPECT_TRUE(data.fields("Orders").contains("Fax"));
}
