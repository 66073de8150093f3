/*
 * Builds the page of whole-form commands and carries out their clicks. build() creates the buttons
 * from one table and then looks each up by its table name to connect it, so a name must be the
 * same in both places. The mode buttons share one handler that closes the designer when the
 * command succeeds, while restoring the defaults goes through the password prompt. The two load
 * methods bring the page and the target form into line with the session state.
 */
#include "designer/settingspage.h"

#include "designer/controltable.h"
#include "designer/designerwindow.h"
#include "designer/layoutmodes.h"
#include "hostmodel/hostform.h"
#include "session/designstate.h"

#include <QPushButton>

#include <utility>

namespace morvane {

namespace {

// The five tall rows start 540 apart and are 495 high, which leaves gaps of 45. The last row
// halves the width: 45 + 3240 + 45 gives 3330 for the second button, which ends at 6570 like the
// wide rows. The texts are only marked for translation here.
constexpr ControlSpec kSettingsPageControls[] = {
    {"SSPanel7", ControlKind::Panel, 45, 540, 6525, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Restore All Form Defaults"), true,
        FontSize::Large},
    {"SSPanel9", ControlKind::Panel, 45, 1080, 6525, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Make All Controls Visible"), true,
        FontSize::Large},
    {"SSPanel1", ControlKind::Panel, 45, 1620, 6525, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Make All Controls Moveable"), true,
        FontSize::Large},
    {"SSPanel13", ControlKind::Panel, 45, 2160, 6525, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Make All Controls Resizeable"), true,
        FontSize::Large},
    {"movecom", ControlKind::Panel, 45, 2700, 6525, 495,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Lock All Controls In Place"), true,
        FontSize::Large},
    // With personal layouts: the user's own layer, without the master password.
    {"cmdSaveForMe", ControlKind::Panel, 45, 3225, 3240, 330,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Save for Me"), false, FontSize::Medium},
    {"cmdResetMine", ControlKind::Panel, 3330, 3225, 3240, 330,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Reset My Changes"), false,
        FontSize::Medium},
};

} // namespace

void SettingsPage::build(QWidget *page)
{
    buildControls(page, kSettingsPageControls);
    // The request goes into the shared state before the prompt opens, because showPasswordPrompt()
    // takes no argument that tells what it is for.
    connect(control<QPushButton>("SSPanel7"), &QPushButton::clicked, this, [this] {
        state().restoreRequest = RestoreDefaultRequest;
        m_window.showPasswordPrompt();
    });
    const std::pair<const char *, ModeCommand> commands[]
        = {{"SSPanel9", ModeCommand::ShowAll}, {"SSPanel1", ModeCommand::Move},
            {"SSPanel13", ModeCommand::Resize}, {"movecom", ModeCommand::Lock}};
    // The command is captured by value, since the table and the loop variables are gone by the
    // time of a click.
    for (const auto &[name, command] : commands)
        connect(control<QPushButton>(name), &QPushButton::clicked, this, [this, c = command] {
            // On false the window stays open.
            if (runModeCommand(state(), prompts(), c))
                m_window.closeWindow(QDialog::Accepted);
        });
    connect(control<QPushButton>("cmdSaveForMe"), &QPushButton::clicked, &m_window,
        &DesignerWindow::saveForMe);
    connect(control<QPushButton>("cmdResetMine"), &QPushButton::clicked, &m_window,
        &DesignerWindow::resetMyChanges);
}

void SettingsPage::load()
{
    // Set both ways at each load, so the buttons also disappear when personal layouts are off.
    for (const char *name : {"cmdSaveForMe", "cmdResetMine"})
        control<QPushButton>(name)->setVisible(state().personalLayouts);
}

void SettingsPage::loadAtOpening()
{
    // While the designer is open every control is locked (manual dragging);
    // a control that refuses it is skipped, one already locked is left as it
    // is (a write costs several reads, and this runs at every opening).
    HostForm &form = *state().targetForm;
    const PropertyValue locked = PropertyValue::integer(0);
    // lastControlIndex is itself a valid position, hence <=; at -1 the loop does nothing.
    for (int i = 0; i <= state().lastControlIndex; ++i)
        if (Result<HostControl *> c = form.controlAt(i)) {
            // A mode that cannot be read does not count as locked, so the write is still tried.
            if (Result<PropertyValue> mode = (*c)->getProperty("DragMode"); mode && *mode == locked)
                continue;
            (void)(*c)->setProperty("DragMode", locked);
        }
}

} // namespace morvane
