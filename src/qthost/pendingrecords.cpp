#include "qthost/pendingrecords_p.h"

#include "layout/layoutreader.h"
#include "qthost/controlfinding_p.h"
#include "qthost/qthostform_p.h"
#include "session/designstate.h"

#include <QApplication>
#include <QChildEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <system_error>

namespace morvane::detail {

namespace {

// On the application while records wait: a widget is polished as it is
// first shown or put into a shown form, by when the application has named it.
class PolishWatch final : public QObject
{
public:
    PolishWatch(PendingRecords &records, QWidget *form)
        : m_records(records)
        , m_form(form)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ChildPolished)
            return false;
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (m_scheduled || !child || !child->isWidgetType() || child->objectName().isEmpty()
            || !m_records.waitsFor(child->objectName()) || !m_form
            || !m_form->isAncestorOf(static_cast<QWidget *>(child)))
            return false;
        // Applied once the widget is up: during its polish a record's
        // Visible or place would be undone by the show that polishes it.
        m_scheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_scheduled = false;
                m_records.applyFound();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    PendingRecords &m_records;
    QPointer<QWidget> m_form;
    bool m_scheduled = false;
};

// A control array's element is named `<array>_<n>`.
QString arrayNameOf(const QString &objectName)
{
    const qsizetype underscore = objectName.lastIndexOf(u'_');
    if (underscore <= 0 || underscore + 1 == objectName.size())
        return {};
    for (qsizetype i = underscore + 1; i < objectName.size(); ++i)
        if (!objectName[i].isDigit())
            return {};
    return objectName.left(underscore);
}

} // namespace

PendingRecords::PendingRecords(QtHostForm &form)
    : m_form(form)
{
}

PendingRecords::~PendingRecords() = default;

void PendingRecords::keep(std::string_view name, std::string_view record)
{
    std::string key(name);
    key += '\0';
    key += record;
    if (!m_kept.insert(std::move(key)).second)
        return;
    if (m_records.empty()) {
        std::error_code ec;
        m_directory = std::filesystem::current_path(ec);
    }
    Record kept {std::string(name), std::string(record), nullptr};
    // Ends its last line, so that records kept one after another stay apart.
    if (!record.ends_with('\n') && !record.ends_with('\r'))
        kept.text += "\r\n";
    m_names.insert(kept.name);
    m_records.push_back(std::move(kept));
    watch(true);
}

void PendingRecords::clear()
{
    m_records.clear();
    m_kept.clear();
    m_names.clear();
    watch(false);
}

std::string PendingRecords::text() const
{
    std::string out;
    for (const Record &r : m_records) {
        if (!m_form.find(r.name))
            out += r.text;
    }
    return out;
}

bool PendingRecords::waitsFor(const QString &objectName) const
{
    if (m_names.count(objectName.toStdString()))
        return true;
    const QString array = arrayNameOf(objectName);
    return !array.isEmpty() && m_names.count(array.toStdString());
}

void PendingRecords::applyFound(bool scan)
{
    if (m_records.empty())
        return;
    if (scan)
        detail::rescan(QtHostForm::Private::of(m_form));
    std::vector<std::string> due;
    for (Record &r : m_records) {
        QtHostControl *control = m_form.find(r.name);
        QObject *object = control ? control->object() : nullptr;
        if (!object || r.appliedTo == object)
            continue;
        r.appliedTo = object;
        due.push_back(r.text);
    }
    const HelpListSource helpLists = helpListsFromDirectory(m_directory);
    for (const std::string &record : due) {
        DesignState state;
        state.targetForm = &m_form;
        applyLayoutRecords(m_form, record, state, helpLists);
    }
}

void PendingRecords::watch(bool on)
{
    if (on == m_watching || !qApp)
        return;
    m_watching = on;
    if (!m_watch)
        m_watch = std::make_unique<PolishWatch>(*this, m_form.widget());
    // Taken off, not destroyed: this may run inside the watch's own call.
    if (on)
        qApp->installEventFilter(m_watch.get());
    else
        qApp->removeEventFilter(m_watch.get());
}

} // namespace morvane::detail
