/*
 * Turns one block of bytes into a data control on a window, drives it, and returns the first
 * broken rule as text, or an empty string. The prepare function builds the pristine database, and
 * each run works on a new copy of it. Both file names are relative, so the current directory must
 * be the prepared one. The caption is checked after each group of calls, and the copy's bytes and
 * the directory listing are compared with those taken at the start. Once a fault is set, later
 * checks are skipped, so the first one is reported.
 */
#include "qthost/datacontrolfuzz.h"

#include "qthost/datacontrol.h"
#include "settings/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

#include <cstdlib>
#include <memory>

namespace morvane::testing {

// Named after the file's idea: the sanitized build compiles the test sources as one.
namespace dataControlFuzz {

const QString Pristine = QStringLiteral("fuzz.db");
const QString Working = QStringLiteral("work.db");
const QString Missing = QStringLiteral("missing.db");
const QString Password = QStringLiteral("Secret-7f3a");

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString databaseFor(unsigned options)
{
    // The low two bits choose, with 0 and 1 both giving the working copy. Bit 128 matters only
    // beside 3: 131 (128 + 3) puts the password into the connection text, 3 leaves it out.
    switch (options & 3u) {
    case 2:
        return Missing;
    case 3:
        // Port 1 on this machine refuses at once: the error names the server.
        return QStringLiteral("postgresql://fuzz")
            + (options & 128u ? QStringLiteral(":") + Password : QString())
            + QStringLiteral("@127.0.0.1:1/fuzz");
    default:
        return Working;
    }
}

// Asks for every image and style sheet a text names, as a label showing it
// as rich text would.
class ResourceProbe : public QTextDocument
{
public:
    bool asked = false;

protected:
    QVariant loadResource(int, const QUrl &) override
    {
        asked = true;
        return {};
    }
};

// What breaks in the caption as the control shows it now; empty when nothing.
std::string captionFault(const DataControl &data, const QString &caption)
{
    const auto *label = data.findChild<QLabel *>(QStringLiteral("qt_data_caption"));
    if (!label)
        return "the caption label is gone";
    if (label->textFormat() != Qt::PlainText)
        return "the caption is not plain text";
    const QString shown = label->text();
    const QString tip = label->toolTip();
    if (shown.contains(Password) || tip.contains(Password))
        return "the caption shows the password";
    // Without an error the caption must come back unchanged, whatever its length; the limits below
    // hold only for error text.
    if (data.lastError().isEmpty()) {
        if (shown != caption)
            return "the caption is not the text it was given";
        return {};
    }
    if (shown.size() > 200 || shown.contains(u'\n'))
        return "an error caption is more than one short line";
    if (tip.size() > 2000 + 16)
        return "an error tip is not bounded";
    ResourceProbe probe;
    probe.setHtml(tip);
    // Images are asked for when the layout measures them, so the text is given a width and its
    // size is taken. Parsing alone could leave the flag unset.
    probe.setTextWidth(300);
    (void)probe.size();
    if (probe.asked)
        return "an error tip names an image or a style sheet";
    return {};
}

} // namespace dataControlFuzz

using namespace dataControlFuzz;

void prepareDataControlFuzzDirectory(const std::filesystem::path &dir)
{
    const QString database = QDir(QString::fromStdString(dir.string())).filePath(Pristine);
    if (!DataControl::createFromScript(
            database, QStringLiteral(MORVANE_TEST_DATA "/qtapply/form.sql")))
        std::abort();
    // A RecordSource that never ends stops at the limit: kept short, so that
    // each input takes a moment.
    settings().queryTimeLimitMs = 300;
}

std::string runDataControlFuzzInput(std::string_view data)
{
    if (data.empty())
        return {};
    const auto options = static_cast<unsigned char>(data[0]);
    data.remove_prefix(1);
    std::string_view parts[3];
    for (std::string_view &part : parts) {
        // "ab\xff\xfecd" gives "ab", "cd" and an empty third part. Neither byte occurs in valid
        // UTF-8, so proper text is never split. Whatever follows a third separator is dropped.
        const size_t split = data.find("\xff\xfe");
        part = data.substr(0, split);
        data = split == std::string_view::npos ? std::string_view() : data.substr(split + 2);
    }
    const auto text = [](std::string_view bytes) {
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    };

    // QFile::copy does not overwrite, so the last run's copy has to go first.
    QFile::remove(Working);
    if (!QFile::copy(Pristine, Working))
        std::abort();
    const QByteArray before = bytesOf(Working);
    // Listed after the copy is made, so that the working file is in both listings.
    const QStringList filesBefore = QDir::current().entryList(QDir::Files);

    std::string fault;
    {
        QWidget window;
        auto *data1 = new DataControl(&window);
        data1->setObjectName(QStringLiteral("Data1"));
        auto *bound = new QLineEdit(&window);
        bound->setObjectName(QStringLiteral("Text1"));
        bound->setProperty("DataSource", QStringLiteral("Data1"));
        bound->setProperty("DataField", parts[2].empty() ? QStringLiteral("Name") : text(parts[2]));
        const QString caption = text(parts[1]);
        data1->setCaption(caption);
        // Each flag has its own bit: 28 (16 + 8 + 4) means read-only, recordset type 2 and
        // BofAction 1, on the working copy.
        data1->setReadOnly(options & 4u);
        data1->setRecordsetType(options & 8u ? 2 : 1);
        data1->setBofAction((options >> 4) & 1u);
        data1->setExclusive(options & 32u);
        data1->setDatabaseName(databaseFor(options));
        data1->setRecordSource(text(parts[0]));
        window.show();
        (void)data1->refresh();
        fault = captionFault(*data1, caption);
        // Moving through the records reads them, and writes nothing yet.
        for (int step = 0; fault.empty() && step < 6; ++step) {
            // Step 3 goes back from the first record, past the start.
            switch (step) {
            case 0:
                (void)data1->moveLast();
                break;
            case 1:
            case 3:
                (void)data1->movePrevious();
                break;
            case 2:
                (void)data1->moveFirst();
                break;
            default:
                (void)data1->moveNext();
                break;
            }
            (void)data1->recordCount();
            fault = captionFault(*data1, caption);
        }
        // Queued work runs and the control closes before the bytes are compared, so a write made
        // that late still counts.
        QApplication::processEvents();
        data1->close();
        if (fault.empty() && bytesOf(Working) != before)
            fault = "the RecordSource changed the database";
        // A record the user edits is written back as the control moves on:
        // the control's own write, which may change the database.
        if (fault.empty() && (options & 64u) && data1->refresh()) {
            // The results below are ignored, since a refused edit is allowed; the caption rules
            // must hold either way.
            data1->setEofAction(2);
            bound->setText(QStringLiteral("edited"));
            (void)data1->moveLast();
            (void)data1->moveNext();
            (void)data1->updateRecord();
            fault = captionFault(*data1, caption);
        }
    }
    // processEvents leaves deferred deletions waiting, so they are sent here, before the files are
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (fault.empty() && QFile::exists(Missing))
        fault = "a database that was not there was made";
    if (fault.empty()) {
        // A removed file counts as well as a new one, and the message lists the whole directory.
        QStringList filesAfter = QDir::current().entryList(QDir::Files);
        if (filesAfter != filesBefore)
            fault = "files were made: " + filesAfter.join(u' ').toStdString();
    }
    return fault;
}

} // namespace morvane::testing
