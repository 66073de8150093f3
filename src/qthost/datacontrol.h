#pragma once

#include "morvane_export.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QSqlRecord;
class QToolButton;

namespace morvane {

// The data control a host puts on a form (as `Data1`): it opens the database
// its DatabaseName names (an SQLite file, or a PostgreSQL connection text, see
// qthost/database.h) with Qt SQL, moves through the records of its RecordSource with its own
// four buttons, and fills the controls of its window whose dynamic property
// `DataSource` names it, each with the field its `DataField` names. Edits in
// those controls are written back to the record when the data control moves
// on (or on updateRecord), unless ReadOnly, a snapshot, or a SELECT source.
// Records are read as they are reached, and a query step that runs longer
// than settings().queryTimeLimitMs is stopped: the control then shows the
// error in place of its caption, so no RecordSource can hang the form. A
// RecordSource never changes the database: it is one statement, on
// PostgreSQL in a read-only transaction.
class Database;

class MORVANE_EXPORT DataControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ databaseName WRITE setDatabaseName)
    // A table name (quoted as an identifier, never spliced into SQL) or a SELECT statement.
    Q_PROPERTY(QString RecordSource READ recordSource WRITE setRecordSource)
    // 0 table, 1 dynaset, 2 snapshot (read-only).
    Q_PROPERTY(int RecordsetType READ recordsetType WRITE setRecordsetType)
    Q_PROPERTY(bool Exclusive READ exclusive WRITE setExclusive)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    // Past the last record: 0 stay on it, 1 stand at the end, 2 add a new record.
    Q_PROPERTY(int EOFAction READ eofAction WRITE setEofAction)
    // Before the first record: 0 stay on it, 1 stand at the beginning.
    Q_PROPERTY(int BOFAction READ bofAction WRITE setBofAction)
    Q_PROPERTY(QString Connect READ connectString WRITE setConnectString)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit DataControl(QWidget *parent = nullptr);
    ~DataControl() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);
    QString recordSource() const { return m_recordSource; }
    void setRecordSource(const QString &source);
    int recordsetType() const { return m_recordsetType; }
    void setRecordsetType(int type);
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool on);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    int eofAction() const { return m_eofAction; }
    void setEofAction(int action);
    int bofAction() const { return m_bofAction; }
    void setBofAction(int action);
    QString connectString() const { return m_connect; }
    void setConnectString(const QString &text) { m_connect = text; }
    QString caption() const;
    void setCaption(const QString &caption);

    // Creates the SQLite file `databasePath` from the statements of the SQL
    // file `scriptPath` when it does not exist yet (examples and demos ship
    // their data that way). False with `error` set when it cannot.
    static bool createFromScript(
        const QString &databasePath, const QString &scriptPath, QString *error = nullptr);

    // Opens the database and reads the first record again; false with
    // lastError() on failure.
    bool refresh();
    // Closes the database; the next refresh (or the next show) opens it again.
    void close();
    bool isOpen() const { return m_open; }

    // Closes every open data control of the process on the database that
    // `databaseName` names, so that a change to a table's definition neither
    // waits for them nor fails on their locks; resume() opens one again.
    static QList<QPointer<DataControl>> release(const QString &databaseName);
    // Opens a released data control again, on the record it stood on.
    bool resume();
    QString lastError() const { return m_lastError; }

    // The number of records; reads the ones not reached yet (within the time limit).
    int recordCount() const;
    // The current record's position, -1 at the beginning (BOF), recordCount() at the end (EOF).
    int position() const { return m_position; }
    bool isBOF() const { return m_position < 0; }
    bool isEOF() const { return m_position >= 0 && !available(m_position); }
    QSqlRecord currentRecord() const;

    bool moveFirst();
    bool movePrevious();
    bool moveNext();
    bool moveLast();
    // Writes the bound controls' values into the current record.
    bool updateRecord();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool moveTo(int position);
    // Reads records up to `position`; true when that record exists.
    bool available(int position) const;
    void showCaption() const;
    static int onProgress(void *self);
    bool addNew();
    void fillControls();
    std::vector<QWidget *> boundControls() const;
    bool fail(const QString &message) const;
    QString sourceQuery(QString *table);
    Database *writer();

    QString m_databaseName;
    QString m_recordSource;
    int m_recordsetType = 1;
    bool m_exclusive = false;
    bool m_readOnly = false;
    int m_eofAction = 0;
    int m_bofAction = 0;
    QString m_connect = QStringLiteral("Access");

    std::unique_ptr<Database> m_db;
    std::unique_ptr<Database> m_writer; // on the server, while m_db reads
    QString m_table; // set when the source is a table: records can be written back
    bool m_open = false;
    mutable QString m_lastError;
    struct Records;
    std::unique_ptr<Records> m_records;
    int m_position = -1;
    int m_releasedAt = -1;

    QString m_captionText;
    QLabel *m_caption;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
};

} // namespace morvane
