/*
 * Turns the text typed into the password box into a save, or into a refusal with its reason in the
 * returned SaveReport. run() takes the text over, check() decides, and finish() then puts the
 * prompt, the indicator and the session flags back. check() has three ways to the engine: build
 * mode with no password asked, a first-time setup that stores a new password, or a comparison with
 * the stored line. DesignState is shared with the engine, which reads and can set saveMode, so the
 * flags are cleared only after the engine is done.
 */
#include "layout/savecontroller.h"

#include "files/filelayer.h"
#include "prompts/prompts.h"
#include "prompts/workindicator.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "store/filesstore.h"

#include <cerrno>
#include <unistd.h>

namespace morvane {

namespace {

SecretText ask(Prompts &prompts, std::string_view question)
{
    std::string answer = prompts.passwordBox(question);
    return SecretText::take(answer);
}

// The strip's callbacks may be left unset; calling an empty std::function would throw
// std::bad_function_call.
void call(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

SaveController::SaveController(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
    PromptStrip strip, LayoutStore &store)
    : SaveController(
        state, prompts, indicator, std::move(strip), nullptr, &store, defaultFileLayer())
{
}

SaveController::SaveController(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
    PromptStrip strip, FileLayer &files)
    : SaveController(state, prompts, indicator, std::move(strip),
        std::make_unique<FilesStore>(files), nullptr, files)
{
}

// Exactly one of own and store is expected to be set. m_ownStore is declared before m_store and so
// is initialised first; m_store has to bind through the member because own has already been moved
// from. A store or file layer passed in must outlive the controller, which holds only references.
SaveController::SaveController(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
    PromptStrip strip, std::unique_ptr<LayoutStore> own, LayoutStore *store, FileLayer &files)
    : m_state(state)
    , m_prompts(prompts)
    , m_indicator(indicator)
    , m_strip(std::move(strip))
    , m_ownStore(std::move(own))
    , m_store(store ? *store : *m_ownStore)
    , m_files(files)
{
}

SaveController::~SaveController() = default;

SaveReport SaveController::run(std::string &entry)
{
    SecretText typed = SecretText::take(entry);
    SaveReport report = check(typed);
    finish();
    return report;
}

SaveReport SaveController::check(const SecretText &entry)
{
    SaveReport report;
    // Every file name of the save is relative to the start directory; a save
    // into whatever directory happens to be current would scatter them.
    if (!m_state.startDirectory.empty() && ::chdir(m_state.startDirectory.c_str()) != 0) {
        // errno is read here at once, before another call can change it.
        report.error = fileError(errno, m_state.startDirectory);
        return report;
    }
    SaveEngine engine(m_state, m_prompts, m_indicator, m_store, m_files);
    if (m_state.saveMode == BuildDefaultMode)
        return engine.buildDefaults();

    MasterPassword password(m_store, settings().openAccessMarker);
    if (password.path().empty()) {
        report.error = errors::noPasswordFolder();
        m_prompts.messageBox(std::string(report.error->description()));
        return report;
    }
    // No first line means no password has been set up: the typed entry is then ignored and the
    // setup asks its own questions.
    std::optional<SecretText> firstLine = password.readFirstLine();
    if (!firstLine) {
        report = firstTimeSetup(password);
        if (report.error)
            return report;
        return engine.save();
    }

    MasterPassword::Verdict verdict = password.check(entry.view(), firstLine->view());
    if (verdict == MasterPassword::Verdict::Damaged) {
        report.error = errors::passwordFileDamaged(password.path().string());
        m_prompts.messageBox(shownDescription(*report.error));
        call(m_strip.clearEntry);
        return report;
    }
    if (verdict == MasterPassword::Verdict::Mismatch) {
        // The contact a host set stays as it wrote it; the default is translated.
        const std::string &contact = settings().supportContact;
        m_prompts.messageBox(fillText(shownText("morvane::SaveController",
                                          "Incorrect password, try again, exit form or call %1"),
            {contact == Settings().supportContact
                    ? shownText("morvane::SaveController", "your system administrator.")
                    : contact}));
        call(m_strip.clearEntry);
        return report;
    }
    // An earlier release's plain-text password gives way to its digest.
    Status upgraded;
    // Only a Match proves that the entry is the password; another verdict that gets this far goes
    // on to the save but must not overwrite the stored line.
    if (verdict == MasterPassword::Verdict::Match && !isDigestLine(firstLine->view()))
        upgraded = password.store(entry.view());
    report = engine.save();
    // The save has run by now, so report.outcome still tells how it went even when the error is
    // about the password file.
    if (!upgraded)
        report.error = upgraded.error();
    return report;
}

SaveReport SaveController::firstTimeSetup(const MasterPassword &password)
{
    SaveReport report;
    SecretText first = ask(
        m_prompts, shownText("morvane::SaveController", "Please enter the new master password."));
    bool confirmed = false;
    // Only the confirmation is asked again, never the first answer: a match on the third try ends
    // the loop with i at 2, and ten mismatches leave the password unstored.
    for (int i = 0; i < MaxConfirmations && !confirmed; ++i)
        confirmed = ask(m_prompts,
                        shownText("morvane::SaveController",
                            "Please reenter master password so that you will be sure you "
                            "entered it correctly."))
            == first;
    if (!confirmed) {
        report.error = errors::passwordNotConfirmed();
        return report;
    }
    if (Status stored = password.store(first.view()); !stored) {
        m_prompts.messageBox(fillText(shownText("morvane::SaveController",
                                          "The master password file could not be written: %1"),
            {shownDescription(stored.error())}));
        report.error = stored.error();
    }
    return report;
}

void SaveController::finish()
{
    call(m_strip.hidePrompt);
    m_indicator.setBusy(false);
    m_indicator.hideProgress();
    call(m_strip.closeWindow);
    // Left set, BuildDefaultMode would make the next run skip the password, and a leftover restore
    // request would make the next save remove the layout.
    m_state.saveMode.clear();
    m_state.restoreRequest.clear();
}

} // namespace morvane
