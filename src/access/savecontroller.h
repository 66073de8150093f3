#pragma once

#include "access/masterpassword.h"
#include "layout/saveengine.h"

#include <filesystem>
#include <functional>
#include <string>

namespace morvane {

// The designer's side of the password prompt, which the check drives.
struct PromptStrip
{
    std::function<void()> clearEntry; // empties the password box
    std::function<void()> hidePrompt; // hides the prompt label and the password box
    std::function<void()> closeWindow; // closes the designer window
};

// The check behind the password prompt and its finish step: runs when the
// password box loses the focus, and directly (in "BUILD DEFAULT" mode) from
// the designer's defaults check. It asks for the master password, sets it up
// the first time, hands over to the save engine, then hides the prompt and
// the progress bar, restores the pointer, closes the window and clears
// saveMode and restoreRequest, whatever the outcome.
class SaveController
{
public:
    // How many times the confirming question of the first-time setup is asked
    // before the setup is given up (a prompt that can no longer be answered
    // would otherwise ask forever).
    static constexpr int MaxConfirmations = 10;

    // The master password file is "Watchdog.exe" in windowsDirectory(); the
    // open-access marker and the support contact come from settings().
    SaveController(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
        PromptStrip strip, FileLayer &files);

    // Runs the check with the text typed into the password box; `entry` is
    // wiped before this returns.
    SaveReport run(std::string &entry);

private:
    SaveReport check(const SecretText &entry);
    SaveReport firstTimeSetup(const MasterPassword &password);
    void finish();

    DesignState &m_state;
    Prompts &m_prompts;
    WorkIndicator &m_indicator;
    PromptStrip m_strip;
    FileLayer &m_files;
};

} // namespace morvane
