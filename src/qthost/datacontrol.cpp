#include "qthost/datacontrol.h"

#include "files/filelayer.h"
#include "qthost/database.h"
#include "qthost/fileencoding.h"
#include "qthost/labeltext_p.h"
#include "qthost/serverdeadline.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaProperty>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

namespace morvane {

namespace {

QToolButton *navigationButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The control-array name of a widget: objectName less "_" + Index.
QString controlNameOf(const QWidget *w)
{
    QString name = w->objectName();
    const QVariant index = w->property("Index");
    const QString suffix = QStringLiteral("_%1").arg(index.toInt());
    if (index.isValid() && name.endsWith(suffix))
        name.chop(suffix.size());
    return name;
}

// The property a bound control shows a field in: Qt's user property (a line
// edit's text, a check box's checked state, a combo box's current text),
// a text edit's plain text, or a label's text.
QMetaProperty valueProperty(const QWidget *w)
{
    const QMetaObject *meta = w->metaObject();
    if (const int plain = meta->indexOfProperty("plainText"); plain >= 0)
        return meta->property(plain);
    if (const QMetaProperty user = meta->userProperty(); user.isValid())
        return user;
    const int text = meta->indexOfProperty("text");
    return text >= 0 ? meta->property(text) : QMetaProperty();
}

QList<DataControl *> &instances()
{
    static QList<DataControl *> all;
    return all;
}

} // namespace

struct DataControl::Records
{
    std::vector<QSqlRecord> rows; // the records reached so far
    std::vector<QVariant> rowIds; // the rows' keys when the source is a table
    std::unique_ptr<RecordReader> reader; // reads the records not reached yet
    bool complete = true; // every record has been read
    // While a query step runs: when it must stop. SQLite asks onProgress.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool timedOut = false;
};

namespace {

// Gives one query step (the statement's start, the records one move needs)
// the time limit of the settings: on SQLite the progress handler stops the
// statement after it, on PostgreSQL the client's own deadline.
class TimeLimit
{
public:
    template <typename Records>
    TimeLimit(Records &records, const Database &db)
        : m_deadline(records.deadline)
        , m_timedOut(records.timedOut)
        , m_server(db.limitStep())
    {
        records.timedOut = false;
        m_deadline = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(std::max(1, settings().queryTimeLimitMs));
    }
    ~TimeLimit() { m_deadline.reset(); }
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;
    // Whether the step outlived the limit; also marks the records so.
    bool expired()
    {
        if (m_server && m_server->expired())
            m_timedOut = true;
        return m_timedOut;
    }

private:
    std::optional<std::chrono::steady_clock::time_point> &m_deadline;
    bool &m_timedOut;
    std::unique_ptr<ServerDeadline> m_server;
};

// The SQLite connection under a QSQLITE database, or null.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QString queryError(const HostError &error, bool timedOut)
{
    if (timedOut || Database::isTimeLimitError(error))
        return DataControl::tr("The RecordSource was stopped: it ran longer than %1 ms.")
            .arg(settings().queryTimeLimitMs);
    return fromFileBytes(shownDescription(error));
}

} // namespace

int DataControl::onProgress(void *self)
{
    Records &records = *static_cast<DataControl *>(self)->m_records;
    if (!records.deadline || std::chrono::steady_clock::now() < *records.deadline)
        return 0;
    records.timedOut = true;
    return 1; // SQLite stops the statement with SQLITE_INTERRUPT
}

DataControl::DataControl(QWidget *parent)
    : QWidget(parent)
    , m_records(std::make_unique<Records>())
{
    instances().append(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_first = navigationButton(this, "qt_data_first", QStringLiteral("|<"));
    m_previous = navigationButton(this, "qt_data_previous", QStringLiteral("<"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("qt_data_caption"));
    // A caption from a layout and an error from a database are text, never HTML.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    m_caption->setIndent(4);
    m_next = navigationButton(this, "qt_data_next", QStringLiteral(">"));
    m_last = navigationButton(this, "qt_data_last", QStringLiteral(">|"));
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);
    QObject::connect(m_first, &QToolButton::clicked, this, [this] { moveFirst(); });
    QObject::connect(m_previous, &QToolButton::clicked, this, [this] { movePrevious(); });
    QObject::connect(m_next, &QToolButton::clicked, this, [this] { moveNext(); });
    QObject::connect(m_last, &QToolButton::clicked, this, [this] { moveLast(); });
}

DataControl::~DataControl()
{
    instances().removeOne(this);
    close();
}

QList<QPointer<DataControl>> DataControl::release(const QString &databaseName)
{
    QList<QPointer<DataControl>> released;
    Result<DatabaseLocation> target = DatabaseLocation::parse(databaseName);
    if (!target)
        return released;
    for (DataControl *data : instances()) {
        if (!data->m_open || !data->m_db->location().sameDatabase(*target))
            continue;
        const int at = data->m_position;
        data->close();
        data->m_releasedAt = at;
        released.append(data);
    }
    return released;
}

bool DataControl::resume()
{
    const int at = m_releasedAt;
    m_releasedAt = -1;
    if (!refresh())
        return false;
    if (at <= 0)
        return true;
    return moveTo(available(at) ? at : int(m_records->rows.size()));
}

void DataControl::setDatabaseName(const QString &name)
{
    if (name == m_databaseName)
        return;
    m_databaseName = name;
    close();
}

void DataControl::setRecordSource(const QString &source)
{
    if (source == m_recordSource)
        return;
    m_recordSource = source;
    close();
}

void DataControl::setRecordsetType(int type)
{
    m_recordsetType = qBound(0, type, 2);
}

void DataControl::setExclusive(bool on)
{
    if (on == m_exclusive)
        return;
    m_exclusive = on;
    close();
}

void DataControl::setReadOnly(bool on)
{
    if (on == m_readOnly)
        return;
    m_readOnly = on;
    close();
}

void DataControl::setEofAction(int action)
{
    m_eofAction = qBound(0, action, 2);
}

void DataControl::setBofAction(int action)
{
    m_bofAction = qBound(0, action, 1);
}

QString DataControl::caption() const
{
    return m_captionText;
}

void DataControl::setCaption(const QString &caption)
{
    m_captionText = caption;
    showCaption();
}

// The caption, or while a query has failed the error in its place.
// The caption, or while a query has failed the error in its place: its first
// line, cut to what a caption can show (the whole error, bounded, in the tool
// tip, escaped so that no text of it is read as HTML).
void DataControl::showCaption() const
{
    constexpr qsizetype CaptionLength = 200, TipLength = 2000;
    const auto cut = [](QString text, qsizetype length) {
        if (text.size() > length)
            text = text.left(length - 1) + QChar(0x2026);
        return text;
    };
    if (m_lastError.isEmpty()) {
        m_caption->setText(m_captionText);
        m_caption->setToolTip(QString());
        return;
    }
    m_caption->setText(cut(m_lastError.section(u'\n', 0, 0).trimmed(), CaptionLength));
    m_caption->setToolTip(
        QStringLiteral("<qt>%1</qt>").arg(cut(m_lastError, TipLength).toHtmlEscaped()));
}

bool DataControl::fail(const QString &message) const
{
    m_lastError = message;
    showCaption();
    return false;
}

// A RecordSource that is not a SELECT names a table (or a view); it must be
// one of the database's and is quoted as an identifier, so no text of it is
// ever read as SQL. A SELECT runs as the one statement it must be.
QString DataControl::sourceQuery(QString *table)
{
    table->clear();
    const QString source = m_recordSource.trimmed();
    if (source.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        && (source.size() == 6 || source.at(6).isSpace()))
        return source;
    Result<TableDefinition> found = m_db->table(source);
    if (!found)
        return {};
    Result<RowsQuery> rows = m_db->rowsQuery(found->name);
    if (!rows)
        return {};
    if (rows->keyed)
        *table = found->name;
    return rows->sql;
}

namespace {

// The statements of an SQL script: split at semicolons outside quotes.
QStringList statementsOf(const QString &script)
{
    QStringList out;
    QString current;
    QChar quote;
    for (QChar c : script) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

} // namespace

bool DataControl::createFromScript(
    const QString &databasePath, const QString &scriptPath, QString *error)
{
    auto failed = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (QFileInfo::exists(databasePath))
        return true;
    const Result<std::string> script = readTextFile(QFile::encodeName(scriptPath).toStdString());
    if (!script)
        return failed(fromFileBytes(shownDescription(script.error())));
    const QStringList statements = statementsOf(QString::fromStdString(*script));
    const QString connection = QStringLiteral("morvane-script-%1").arg(quintptr(&script), 0, 16);
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath);
        if (!db.open()) {
            message = db.lastError().text();
        } else {
            db.transaction();
            for (const QString &sql : statements) {
                QSqlQuery query(db);
                if (!query.exec(sql)) {
                    message = query.lastError().text();
                    break;
                }
            }
            if (message.isEmpty())
                db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!message.isEmpty()) {
        QFile::remove(databasePath);
        return failed(message);
    }
    return true;
}

bool DataControl::refresh()
{
    close();
    m_lastError.clear();
    showCaption();
    if (m_databaseName.isEmpty())
        return fail(tr("No database name"));
    m_db = std::make_unique<Database>();
    const Status opened = m_db->open(m_databaseName,
        m_readOnly || m_recordsetType == 2 ? Database::Access::ReadOnly
                                           : Database::Access::ReadWrite);
    if (!opened)
        return fail(fromFileBytes(shownDescription(opened.error())));
    QSqlDatabase db = m_db->connection();
    m_open = true;
    // Every 1000 virtual machine steps SQLite asks whether to go on.
    if (sqlite3 *handle = sqliteHandle(db))
        sqlite3_progress_handler(handle, 1000, &DataControl::onProgress, this);
    if (m_exclusive && m_db->engine() == DatabaseEngine::SQLite)
        QSqlQuery(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), db).exec();
    QString table;
    const QString sql = sourceQuery(&table);
    if (m_db->timedOut())
        return fail(queryError(Database::timeLimitError(), true));
    if (sql.isEmpty())
        return fail(tr("No such table: '%1'").arg(m_recordSource));
    Records &records = *m_records;
    {
        TimeLimit limit(records, *m_db);
        Result<std::unique_ptr<RecordReader>> reader = m_db->readRecords(sql);
        const bool expired = limit.expired() || m_db->timedOut();
        if (!reader)
            return fail(queryError(reader.error(), expired));
        records.reader = std::move(reader).value();
    }
    records.complete = false;
    m_table = table;
    m_position = 0;
    if (!available(0) && !m_lastError.isEmpty())
        return false;
    fillControls();
    return true;
}

// The records are read as the control reaches them, all those one move
// needs under one time limit: a source of endless records shows its first
// ones, and going to its last is stopped. A few records more are read each
// time, so that a small source is read to its end at once and its statement
// holds no lock on the database while the form is open.
bool DataControl::available(int position) const
{
    constexpr int ReadAhead = 100;
    Records &records = *m_records;
    if (records.complete || int(records.rows.size()) > position)
        return position >= 0 && position < int(records.rows.size());
    const int wanted
        = position < std::numeric_limits<int>::max() - ReadAhead ? position + ReadAhead : position;
    TimeLimit limit(records, *m_db);
    while (!records.complete && int(records.rows.size()) <= wanted) {
        Result<std::optional<QSqlRecord>> next = records.reader->next();
        const bool found = next && next->has_value();
        // SQLite asks onProgress while it works; the time spent here between
        // its steps counts too.
        if (found && records.rows.size() % 256 == 255
            && std::chrono::steady_clock::now() >= *records.deadline)
            records.timedOut = true;
        if (!found || limit.expired()) {
            records.complete = true;
            const bool failed = !next || records.timedOut;
            const QString error = failed
                ? queryError(next ? Database::timeLimitError() : next.error(), records.timedOut)
                : QString();
            // Gives the statement up (on the server: cancels it and ends the
            // read-only transaction).
            records.reader.reset();
            // Stopped while reading ahead: the record wanted is there all the same.
            if (failed)
                fail(error);
            break;
        }
        QSqlRecord record = std::move(**next);
        if (!m_table.isEmpty()) {
            records.rowIds.push_back(record.value(0));
            record.remove(0);
        }
        records.rows.push_back(record);
    }
    return position >= 0 && position < int(records.rows.size());
}

void DataControl::close()
{
    m_records->reader.reset();
    m_writer.reset();
    m_records->complete = true;
    m_records->rows.clear();
    m_records->rowIds.clear();
    m_table.clear();
    m_position = -1;
    m_db.reset();
    m_open = false;
}

int DataControl::recordCount() const
{
    available(std::numeric_limits<int>::max() - 1);
    return int(m_records->rows.size());
}

QSqlRecord DataControl::currentRecord() const
{
    if (!available(m_position))
        return {};
    return m_records->rows[size_t(m_position)];
}

void DataControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_open && !m_databaseName.isEmpty() && !m_recordSource.isEmpty())
        refresh();
}

std::vector<QWidget *> DataControl::boundControls() const
{
    std::vector<QWidget *> out;
    const QString me = controlNameOf(this);
    for (QWidget *w : window()->findChildren<QWidget *>()) {
        const QVariant source = w->property("DataSource");
        if (source.isValid() && source.toString() == me
            && !w->property("DataField").toString().isEmpty())
            out.push_back(w);
    }
    return out;
}

void DataControl::fillControls()
{
    const QSqlRecord record = currentRecord();
    for (QWidget *w : boundControls()) {
        const QString field = w->property("DataField").toString();
        const QMetaProperty prop = valueProperty(w);
        if (!prop.isValid())
            continue;
        QVariant value = record.isEmpty() ? QVariant() : record.value(field);
        // A value from the database on a label is text, never HTML it would load.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            detail::setLabelText(label, value.isNull() ? QString() : value.toString());
            continue;
        }
        if (prop.metaType().id() == QMetaType::Bool)
            value = value.isNull() ? false : value.toBool();
        else if (prop.metaType().id() == QMetaType::QString)
            value = value.isNull() ? QString() : value.toString();
        else if (value.isNull() || !value.convert(prop.metaType()))
            value = QVariant(prop.metaType());
        prop.write(w, value);
    }
}

bool DataControl::updateRecord()
{
    if (!available(m_position))
        return true;
    if (m_readOnly || m_recordsetType == 2 || m_table.isEmpty())
        return true;
    QSqlRecord &record = m_records->rows[size_t(m_position)];
    for (QWidget *w : boundControls()) {
        const QString field = w->property("DataField").toString();
        const QMetaProperty prop = valueProperty(w);
        const int column = record.indexOf(field);
        if (!prop.isValid() || column < 0)
            continue;
        QVariant shown = prop.read(w);
        // A check box writes 1 or 0, or true or false to a boolean column.
        if (shown.metaType().id() == QMetaType::Bool
            && record.field(column).metaType().id() != QMetaType::Bool)
            shown = shown.toBool() ? 1 : 0;
        const QVariant stored = record.value(column);
        if (shown.toString() == stored.toString() && shown.isNull() == stored.isNull())
            continue;
        if (stored.isNull() && shown.toString().isEmpty())
            continue;
        QVariant &key = m_records->rowIds[size_t(m_position)];
        Database *db = writer();
        if (!db)
            return false;
        Result<QVariant> written = db->updateField(m_table, key, record.fieldName(column), shown);
        if (!written)
            return fail(fromFileBytes(shownDescription(written.error())));
        key = *written;
        record.setValue(column, shown);
    }
    return true;
}

// The connection a row is written on: the control's own, unless on the
// server its records are still being read (in their read-only transaction)
// or it was given up at the time limit; then one of its own for writing.
Database *DataControl::writer()
{
    const bool reading = m_records->reader && !m_records->reader->finished();
    if (m_db->engine() == DatabaseEngine::SQLite || (!reading && !m_db->timedOut()))
        return m_db.get();
    if (m_writer && m_writer->isOpen() && !m_writer->timedOut())
        return m_writer.get();
    m_writer = std::make_unique<Database>();
    if (const Status opened = m_writer->open(m_databaseName); !opened) {
        fail(fromFileBytes(shownDescription(opened.error())));
        m_writer.reset();
        return nullptr;
    }
    return m_writer.get();
}

bool DataControl::moveTo(int position)
{
    if (!m_open && !refresh())
        return false;
    if (!updateRecord())
        return false;
    m_position = position;
    fillControls();
    return true;
}

bool DataControl::addNew()
{
    const int count = recordCount();
    if (!m_lastError.isEmpty())
        return false;
    if (m_readOnly || m_recordsetType == 2 || m_table.isEmpty())
        return moveTo(count);
    if (!updateRecord())
        return false;
    Database *db = writer();
    if (!db)
        return false;
    Result<QSqlRecord> inserted = db->insertDefaultRow(m_table);
    if (!inserted)
        return fail(fromFileBytes(shownDescription(inserted.error())));
    QSqlRecord record = *inserted;
    m_records->rowIds.push_back(record.value(0));
    record.remove(0);
    m_records->rows.push_back(record);
    m_position = recordCount() - 1;
    fillControls();
    return true;
}

bool DataControl::moveFirst()
{
    if (!m_open && !refresh())
        return false;
    return moveTo(available(0) ? 0 : -1);
}

bool DataControl::moveLast()
{
    if (!m_open && !refresh())
        return false;
    const int count = recordCount();
    if (!m_lastError.isEmpty())
        return false;
    return moveTo(count - 1);
}

bool DataControl::moveNext()
{
    if (!m_open && !refresh())
        return false;
    if (available(m_position + 1))
        return moveTo(m_position + 1);
    if (!m_lastError.isEmpty())
        return false;
    const int count = int(m_records->rows.size()); // every record has been read
    switch (m_eofAction) {
    case 2:
        return addNew();
    case 1:
        return moveTo(count);
    default:
        return moveTo(std::max(count - 1, 0));
    }
}

bool DataControl::movePrevious()
{
    if (!m_open && !refresh())
        return false;
    // Records before the current one have all been read.
    const int count = int(m_records->rows.size());
    if (m_position > 0)
        return moveTo(std::min(m_position - 1, count - 1));
    return moveTo(m_bofAction == 1 ? -1 : std::min(0, count - 1));
}

} // namespace morvane
