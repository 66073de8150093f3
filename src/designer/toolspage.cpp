/*
 * Wires the printing buttons and runs the shortcut list, which is held twice: m_list has the paths
 * as file bytes, the combo box their decoded text. A box index is used directly as an index into
 * m_list, so each change must be made to both in the same order. Additions and deletions stay in
 * memory until saveShortcuts() writes them. Programs start from a pick in the open list or from
 * Enter, while m_moving keeps mere movement through the closed box from starting one.
 */
#include "designer/toolspage.h"

#include "designer/controltable.h"
#include "designer/toolcommands.h"
#include "files/filelayer.h"
#include "prompts/prompts.h"
#include "qthost/fileencoding.h"
#include "session/designstate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>

#include <filesystem>
#include <system_error>

namespace morvane {

namespace {

// The three command buttons are 2055 wide with gaps of 105: 120 + 2055 + 105 = 2280, then 4440.
// The last ends at 6495, as does the combo box below.
constexpr ControlSpec kToolsPageControls[] = {
    {"SSPanel14(0)", ControlKind::Panel, 45, 480, 6525, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Printer Setup"), true, FontSize::Large},
    {"SSPanel14(1)", ControlKind::Panel, 45, 1320, 6525, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Print Current Form / Screen"), true,
        FontSize::Large},
    {"SSCommand1(0)", ControlKind::Command, 120, 2040, 2055, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Add  Shortcut"), true, FontSize::Medium},
    {"SSCommand1(1)", ControlKind::Command, 2280, 2040, 2055, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Delete Shortcut"), true, FontSize::Medium},
    {"SSCommand1(2)", ControlKind::Command, 4440, 2040, 2055, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Save Changes"), true, FontSize::Medium},
    {"Combo3", ControlKind::Combo, 120, 2580, 6375, 360,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Shortcut's"), true, FontSize::Medium},
};

} // namespace

void ToolsPage::build(QWidget *page)
{
    buildControls(page, kToolsPageControls);
    m_shortcuts = control<QComboBox>("Combo3");

    connect(control<QPushButton>("SSPanel14(0)"), &QPushButton::clicked, this,
        [this] { printerSetupCommand(prompts()); });
    connect(control<QPushButton>("SSPanel14(1)"), &QPushButton::clicked, this,
        [this] { printFormCommand(*state().targetForm, prompts()); });
    connect(control<QPushButton>("SSCommand1(0)"), &QPushButton::clicked, this,
        &ToolsPage::addShortcut);
    connect(control<QPushButton>("SSCommand1(1)"), &QPushButton::clicked, this,
        &ToolsPage::deleteShortcut);
    connect(control<QPushButton>("SSCommand1(2)"), &QPushButton::clicked, this,
        &ToolsPage::saveShortcuts);
    // A pick in the open list reaches here as `activated`; the same signal
    // from keys or the wheel on the closed box is held back by m_moving.
    connect(m_shortcuts, &QComboBox::activated, this, [this](int index) {
        if (!m_moving)
            startShortcut(index);
    });
    m_shortcuts->installEventFilter(this);
}

void ToolsPage::load()
{
    // Replaces the list in memory, so changes not yet saved are dropped.
    m_list = ShortcutList::load(state().startDirectory, defaultFileLayer());
    m_shortcuts->clear();
    for (const std::string &entry : m_list.entries())
        m_shortcuts->addItem(fromFileBytes(entry));
    // A combo box selects the first item added to it when empty. With -1 nothing is selected, and
    // Enter or Delete Shortcut then has no effect.
    m_shortcuts->setCurrentIndex(-1);
}

bool ToolsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_shortcuts
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel))
        return DesignerPage::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter starts the entry shown and is consumed here, so the box and the window never see
        // it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            startShortcut(m_shortcuts->currentIndex());
            return true;
        }
    }
    // The box handles the event here, under the flag, and it is not
    // delivered again; one it ignores goes on to the window.
    const QScopedValueRollback<bool> moving(m_moving, true);
    // A direct call of event() passes no event filters, so this filter is not entered a second
    // time for it.
    static_cast<QObject *>(m_shortcuts)->event(event);
    return event->isAccepted();
}

void ToolsPage::startShortcut(int index)
{
    if (index < 0 || size_t(index) >= m_list.entries().size())
        return;
    // A program that cannot be started is passed over without a message.
    (void)prompts().startProgram(m_list.entries()[size_t(index)]);
}

// Sets the working directory of the whole process; with the error code a failure is ignored
// instead of thrown.
void ToolsPage::backToStartDirectory()
{
    std::error_code ec;
    std::filesystem::current_path(state().startDirectory, ec);
}

void ToolsPage::addShortcut()
{
    FileDialogRequest request;
    request.title = toFileBytes(tr("Add  Shortcut"));
    const std::optional<std::string> chosen = prompts().openFile(request);
    // Comes before the test for a cancelled dialog, so that both outcomes end in the start
    // directory.
    backToStartDirectory();
    if (!chosen || chosen->empty())
        return; // cancelled: the list stays as it is
    m_list.add(*chosen);
    m_shortcuts->addItem(fromFileBytes(*chosen));
    // Selects the new entry, index 2 of three. A selection made by code emits no `activated`, so
    // the program is not started.
    m_shortcuts->setCurrentIndex(m_shortcuts->count() - 1);
}

void ToolsPage::deleteShortcut()
{
    const int index = m_shortcuts->currentIndex();
    // remove() refuses -1, so the box loses an item only when the list has lost the same one.
    if (m_list.remove(index))
        m_shortcuts->removeItem(index);
    backToStartDirectory();
}

void ToolsPage::saveShortcuts()
{
    backToStartDirectory();
    // After a failure the list in memory is unchanged and can be saved again.
    if (Status saved = m_list.save(state().startDirectory, defaultFileLayer()); !saved)
        prompts().messageBox(toFileBytes(tr("The shortcut list could not be saved: %1")
                                             .arg(fromFileBytes(shownDescription(saved.error())))));
    backToStartDirectory();
}

} // namespace morvane
