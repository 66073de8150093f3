#pragma once

// Not part of the API: the records of a layout read as the form loaded whose
// control was not there yet, applied when the application makes a control of
// that name, and again to each new widget it makes of that name (a bar or a
// panel made when asked for and destroyed when closed).

#include "qthost/qthostform.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace morvane::detail {

class PendingRecords
{
public:
    explicit PendingRecords(QtHostForm &form);
    ~PendingRecords();
    PendingRecords(const PendingRecords &) = delete;
    PendingRecords &operator=(const PendingRecords &) = delete;

    // Keeps a record of `name`, once: a layout read twice keeps it once.
    void keep(std::string_view name, std::string_view record);
    // Forgets every record (the form unloaded: its next load reads again).
    void clear();
    bool empty() const { return m_records.empty(); }
    // The records whose control is not on the form now, in the order kept:
    // a save keeps them. One whose control is there is in the form's own dump.
    std::string text() const;
    // Whether a widget of this objectName may be the control a record waits for.
    bool waitsFor(const QString &objectName) const;
    // Looks for the controls again (unless `scan` is false: just done) and
    // applies, in the order the layout held them, the records whose control
    // is there now and has not had them yet.
    void applyFound(bool scan = true);

private:
    void watch(bool on);

    struct Record
    {
        std::string name;
        std::string text;
        QPointer<QObject> appliedTo; // the widget or action it was last applied to
    };

    QtHostForm &m_form;
    std::vector<Record> m_records;
    std::unordered_set<std::string> m_kept; // name and record, for keep's once
    std::unordered_set<std::string> m_names;
    // Where the layout was read: a record's help list is named from there.
    std::filesystem::path m_directory;
    // Sees widgets polished anywhere while records are kept, and only then.
    std::unique_ptr<QObject> m_watch;
    bool m_watching = false;
};

} // namespace morvane::detail
