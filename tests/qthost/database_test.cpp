#include "qthost/database.h"

#include "support/testdatabase.h"

#include <QSqlQuery>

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

TEST(DatabaseServer, PasswordComesFromThePgpasswordVariable)
{
    TestDatabase data;
    data.create(DatabaseEngine::PostgreSQL);
    if (!data.ready())
        GTEST_SKIP();
    const QString tcp = QString::fromStdString(data.server()->tcpUrl(data.serverDatabase()));
    const QByteArray saved = qgetenv("PGPASSWORD");
    qunsetenv("PGPASSWORD");
    Database without;
    Status refused = without.open(tcp);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().number(), 3151);
    EXPECT_NE(refused.error().description().find("password"), std::string_view::npos)
        << refused.error().description();
    qputenv("PGPASSWORD", morvane::testing::TestPostgres::Password);
    Database with;
    Status s = with.open(tcp);
    EXPECT_TRUE(s) << s.error().description();
    if (saved.isNull())
        qunsetenv("PGPASSWORD");
    else
        qputenv("PGPASSWORD", saved);
}
