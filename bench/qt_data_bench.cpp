// A new field on an SQLite table of N rows, beside the same ALTER statement
// run directly through Qt SQL on a connection of its own.
#include "qthost/database.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace morvane;

// An orders table of `rows` rows, made once per size and copied for every run.
QString pristine(const QTemporaryDir &dir, int rows)
{
    const QString file = dir.filePath(QStringLiteral("orders-%1.db").arg(rows));
    if (QFile::exists(file))
        return file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "make");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE Orders (Customer TEXT, Product TEXT, Quantity INTEGER, Rush INTEGER)");
        db.transaction();
        q.prepare("INSERT INTO Orders VALUES (?, ?, ?, ?)");
        for (int i = 0; i < rows; ++i) {
            q.addBindValue(QStringLiteral("Customer %1").arg(i));
            q.addBindValue(QStringLiteral("Product %1").arg(i % 97));
            q.addBindValue(i % 13);
            q.addBindValue(i % 2);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
    return file;
}

const NewFieldRequest Phone {QString(), QStringLiteral("Orders"), QStringLiteral("dbText"),
    QStringLiteral("Phone"), QStringLiteral("20")};

// Runs `add` on a fresh copy of the table each time; only `add` is timed.
template <typename Add> void run(benchmark::State &bench, Add add)
{
    QTemporaryDir dir;
    const QString source = pristine(dir, int(bench.range(0)));
    const QString work = dir.filePath(QStringLiteral("work.db"));
    for (auto _ : bench) {
        bench.PauseTiming();
        QFile::remove(work);
        QFile::copy(source, work);
        bench.ResumeTiming();
        if (!add(work)) {
            bench.SkipWithError("the field was not added");
            break;
        }
    }
}

void BM_AddField(benchmark::State &bench)
{
    run(bench, [](const QString &file) {
        NewFieldRequest request = Phone;
        request.databaseName = file;
        return bool(addNewField(request));
    });
}
BENCHMARK(BM_AddField)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The statement the library runs, taken from it before the timing.
void BM_AddFieldDirect(benchmark::State &bench)
{
    QTemporaryDir scratch;
    QString statement;
    {
        Database db;
        if (!db.open(pristine(scratch, 1)))
            return bench.SkipWithError("no database");
        Result<TableDefinition> table = db.table(QStringLiteral("Orders"));
        Result<FieldDefinition> field
            = db.makeField(*table, QStringLiteral("Phone"), fieldTypeCode("dbText"), 20);
        statement = db.addFieldStatement(*table, *field).value_or(QString());
    }
    run(bench, [&statement](const QString &file) {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "direct");
            db.setDatabaseName(file);
            ok = db.open() && QSqlQuery(db).exec(statement);
            db.close();
        }
        QSqlDatabase::removeDatabase("direct");
        return ok;
    });
}
BENCHMARK(BM_AddFieldDirect)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
