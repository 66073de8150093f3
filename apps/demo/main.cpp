// The demo host: the example order form with the library's two calls.
//
//   morvane_demo [--database NAME] [--screenshot FILE] [--designer-screenshot FILE]
//
// Works in the current directory: the order database, the help list, the
// defaults and properties files live there. The screenshot options render
// headless and exit.
#include "designer/designerwindow.h"
#include "prompts/scriptedprompts.h"
#include "qthost/database.h"
#include "qthost/datacontrol.h"
#include "qthost/designerattachment.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QString BaseName = QStringLiteral("Orders");

// Copies a resource into the working directory unless a file of that name is there.
bool provide(const QString &name)
{
    if (QFile::exists(name))
        return true;
    return QFile::copy(QStringLiteral(":/demo/") + name, name)
        && QFile::setPermissions(
            name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// The order database with a few sample rows, made when it is missing: an
// SQLite file, or the Orders table on a PostgreSQL server.
bool provideDatabase(const QString &name, QString *error)
{
    morvane::Database server;
    const bool onServer
        = morvane::DatabaseLocation::parse(name).value_or(morvane::DatabaseLocation()).engine
        == morvane::DatabaseEngine::PostgreSQL;
    if (onServer) {
        if (morvane::Status s = server.open(name); !s) {
            *error = QString::fromStdString(std::string(s.error().description()));
            return false;
        }
        if (server.table(QStringLiteral("Orders")))
            return true;
    } else if (QFile::exists(name)) {
        return true;
    }
    QFile script(QStringLiteral(":/demo/orders.sql"));
    if (!script.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the sample data is missing from the program");
        return false;
    }
    const QString sql = QString::fromUtf8(script.readAll());
    bool ok = true;
    {
        QSqlDatabase db = onServer
            ? server.connection()
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo-setup"));
        if (!onServer)
            db.setDatabaseName(name);
        ok = db.open();
        // One statement per line ending in ";" (the sample script's own shape).
        QString statement;
        for (const QString &line : sql.split(QLatin1Char('\n'))) {
            statement += line + QLatin1Char('\n');
            if (!ok || !line.trimmed().endsWith(QLatin1Char(';')))
                continue;
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                *error = query.lastError().text();
                ok = false;
            }
            statement.clear();
        }
        if (!onServer)
            db.close();
    }
    if (onServer)
        return ok;
    QSqlDatabase::removeDatabase(QStringLiteral("demo-setup"));
    if (!ok)
        QFile::remove(name);
    return ok;
}

bool savePicture(QWidget *widget, const QString &file)
{
    if (widget->grab().save(file))
        return true;
    std::fprintf(stderr, "morvane_demo: cannot write %s\n", qPrintable(file));
    return false;
}

// The designer open on the form's Properties page, a text box chosen. The
// first opening on a form only records its defaults; then it opens for real.
bool designerScreenshot(morvane::QtHostForm &host, const QString &file)
{
    morvane::DesignState &state = morvane::designState();
    state.targetForm = &host;
    state.baseName = BaseName.toStdString();
    morvane::ScriptedPrompts prompts;
    for (int attempt = 0; attempt < 2; ++attempt) {
        morvane::DesignerWindow window(state, prompts);
        window.load();
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        if (!window.isVisible())
            continue;
        auto *selector = window.findChild<QComboBox *>(QStringLiteral("CboAll"));
        int entry = 0;
        for (int i = 0; i < selector->count(); ++i)
            if (selector->itemText(i).startsWith(QLatin1String("Text2"))) {
                entry = i;
                break;
            }
        window.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        selector->setCurrentIndex(entry);
        emit selector->activated(entry);
        // A click on the Text row opens its editor and shows its description.
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("kivprop"));
        const QList<QTableWidgetItem *> text
            = grid->findItems(QStringLiteral("Text"), Qt::MatchExactly);
        if (!text.isEmpty()) {
            grid->scrollToItem(text.first(), QAbstractItemView::PositionAtCenter);
            grid->setCurrentCell(text.first()->row(), 1);
            emit grid->cellClicked(text.first()->row(), 1);
        }
        return savePicture(&window, file);
    }
    std::fprintf(stderr, "morvane_demo: the designer did not open\n");
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // The screenshot options need no display.
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], "screenshot"))
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The example order form with the Morvane designer: right-click the form."));
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Render the form to FILE and exit."), QStringLiteral("FILE"));
    QCommandLineOption designerShot(QStringLiteral("designer-screenshot"),
        QStringLiteral("Render the designer open on the form to FILE and exit."),
        QStringLiteral("FILE"));
    QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("The order database: an SQLite file (orders.db, the default) or "
                       "postgresql://user@host:port/dbname (password from PGPASSWORD or "
                       "~/.pgpass); the Orders table is made there when it is missing."),
        QStringLiteral("NAME"), QStringLiteral("orders.db"));
    parser.addOption(database);
    parser.addOption(screenshot);
    parser.addOption(designerShot);
    parser.process(app);

    QString error;
    if (!provide(QStringLiteral("products.txt"))
        || !provideDatabase(parser.value(database), &error)) {
        std::fprintf(
            stderr, "morvane_demo: cannot set up the working directory: %s\n", qPrintable(error));
        return 2;
    }
    QWidget *form = morvane::loadUiForm(QStringLiteral(":/demo/orders.ui"), nullptr, &error);
    if (!form) {
        std::fprintf(stderr, "morvane_demo: %s\n", qPrintable(error));
        return 2;
    }
    // The form names orders.db; the option points its data control elsewhere.
    if (auto *data = form->findChild<morvane::DataControl *>(QStringLiteral("Data1")))
        data->setDatabaseName(parser.value(database));
    // The one call a host adds: the saved layout now, the designer on a right
    // click or Ctrl+Shift+D, and dropped controls placed in its move and resize modes.
    morvane::attachDesigner(form, BaseName);
    form->show();

    bool ok = true;
    if (parser.isSet(screenshot))
        ok = savePicture(form, parser.value(screenshot));
    if (ok && parser.isSet(designerShot))
        ok = designerScreenshot(morvane::QtHostForm::forWidget(form), parser.value(designerShot));
    if (parser.isSet(screenshot) || parser.isSet(designerShot)) {
        delete form;
        return ok ? 0 : 1;
    }
    const int code = app.exec();
    delete form;
    return code;
}
