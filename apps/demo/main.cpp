// The demo host: the example order form with the library's two calls.
//
//   morvane_demo [--database NAME] [--layout-store TEXT] [--screenshot FILE] [--designer-screenshot
//   FILE]
//                [--move-screenshot FILE] [--colors-screenshot FILE]
//
// Works in the current directory: the order database, the help list, the
// defaults and properties files live there. The screenshot options render
// headless and exit.
#include "activation/kivrun.h"
#include "designer/designerwindow.h"
#include "prompts/scriptedprompts.h"
#include "qthost/database.h"
#include "qthost/datacontrol.h"
#include "qthost/designerattachment.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "settings/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDragMoveEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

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

// A designer window on the state's form, loaded and shown as Show opens it;
// null when it closed at once (the first opening only records the defaults).
std::unique_ptr<morvane::DesignerWindow> showDesigner(
    morvane::DesignState &state, morvane::Prompts &prompts)
{
    auto window = std::make_unique<morvane::DesignerWindow>(state, prompts);
    window->load();
    window->show();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    return window->isVisible() ? std::move(window) : nullptr;
}

// The designer open on the form, at the second attempt if the first only
// recorded its defaults.
std::unique_ptr<morvane::DesignerWindow> openDesigner(
    morvane::QtHostForm &host, morvane::ScriptedPrompts &prompts)
{
    morvane::DesignState &state = morvane::designState();
    state.targetForm = &host;
    state.baseName = BaseName.toStdString();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto window = showDesigner(state, prompts))
            return window;
    }
    std::fprintf(stderr, "morvane_demo: the designer did not open\n");
    return nullptr;
}

// The designer open on the form's Properties page, a text box chosen.
bool designerScreenshot(morvane::QtHostForm &host, const QString &file)
{
    morvane::ScriptedPrompts prompts;
    const std::unique_ptr<morvane::DesignerWindow> window = openDesigner(host, prompts);
    if (!window)
        return false;
    auto *selector = window->findChild<QComboBox *>(QStringLiteral("CboAll"));
    int entry = 0;
    for (int i = 0; i < selector->count(); ++i)
        if (selector->itemText(i).startsWith(QLatin1String("Text2"))) {
            entry = i;
            break;
        }
    window->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    selector->setCurrentIndex(entry);
    emit selector->activated(entry);
    // A click on the Text row opens its editor and shows its description.
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("kivprop"));
    const QList<QTableWidgetItem *> text
        = grid->findItems(QStringLiteral("Text"), Qt::MatchExactly);
    if (!text.isEmpty()) {
        grid->scrollToItem(text.first(), QAbstractItemView::PositionAtCenter);
        grid->setCurrentCell(text.first()->row(), 1);
        emit grid->cellClicked(text.first()->row(), 1);
    }
    return savePicture(window.get(), file);
}

// The form after "Make All Controls Moveable" on the Settings page, its OK
// button being dragged: the dashed outline shows where it will land and the
// guide the edge it lines up with.
bool moveModeScreenshot(morvane::DesignerAttachment *attachment, const QString &file)
{
    // Show runs this in place of its modal window: the designer opens and the
    // move command is pressed, as a user would.
    const auto previous = morvane::setDesignerWindowRunner([](morvane::DesignState &state) {
        morvane::ScriptedPrompts prompts;
        const auto window = showDesigner(state, prompts);
        if (!window)
            return morvane::Status {};
        // The Settings page, which is built as it is first shown.
        window->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        if (auto *move = window->findChild<QAbstractButton *>(QStringLiteral("SSPanel1")))
            move->click();
        return morvane::Status {};
    });
    // The first opening on a form only records its defaults.
    for (int attempt = 0; attempt < 2 && attachment->mode() != QLatin1String("MOVEON"); ++attempt)
        attachment->openDesigner();
    morvane::setDesignerWindowRunner(previous);
    QWidget *form = attachment->form();
    QWidget *button = form->findChild<QWidget *>(QStringLiteral("Command2"));
    if (!button || attachment->mode() != QLatin1String("MOVEON")) {
        std::fprintf(stderr, "morvane_demo: the move mode did not start\n");
        return false;
    }
    const QPoint grabbed(button->width() / 2, button->height() / 2);
    QMimeData drag;
    drag.setData(morvane::QtHostForm::DragMimeType, QByteArrayLiteral("Command2"));
    drag.setData(morvane::QtHostForm::HotSpotMimeType,
        QByteArray::number(grabbed.x()) + ',' + QByteArray::number(grabbed.y()));
    // Its left edge near Cancel's: the guide runs down both.
    const QPoint point(472, 318);
    QDragEnterEvent enter(point, Qt::MoveAction, &drag, Qt::LeftButton, {});
    QApplication::sendEvent(form, &enter);
    QDragMoveEvent move(point, Qt::MoveAction, &drag, Qt::LeftButton, {});
    QApplication::sendEvent(form, &move);
    // The button under the pointer, as the drag shows it.
    QPixmap picture = form->grab();
    QPainter painter(&picture);
    painter.setOpacity(0.7);
    painter.drawPixmap(point - grabbed, button->grab());
    painter.end();
    const bool saved = picture.save(file);
    if (!saved)
        std::fprintf(stderr, "morvane_demo: cannot write %s\n", qPrintable(file));
    QDragLeaveEvent leave;
    QApplication::sendEvent(form, &leave);
    return saved;
}

// The designer's Colors page after "All Text Fields" (background) chose a pale
// yellow, beside the form: every text box and combo box has it, the sample too.
bool colorsScreenshot(morvane::QtHostForm &host, QWidget *form, const QString &file)
{
    morvane::ScriptedPrompts prompts;
    const std::unique_ptr<morvane::DesignerWindow> window = openDesigner(host, prompts);
    if (!window)
        return false;
    window->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
    prompts.answer(std::optional<std::uint32_t>(0xC0FFFF)); // red + 256 * green + 65536 * blue
    window->findChild<QAbstractButton *>(QStringLiteral("SSPanel3(0)"))->click();
    QCoreApplication::processEvents();

    const QPixmap formPicture = form->grab();
    const QPixmap designerPicture = window->grab();
    const int gap = 16;
    QPixmap picture(formPicture.width() + gap + designerPicture.width(),
        std::max(formPicture.height(), designerPicture.height()));
    picture.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, formPicture);
    painter.drawPixmap(formPicture.width() + gap, 0, designerPicture);
    painter.end();
    if (picture.save(file))
        return true;
    std::fprintf(stderr, "morvane_demo: cannot write %s\n", qPrintable(file));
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
    parser.setApplicationDescription(QStringLiteral(
        "The example order form with the Morvane designer: right-click the form or "
        "press Ctrl+Shift+D; in the move mode Tab and the arrow keys move controls."));
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Render the form to FILE and exit."), QStringLiteral("FILE"));
    QCommandLineOption designerShot(QStringLiteral("designer-screenshot"),
        QStringLiteral("Render the designer open on the form to FILE and exit."),
        QStringLiteral("FILE"));
    QCommandLineOption moveShot(QStringLiteral("move-screenshot"),
        QStringLiteral("Render the form in move mode, a button being dragged, to FILE and exit."),
        QStringLiteral("FILE"));
    QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("The order database: an SQLite file (orders.db, the default) or "
                       "postgresql://user@host:port/dbname (password from PGPASSWORD or "
                       "~/.pgpass); the Orders table is made there when it is missing."),
        QStringLiteral("NAME"), QStringLiteral("orders.db"));
    parser.addOption(database);
    QCommandLineOption layoutStore(QStringLiteral("layout-store"),
        QStringLiteral("Where the layouts are kept: files (the default) or "
                       "postgresql://user@host:port/dbname, shared by every demo on that server."),
        QStringLiteral("TEXT"));
    parser.addOption(layoutStore);
    parser.addOption(screenshot);
    parser.addOption(designerShot);
    parser.addOption(moveShot);
    QCommandLineOption colorsShot(QStringLiteral("colors-screenshot"),
        QStringLiteral("Render the designer's Colors page after \"All Text Fields\" beside the "
                       "form to FILE and exit."),
        QStringLiteral("FILE"));
    parser.addOption(colorsShot);
    parser.process(app);

    // The demo's own database: its server may be offered PGPASSWORD.
    (void)morvane::allowDatabase(parser.value(database));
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
    if (parser.isSet(layoutStore))
        morvane::settings().layoutStore = parser.value(layoutStore).toStdString();
    // The one call a host adds: the saved layout now, the designer on a right
    // click or Ctrl+Shift+D, and dropped controls placed in its move and resize modes.
    morvane::DesignerAttachment *attachment = morvane::attachDesigner(form, BaseName);
    form->show();

    bool ok = true;
    if (parser.isSet(screenshot))
        ok = savePicture(form, parser.value(screenshot));
    if (ok && parser.isSet(designerShot))
        ok = designerScreenshot(morvane::QtHostForm::forWidget(form), parser.value(designerShot));
    if (ok && parser.isSet(moveShot))
        ok = moveModeScreenshot(attachment, parser.value(moveShot));
    // Last: it recolours the form the other pictures show.
    if (ok && parser.isSet(colorsShot))
        ok = colorsScreenshot(morvane::QtHostForm::forWidget(form), form, parser.value(colorsShot));
    if (parser.isSet(screenshot) || parser.isSet(designerShot) || parser.isSet(moveShot)
        || parser.isSet(colorsShot)) {
        delete form;
        return ok ? 0 : 1;
    }
    const int code = app.exec();
    delete form;
    return code;
}
