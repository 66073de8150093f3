#pragma once

#include "files/filelayer.h"
#include "hostmodel/result.h"
#include "store/layoutstore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

class HostForm;
struct DesignState;
class Prompts;
class WorkIndicator;

// The filter of the save dialog.
inline constexpr const char *SaveDialogFilter = MORVANE_TRANSLATE_NOOP("morvane::SaveEngine",
    "Initialize (*.ini)|*.ini|All MORV File Types(*.ini;*.sav;*.def;*.in2)|*.ini;*.sav;*.def;"
    "*.in2|All files (*.*)|*.*");

// How a request to the save engine ended.
struct SaveReport
{
    enum class Outcome {
        DefaultsBuilt, // the defaults file was written (also when a save found none)
        Restored, // the properties file was deleted after its ".sav" copy
        Cancelled, // the save dialog was cancelled
        Saved, // the difference file became the properties file
        Stopped, // a dump, the merge or the final copy could not be written
        Refused, // nothing ran: no target form, or the access check said no
        Conflict, // another save reached the store first; theirs is kept, ours in ".opt"
    };
    Outcome outcome = Outcome::Refused;
    // The first failure met on the way; the engine goes on past the ones it can.
    std::optional<HostError> error;

    void note(const Status &status)
    {
        if (!status && !error)
            error = status.error();
    }
};

// Turns the target form's current state into the documents of a layout
// store: the defaults (see defaultsFileOf), the merged difference
// (baseName + ".opt"), the copies ".sav" and ".in2" and the layout itself;
// a full dump goes to the file the user chose. With the files store every
// file is replaced atomically through the file layer. Each request holds the
// store's lock of the layout from start to end, so that a second save of
// the same layout waits for the first (and stops, with a message, when it
// waited in vain), and the layout is written only over the version the save
// started from: a newer one is a conflict, which the user settles.
// Records the defaults of `form` attached under `baseName` (see
// SaveEngine::defaultsKeyOf) from the form as the host built it, unless the
// store can read them already or earlier ones are taken over. Called as a
// form is attached, before any layout is applied and before the
// application changes the form.
Status recordMissingDefaults(HostForm &form, std::string_view baseName, LayoutStore &store);

class SaveEngine
{
public:
    SaveEngine(DesignState &state, Prompts &prompts, WorkIndicator &indicator, LayoutStore &store,
        FileLayer &files);
    // Over the files store on `files`, in the current directory.
    SaveEngine(DesignState &state, Prompts &prompts, WorkIndicator &indicator, FileLayer &files);
    ~SaveEngine();

    // How many times a save shows its dialog again after a file it refused
    // or a replacement the user declined, before it counts as cancelled.
    static constexpr int MaxDialogs = 10;

    // Writes the full dump of the target form as the host built it to its
    // defaults file.
    SaveReport buildDefaults();
    // Saves the changes, or restores all form defaults when
    // state.restoreRequest is "DEFAULT" and a properties file exists.
    SaveReport save();
    // "Save for Me": the user's own layer, without password or dialog: what
    // differs from the form with the shared layer applied. Builds the
    // defaults first when there are none, as a first save does.
    SaveReport saveForMe();
    // "Reset My Changes": removes the user's own layer (Restored).
    SaveReport resetMyChanges();

    // The defaults file of a form attached under `baseName`: its name +
    // ".def" where the base name is the form's name (in any letter case) or
    // empty, else form name + "@" + base name + ".def", so that two forms of
    // one name (Qt Designer's "Dialog", "Form") attached under two base names
    // keep their own defaults. A form's name comes from the form's own file
    // and may be anything, so only plain names (no folder part, not "." or
    // "..") may name a file: error 52 otherwise.
    static Result<std::string> defaultsFileOf(const HostForm &form, std::string_view baseName);
    // Whether a base name can name the files a save writes: a relative name
    // (a folder under the current directory allowed) without "..", whose
    // last part holds at most MaxBaseNameBytes, so that with the longest
    // ending a save adds (".ini" and a temporary's or a lock's mark) a name
    // stays within the 255 bytes a file name may hold. Fails with
    // errors::baseNameNotUsable.
    static Status checkBaseName(std::string_view baseName);
    static constexpr std::size_t MaxBaseNameBytes = 200;
    // The same as the store's key of those defaults.
    static Result<StoreKey> defaultsKeyOf(const HostForm &form, std::string_view baseName);
    // Makes the defaults that an earlier release wrote under the form's name
    // alone (form name + ".def") the defaults of the form attached under
    // `baseName`, when that form has none of its own yet and every record of
    // the file names a control of this form as the host built it: a copy, so
    // that another form of the same name finds the file too. True when it
    // was taken over.
    static bool adoptEarlierDefaults(HostForm &form, std::string_view baseName, FileLayer &files);

private:
    Result<StoreLock> lockLayout();
    std::string fullDump();
    std::string differenceFrom(const std::string &dump, const StoredDocument &defaults,
        const StoreKey &defaultsKey, SaveReport &report);
    Status writeDefaults(const StoreKey &key);
    Result<StoreKey> defaultsKey();
    void finishWrite(
        const StoreKey &key, const std::string &bytes, const BaseVersion &base, SaveReport &report);
    Status settleConflict(const HostError &conflict, const StoreKey &layout,
        const std::string &difference, SaveReport &report);
    // The save dialog's answer: the proposed properties file as it is, any
    // other existing file once the user agreed to replace it, never a file the
    // library keeps for itself. Nothing when the user cancels.
    std::optional<std::string> chooseDumpFile(const std::string &defaults);

    DesignState &m_state;
    Prompts &m_prompts;
    WorkIndicator &m_indicator;
    std::unique_ptr<LayoutStore> m_ownStore;
    LayoutStore &m_store;
    FileLayer &m_files;
};

} // namespace morvane
