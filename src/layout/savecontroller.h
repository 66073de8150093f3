#pragma once

#include "access/masterpassword.h"
#include "layout/saveengine.h"

#include <filesystem>
#include <functional>
#include <memory>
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

    // The master password and the layouts are kept in `store`; the
    // open-access marker and the support contact come from settings().
    SaveController(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
        PromptStrip strip, LayoutStore &store);
    // The same over the files store on `files`: the master password file is
    // "Watchdog.exe" in windowsDirectory().
    SaveController(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
        PromptStrip strip, FileLayer &files);
    ~SaveController();

    // Runs the check with the text typed into the password box; `entry` is
    // wiped before this returns.
    SaveReport run(std::string &entry);

private:
    SaveController(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
        PromptStrip strip, std::unique_ptr<LayoutStore> own, LayoutStore *store, FileLayer &files);
    SaveReport check(const SecretText &entry);
    SaveReport firstTimeSetup(const MasterPassword &password);
    void finish();

    DesignState &m_state;
    Prompts &m_prompts;
    WorkIndicator &m_indicator;
    PromptStrip m_strip;
    std::unique_ptr<LayoutStore> m_ownStore;
    LayoutStore &m_store;
    FileLayer &m_files; // for a dump the user sends elsewhere
};

} // namespace morvane
