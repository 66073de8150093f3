#include "qthost/datacontrol.h"
#include "qthost/qthostform.h"
#include "settings/settings.h"

#include "support/testdatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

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
                   "SELECT x + 1 FROM c) SELECT x FROM c)")
        .arg(select);
}

} // namespace

// A RecordSource whose records never end shows its first ones at once (they
// are read as they are reached); a step that runs past the time limit, such
// as reading to the last record or a first record that never comes, is
// stopped and the control shows why in place of its caption.
TEST_P(DataControlTest, ARecordSourceThatNeverEndsCannotHangTheForm)
{
    if (GetParam() != DatabaseEngine::SQLite)
        GTEST_SKIP() << "the time limit works through SQLite's progress handler";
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

INSTANTIATE_TEST_SUITE_P(Engines, DataControlTest,
    ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
    morvane::testing::EngineNames());
