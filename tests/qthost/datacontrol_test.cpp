#include "qthost/datacontrol.h"
#include "qthost/fileencoding.h"
#include "qthost/qthostform.h"
#include "qthost/translations.h"
#include "settings/settings.h"

#include "support/testdatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace morvane;

using morvane::testing::TestDatabase;

namespace {

// The same cases on an SQLite file and on a PostgreSQL database.
class DataControlTest : public ::testing::TestWithParam<DatabaseEngine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source.create(GetParam());
        if (!source.ready())
            GTEST_SKIP();
        db = source.name();
        form = std::make_unique<QWidget>();
        form->setObjectName("frmOrders");
        data = new DataControl(form.get());
        data->setObjectName("Data1");
        data->setDatabaseName(db);
        data->setRecordSource("Orders");
        customer = bound<QLineEdit>("Text1", "Customer");
        quantity = bound<QLineEdit>("Text2", "Quantity");
        rush = bound<QCheckBox>("Check1", "Rush");
        other = new QLineEdit(form.get());
        other->setProperty("DataSource", "Data2");
        other->setProperty("DataField", "Customer");
    }

    template <typename T> T *bound(const char *name, const char *field)
    {
        auto *w = new T(form.get());
        w->setObjectName(name);
        w->setProperty("DataSource", "Data1");
        w->setProperty("DataField", field);
        return w;
    }

    void click(const char *button)
    {
        auto *b = data->findChild<QToolButton *>(button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Reads one value past the data control.
    QVariant query(const QString &, const QString &sql) const { return source.scalar(sql); }

    QTemporaryDir dir;
    TestDatabase source;
    QString db;
    std::unique_ptr<QWidget> form;
    DataControl *data;
    QLineEdit *customer;
    QLineEdit *quantity;
    QCheckBox *rush;
    QLineEdit *other;
};

} // namespace

TEST_P(DataControlTest, FillsBoundControlsAndMovesWithItsButtons)
{
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    EXPECT_EQ(data->recordCount(), 3);
    EXPECT_EQ(customer->text(), "Ada Lovelace");
    EXPECT_EQ(quantity->text(), "2");
    EXPECT_FALSE(rush->isChecked());
    EXPECT_EQ(other->text(), ""); // bound to another data control
    click("qt_data_next");
    EXPECT_EQ(customer->text(), "Alan Turing");
    EXPECT_TRUE(rush->isChecked());
    click("qt_data_last");
    EXPECT_EQ(customer->text(), "Grace Hopper");
    click("qt_data_next"); // EOFAction 0 stays on the last record
    EXPECT_EQ(data->position(), 2);
    click("qt_data_first");
    EXPECT_EQ(customer->text(), "Ada Lovelace");
    click("qt_data_previous"); // BOFAction 0 stays on the first record
    EXPECT_EQ(data->position(), 0);
    data->setBofAction(1);
    click("qt_data_previous");
    EXPECT_TRUE(data->isBOF());
    EXPECT_EQ(customer->text(), "");
}

TEST_P(DataControlTest, WritesEditsBackWhenItMovesOn)
{
    ASSERT_TRUE(data->refresh());
    customer->setText("Ada King");
    rush->setChecked(true);
    click("qt_data_next");
    EXPECT_EQ(
        query(db, "SELECT Customer FROM Orders WHERE Product = 'Widget'").toString(), "Ada King");
    EXPECT_EQ(query(db, "SELECT Rush FROM Orders WHERE Product = 'Widget'").toInt(), 1);
    EXPECT_EQ(query(db, "SELECT Customer FROM Orders WHERE Product = 'Sprocket'").toString(),
        "Alan Turing");

    data->setEofAction(2);
    click("qt_data_last");
    click("qt_data_next"); // adds a new record
    EXPECT_EQ(data->recordCount(), 4);
    EXPECT_EQ(customer->text(), "");
    customer->setText("Edsger Dijkstra");
    ASSERT_TRUE(data->updateRecord());
    EXPECT_EQ(
        query(db, "SELECT count(*) FROM Orders WHERE Customer = 'Edsger Dijkstra'").toInt(), 1);
    // Moving on and back reads the written records as they stand.
    click("qt_data_first");
    EXPECT_EQ(customer->text(), "Ada King");
    click("qt_data_last");
    EXPECT_EQ(customer->text(), "Edsger Dijkstra");
}

TEST_P(DataControlTest, ReadOnlyAndSelectSourcesWriteNothing)
{
    data->setReadOnly(true);
    ASSERT_TRUE(data->refresh());
    customer->setText("changed");
    click("qt_data_next");
    EXPECT_EQ(query(db, "SELECT Customer FROM Orders WHERE Product = 'Widget'").toString(),
        "Ada Lovelace");

    data->setReadOnly(false);
    data->setRecordSource("SELECT Customer, Quantity FROM Orders WHERE Quantity > 1 "
                          "ORDER BY Customer DESC");
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    EXPECT_EQ(data->recordCount(), 2);
    EXPECT_EQ(customer->text(), "Alan Turing");
}

TEST_P(DataControlTest, ATableNameIsNeverReadAsSql)
{
    for (const char *source :
        {"Orders; DROP TABLE Orders", "Orders WHERE 1=0", "\"Orders\"", "orders_missing"}) {
        SCOPED_TRACE(source);
        data->setRecordSource(source);
        EXPECT_FALSE(data->refresh());
        EXPECT_EQ(data->lastError(), QString("No such table: '%1'").arg(source));
    }
    EXPECT_EQ(query(db, "SELECT COUNT(*) FROM Orders").toInt(), 3);

    // A table whose name needs quoting works as a name.
    ASSERT_TRUE(source.exec("CREATE TABLE \"Odd \"\"name\"\"\" (Customer TEXT);\n"
                            "INSERT INTO \"Odd \"\"name\"\"\" VALUES ('Quoted')"));
    data->setRecordSource("Odd \"name\"");
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    EXPECT_EQ(customer->text(), "Quoted");
    customer->setText("Still quoted");
    ASSERT_TRUE(data->updateRecord());
    EXPECT_EQ(query(db, "SELECT Customer FROM \"Odd \"\"name\"\"\"").toString(), "Still quoted");
}

TEST_P(DataControlTest, PropertiesThroughTheHostModel)
{
    QtHostForm host(form.get());
    HostControl *d = host.find("Data1");
    ASSERT_NE(d, nullptr);
    using P = PropertyValue;
    EXPECT_EQ(d->getProperty("RecordSource").value(), P::text("Orders"));
    EXPECT_EQ(d->getProperty("RecordsetType").value(), P::integer(1));
    EXPECT_EQ(d->getProperty("Exclusive").value(), P::boolean(false));
    EXPECT_EQ(d->getProperty("Connect").value(), P::text("Access"));
    ASSERT_TRUE(d->setProperty("EOFAction", P::text(" 2 ")));
    ASSERT_TRUE(d->setProperty("ReadOnly", P::text("True")));
    ASSERT_TRUE(d->setProperty("Caption", P::text("Orders table")));
    EXPECT_EQ(data->eofAction(), 2);
    EXPECT_TRUE(data->readOnly());
    EXPECT_EQ(data->caption(), "Orders table");
    EXPECT_EQ(d->getProperty("DataField").error().number(), errors::NoSuchProperty);
    const MemberCall refresh[] = {{"Data1", {}}, {"Refresh", {}}};
    ASSERT_TRUE(host.callMember(refresh));
    EXPECT_EQ(customer->text(), "Ada Lovelace");
    ASSERT_TRUE(d->setProperty("DatabaseName", P::text(dir.filePath("none.db").toStdString())));
    EXPECT_EQ(host.callMember(refresh).error().number(), 3078);

    // Unloading the form closes the database; showing it opens it again.
    ASSERT_TRUE(d->setProperty("DatabaseName", P::text(db.toStdString())));
    ASSERT_TRUE(host.callMember(refresh));
    ASSERT_TRUE(host.unloadForm());
    EXPECT_FALSE(data->isOpen());
    ASSERT_TRUE(host.showForm());
    EXPECT_TRUE(data->isOpen());
}

namespace {

// Sets the query time limit for one test.
class QueryTimeLimit
{
public:
    explicit QueryTimeLimit(int ms)
        : m_old(settings().queryTimeLimitMs)
    {
        settings().queryTimeLimitMs = ms;
    }
    ~QueryTimeLimit() { settings().queryTimeLimitMs = m_old; }

private:
    int m_old;
};

// A SELECT over a recursive query that never ends.
QString endless(const char *select)
{
    return QString("SELECT %1 AS Customer FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                   "SELECT x + 1 FROM c) SELECT x FROM c) AS e")
        .arg(select);
}

} // namespace

// A RecordSource whose records never end shows its first ones at once (they
// are read as they are reached); a step that runs past the time limit, such
// as reading to the last record or a first record that never comes, is
// stopped and the control shows why in place of its caption.
TEST_P(DataControlTest, ARecordSourceThatNeverEndsCannotHangTheForm)
{
    QueryTimeLimit limit(200);
    const QString stopped = "The RecordSource was stopped: it ran longer than 200 ms.";
    auto *shown = data->findChild<QLabel *>("qt_data_caption");
    ASSERT_NE(shown, nullptr);
    data->setCaption("Orders");

    data->setRecordSource(endless("x"));
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    EXPECT_EQ(customer->text(), "1");
    click("qt_data_next");
    EXPECT_EQ(customer->text(), "2");
    EXPECT_EQ(shown->text(), "Orders");
    click("qt_data_last");
    EXPECT_EQ(data->lastError(), stopped);
    EXPECT_EQ(shown->text(), stopped);
    EXPECT_EQ(data->caption(), "Orders") << "the property keeps its value";
    EXPECT_EQ(customer->text(), "2") << "the record shown stays";

    // No first record before the limit: showing the form stops the query.
    data->setRecordSource(endless("max(x)"));
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(data->lastError(), stopped);
    EXPECT_EQ(shown->text(), stopped);

    // A source that ends clears the error; a small one is read to its end at
    // once, so its statement leaves the file free for another writer.
    data->setRecordSource("Orders");
    ASSERT_TRUE(data->refresh());
    EXPECT_EQ(shown->text(), "Orders");
    EXPECT_EQ(customer->text(), "Ada Lovelace");
    QString error;
    EXPECT_TRUE(
        source.exec("UPDATE Orders SET Quantity = 7 WHERE Customer = 'Grace Hopper'", &error))
        << error.toStdString();
}

// A RecordSource is a table name or one read-only query: a second statement
// is refused by the engine itself, and on PostgreSQL nothing the one
// statement runs can change the database.
TEST_P(DataControlTest, ARecordSourceIsOneStatementThatChangesNothing)
{
    const bool server = GetParam() == DatabaseEngine::PostgreSQL;
    QString error;
    ASSERT_TRUE(
        source.exec("CREATE TABLE dropme (x INTEGER);\nINSERT INTO dropme VALUES (1)", &error))
        << error.toStdString();
    if (server)
        ASSERT_TRUE(source.exec("CREATE FUNCTION purge() RETURNS integer LANGUAGE sql AS "
                                "'DELETE FROM dropme; SELECT 1';\nCREATE SEQUENCE orders_seq",
            &error))
            << error.toStdString();
    const struct
    {
        const char *source;
        bool serverOnly = false;
    } refused[] = {
        {"SELECT Customer FROM Orders; DROP TABLE dropme"},
        {"SELECT Customer FROM Orders;DELETE FROM dropme"},
        {"SELECT Customer FROM Orders; INSERT INTO dropme VALUES (2); SELECT 1"},
        {"select Customer FROM Orders ;\n  UPDATE dropme SET x = 7"},
        {"SELECT purge() AS Customer", true},
        {"SELECT Customer FROM Orders FOR UPDATE", true},
        {"SELECT nextval('orders_seq') AS Customer", true},
    };
    for (const auto &row : refused) {
        if (row.serverOnly && !server)
            continue;
        SCOPED_TRACE(row.source);
        data->setRecordSource(row.source);
        EXPECT_FALSE(data->refresh());
        EXPECT_FALSE(data->lastError().isEmpty());
        EXPECT_EQ(query(db, "SELECT count(*) FROM dropme WHERE x = 1").toInt(), 1);
        EXPECT_EQ(query(db, "SELECT count(*) FROM dropme").toInt(), 1);
    }
    // A plain one still reads its records there.
    data->setRecordSource("SELECT Customer, Quantity FROM Orders ORDER BY Customer DESC");
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    EXPECT_EQ(data->recordCount(), 3);
    EXPECT_EQ(customer->text(), "Grace Hopper");
    EXPECT_EQ(quantity->text(), "1");
}

// A view is a RecordSource as a table is, read but never written.
TEST_P(DataControlTest, AViewIsReadAndNeverWritten)
{
    QString error;
    ASSERT_TRUE(source.exec(
        "CREATE VIEW Busy AS SELECT Customer, Quantity FROM Orders WHERE Quantity > 1", &error))
        << error.toStdString();
    data->setRecordSource("Busy");
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    EXPECT_EQ(data->recordCount(), 2);
    const QString first = customer->text();
    EXPECT_FALSE(first.isEmpty());
    customer->setText("changed");
    click("qt_data_next");
    EXPECT_TRUE(data->lastError().isEmpty()) << data->lastError().toStdString();
    EXPECT_EQ(query(db, "SELECT count(*) FROM Orders WHERE Customer = 'changed'").toInt(), 0);
}

// A row written while its source's records are still being read (more of
// them than one reading takes) is written all the same.
TEST_P(DataControlTest, WritesWhileTheRecordsAreStillBeingRead)
{
    QString error;
    ASSERT_TRUE(source.exec("CREATE TABLE Many (Customer TEXT);\n"
                            "INSERT INTO Many (Customer) WITH RECURSIVE c(x) AS (SELECT 1 UNION "
                            "ALL SELECT x + 1 FROM c WHERE x < 500) SELECT 'c' || x FROM c",
        &error))
        << error.toStdString();
    data->setRecordSource("Many");
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    EXPECT_EQ(customer->text(), "c1");
    customer->setText("changed");
    click("qt_data_next");
    EXPECT_TRUE(data->lastError().isEmpty()) << data->lastError().toStdString();
    EXPECT_EQ(customer->text(), "c2");
    EXPECT_EQ(query(db, "SELECT count(*) FROM Many WHERE Customer = 'changed'").toInt(), 1);
    EXPECT_EQ(data->recordCount(), 500);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataControlTest,
    ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
    morvane::testing::EngineNames());

namespace {

// How long a call took, in milliseconds.
template <typename F> qint64 millisecondsOf(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.elapsed();
}

// Backends of the test server's database other than the asking one.
std::vector<pid_t> otherBackends(const TestDatabase &source)
{
    std::vector<pid_t> pids;
    Database db;
    if (!db.open(source.name()))
        return pids;
    QSqlQuery q(db.connection());
    q.exec("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
           "AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
    while (q.next())
        pids.push_back(pid_t(q.value(0).toInt()));
    return pids;
}

} // namespace

// Every step on a server is held to the time limit by the client itself: a
// statement that sleeps, a table another session locked, a server that
// stopped answering, a host that accepts and never answers; each within
// twice the limit.
TEST(DataControlServer, EveryStepStopsWithinTwiceTheLimit)
{
    TestDatabase source;
    source.create(DatabaseEngine::PostgreSQL);
    if (!source.ready())
        GTEST_SKIP();
    QueryTimeLimit limit(1000);
    QWidget form;
    auto *data = new DataControl(&form);
    data->setObjectName("Data1");
    data->setDatabaseName(source.name());
    auto *customer = new QLineEdit(&form);
    customer->setProperty("DataSource", "Data1");
    customer->setProperty("DataField", "Customer");
    const QString stopped = "The RecordSource was stopped: it ran longer than 1000 ms.";

    SCOPED_TRACE("a statement that sleeps");
    data->setRecordSource("SELECT pg_sleep(20) AS Customer");
    EXPECT_LT(millisecondsOf([&] { EXPECT_FALSE(data->refresh()); }), 2000);
    EXPECT_EQ(data->lastError(), stopped);

    SCOPED_TRACE("a table another session holds");
    {
        Database locker;
        ASSERT_TRUE(locker.open(source.name()));
        QSqlQuery lock(locker.connection());
        ASSERT_TRUE(lock.exec("BEGIN"));
        ASSERT_TRUE(lock.exec("LOCK TABLE Orders IN ACCESS EXCLUSIVE MODE"));
        data->setRecordSource("Orders");
        EXPECT_LT(millisecondsOf([&] { EXPECT_FALSE(data->refresh()); }), 2000);
        EXPECT_FALSE(data->lastError().isEmpty());
        lock.exec("ROLLBACK");
    }

    SCOPED_TRACE("a server that stopped answering");
    ASSERT_TRUE(data->refresh()) << data->lastError().toStdString();
    const std::vector<pid_t> paused = otherBackends(source);
    ASSERT_FALSE(paused.empty());
    for (pid_t pid : paused)
        ::kill(pid, SIGSTOP);
    customer->setText("written while paused");
    EXPECT_LT(millisecondsOf([&] { EXPECT_FALSE(data->updateRecord()); }), 2000);
    EXPECT_EQ(data->lastError(), "The server did not answer within 1000 ms.");
    for (pid_t pid : paused)
        ::kill(pid, SIGCONT);
    EXPECT_EQ(source.scalar("SELECT count(*) FROM Orders WHERE Customer = 'written while paused'")
                  .toInt(),
        0);
}

// A host that takes the connection and never answers: each data control of
// a form that names it is stopped, and the form waits for it once.
TEST(DataControlServer, ASilentHostIsWaitedForOncePerForm)
{
    if (!QSqlDatabase::isDriverAvailable("QPSQL"))
        GTEST_SKIP() << "Qt's PostgreSQL driver is not installed";
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length);
    ASSERT_EQ(::listen(silent, 16), 0); // the kernel takes connections; nobody answers
    QueryTimeLimit limit(2000);
    QWidget form;
    std::vector<DataControl *> controls;
    for (const char *name : {"Data1", "Data2", "Data3"}) {
        auto *data = new DataControl(&form);
        data->setObjectName(name);
        data->setDatabaseName(
            QString("postgresql://probe@127.0.0.1:%1/db").arg(ntohs(address.sin_port)));
        data->setRecordSource("Orders");
        controls.push_back(data);
    }
    const qint64 waited = millisecondsOf([&] {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    });
    EXPECT_LT(waited, 4000);
    for (DataControl *data : controls) {
        SCOPED_TRACE(data->objectName().toStdString());
        EXPECT_NE(data->lastError().indexOf("Couldn't connect"), -1)
            << data->lastError().toStdString();
    }

    // Under a second too, though libpq itself waits two at the least (another
    // silent host: the first is known not to answer for a while).
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    address.sin_port = 0;
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::getsockname(other, reinterpret_cast<sockaddr *>(&address), &length);
    ASSERT_EQ(::listen(other, 16), 0);
    QueryTimeLimit shortLimit(400);
    auto *data = new DataControl(&form);
    data->setDatabaseName(
        QString("postgresql://probe@127.0.0.1:%1/db").arg(ntohs(address.sin_port)));
    data->setRecordSource("Orders");
    EXPECT_LT(millisecondsOf([&] { EXPECT_FALSE(data->refresh()); }), 800);
    EXPECT_NE(data->lastError().indexOf("The server did not answer within 400 ms."), -1)
        << data->lastError().toStdString();
    ::close(other);
    ::close(silent);
}

namespace {

// German texts under each file encoding, put back as they were afterwards.
struct DataControlLanguage : ::testing::Test
{
    const QLocale language;
    const std::string encoding = settings().fileEncoding;
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(installTranslations().endsWith(QLatin1String("morvane_de.qm")));
    }
    void TearDown() override
    {
        settings().fileEncoding = encoding;
        QLocale::setDefault(language);
        installTranslations();
    }
};

} // namespace

// The data control shows its German messages with their own characters
// whatever the file encoding, a file name outside ASCII included, and tells
// the core the same message in the file encoding.
TEST_F(DataControlLanguage, GermanMessagesKeepTheirCharactersInEveryFileEncoding)
{
    TestDatabase source;
    source.create(DatabaseEngine::SQLite);
    ASSERT_TRUE(source.ready());
    QueryTimeLimit limit(200);
    const QString missing = QDir::temp().filePath(QStringLiteral(u"Kundenübersicht.db"));
    const struct
    {
        const char *encoding;
        std::string name, longer; // "Kundenübersicht" and "länger" in that encoding
    } encodings[] = {{"UTF-8",
                         "Kunden\xC3\xBC"
                         "bersicht",
                         "l\xC3\xA4"
                         "nger"},
        {"Windows-1252",
            "Kunden\xFC"
            "bersicht",
            "l\xE4"
            "nger"}};
    const struct
    {
        QString databaseName, recordSource, german;
        std::string told;
    } failures[] = {
        {missing, "Orders", QStringLiteral(u"Datei '%1' nicht gefunden.").arg(missing), {}},
        {source.name(), endless("max(x)"),
            QStringLiteral(u"Die Datensatzquelle wurde angehalten: Sie lief länger als 200 ms."),
            {}},
    };
    for (const auto &e : encodings) {
        SCOPED_TRACE(e.encoding);
        settings().fileEncoding = e.encoding;
        for (size_t i = 0; i < std::size(failures); ++i) {
            SCOPED_TRACE(i);
            QWidget form;
            form.setObjectName("frmOrders");
            auto *data = new DataControl(&form);
            data->setObjectName("Data1");
            data->setDatabaseName(failures[i].databaseName);
            data->setRecordSource(failures[i].recordSource);
            EXPECT_FALSE(data->refresh());
            EXPECT_EQ(data->lastError(), failures[i].german);
            const auto *shown = data->findChild<QLabel *>("qt_data_caption");
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->text(), failures[i].german.left(shown->text().size()));

            QtHostForm host(&form);
            const MemberCall refresh[] = {{"Data1", {}}, {"Refresh", {}}};
            const Result<PropertyValue> failed = host.callMember(refresh);
            ASSERT_FALSE(failed);
            const std::string told(failed.error().description());
            EXPECT_NE(told.find(i == 0 ? e.name : e.longer), std::string::npos) << told;
            EXPECT_EQ(fromFileBytes(told), failures[i].german);
        }
    }
}
