#pragma once

#include <QUndoStack>

#include <memory>
#include <string>

namespace morvane {

class HostForm;

// The undo history of one form: every change the designer or the move and
// resize handling makes to the live form, as commands that name controls by
// name and element number (never by widget), so that they still apply after
// the form was unloaded and shown again. A Qt form has one from its first
// change for as long as its widget lives; any other form only once attached.
// The clean state is the last save: a step undone after a save is unsaved
// again.
class FormHistory : public QUndoStack
{
    Q_OBJECT

public:
    // The form's history, made for a Qt form on first use; null for another
    // form that was never attached.
    static FormHistory *of(HostForm &form);
    // Gives any form a history (a host of its own, the tests' memory forms)
    // until detach.
    static FormHistory &attach(HostForm &form);
    static void detach(HostForm &form);

    // Whether changes are recorded at all (on by default); the benchmarks
    // compare an edit with and without it.
    static void setRecording(bool on);
    static bool recording();

    HostForm &form() const { return m_form; }
    // True when the form holds changes that the last save does not.
    bool unsaved() const { return !isClean(); }

    // Where a reload keeps the unsaved work: the layout text of what differs
    // from the form as the host built it, taken before the form is unloaded
    // and applied again once it is shown (see keepWork and restoreWork).
    void keepWork();
    // Applies the kept work, if any, and forgets it; true when there was some.
    bool restoreWork();
    bool holdsWork() const { return !m_keptWork.empty(); }

    // Whether the designer already compared the form's defaults with the form
    // as built: once is enough while the form lives, and costs a full dump.
    bool versionFollowed = false;

private:
    explicit FormHistory(HostForm &form, QObject *parent);

    HostForm &m_form;
    std::string m_keptWork;
};

// The layout text a save would keep for the form now: its full dump merged
// with the dump of the form as the host built it.
std::string unsavedLayoutOf(HostForm &form);

// Applies layout text to the live form as the reader does at load.
void applyLayoutText(HostForm &form, const std::string &layout);

} // namespace morvane
