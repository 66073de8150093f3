#include "designer/formhistory.h"

#include "hostmodel/hostform.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <unordered_map>

namespace morvane {

namespace {

bool g_recording = true;

// Every form's history by its adapter. A Qt form's history is a child of its
// widget and leaves the list when it goes; an attached one is owned here.
std::unordered_map<const HostForm *, FormHistory *> &histories()
{
    static std::unordered_map<const HostForm *, FormHistory *> all;
    return all;
}

} // namespace

FormHistory::FormHistory(HostForm &form, QObject *parent)
    : QUndoStack(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("qt_morvane_history"));
}

FormHistory *FormHistory::of(HostForm &form)
{
    auto &all = histories();
    if (const auto it = all.find(&form); it != all.end())
        return it->second;
    auto *qt = dynamic_cast<QtHostForm *>(&form);
    if (!qt || !qt->widget())
        return nullptr;
    auto *history = new FormHistory(form, qt->widget());
    all.emplace(&form, history);
    const HostForm *key = &form;
    connect(history, &QObject::destroyed, [key] { histories().erase(key); });
    return history;
}

FormHistory &FormHistory::attach(HostForm &form)
{
    if (FormHistory *history = of(form))
        return *history;
    auto *history = new FormHistory(form, nullptr);
    histories().emplace(&form, history);
    return *history;
}

void FormHistory::detach(HostForm &form)
{
    auto &all = histories();
    const auto it = all.find(&form);
    if (it == all.end())
        return;
    FormHistory *history = it->second;
    all.erase(it);
    delete history;
}

void FormHistory::setRecording(bool on)
{
    g_recording = on;
}

bool FormHistory::recording()
{
    return g_recording;
}

void FormHistory::keepWork()
{
    m_keptWork = unsavedLayoutOf(m_form);
}

bool FormHistory::restoreWork()
{
    if (m_keptWork.empty())
        return false;
    const std::string work = std::move(m_keptWork);
    m_keptWork.clear();
    applyLayoutText(m_form, work);
    return true;
}

std::string unsavedLayoutOf(HostForm &form)
{
    // The built form first: it reads as it was only until the next change.
    const std::string built = fullDumpOf(form.asBuilt());
    const std::string now = fullDumpOf(form.asDesigned());
    std::string difference;
    mergeLayouts(now, built, difference);
    return difference;
}

void applyLayoutText(HostForm &form, const std::string &layout)
{
    // A state of its own: the designer's element number and selection stay.
    DesignState state;
    state.targetForm = &form;
    applyLayout(form, layout, state, helpListsFromCurrentDirectory());
}

} // namespace morvane
