#pragma once

// Not part of the API: the records of a layout read as the form loaded whose
// control was not there yet, kept until the application makes a control of
// that name.

#include "qthost/qthostform.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
    // The records still waiting, in the order kept.
    std::string text() const;
    // Whether a widget of this objectName may be the control a record waits for.
    bool waitsFor(const QString &objectName) const;
    // Looks for the controls again (unless `scan` is false: just done) and
    // applies, in the order the layout held them, the records whose control
    // is there now.
    void applyFound(bool scan = true);

private:
    void watch(bool on);

    QtHostForm &m_form;
    std::vector<std::pair<std::string, std::string>> m_records; // name, record
    std::unordered_set<std::string> m_kept; // name and record, for keep's once
    std::unordered_map<std::string, int> m_waiting; // records by name
    // Where the layout was read: a record's help list is named from there.
    std::filesystem::path m_directory;
    // Sees widgets polished anywhere while records wait, and only then.
    std::unique_ptr<QObject> m_watch;
    bool m_watching = false;
};

} // namespace morvane::detail
