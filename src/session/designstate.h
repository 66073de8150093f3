#pragma once

#include "morvane_export.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace morvane {

class HostForm;

// The one record of design state per process. Everything the reader, the
// save engine and the designer pass to each other goes through it.
struct MORVANE_EXPORT DesignState
{
    // Whether reading a form applies the user's own layer over the shared
    // one, and the designer offers "Save for Me" (the host's choice, off by
    // default).
    bool personalLayouts = false;
    static constexpr std::int16_t True = -1;
    static constexpr std::int16_t False = 0;

    HostForm *targetForm = nullptr; // never owned
    std::string baseName;
    int lastControlIndex = -1;
    std::string startDirectory;
    std::int16_t moveModeOn = False;
    std::int16_t resizeModeOn = False;
    std::string saveMode; // "BUILD DEFAULT" or empty
    std::string restoreRequest; // "DEFAULT" or empty
    std::int16_t elementIndex = 0;

    // The designer's own fields.
    int selectedControlIndex = 0;
    std::string currentDatabase;
    std::string currentRecordSource;
    // The form's caption as the designer found it, its reminder taken off.
    std::string savedCaption;
    // Where the next opening of the designer starts, used once: on the
    // Properties page with the control at this position chosen (-1: as
    // usual), and with the password prompt of Save Settings shown.
    int openOnControl = -1;
    bool openOnSave = false;
    // For the reminders that tell how to work without a mouse, set by the
    // host's attachment for each opening: the keys that open the designer
    // (empty: none), and whether the arrow keys move and size controls in
    // the move and resize modes.
    std::string designerKeys;
    bool keysMoveControls = false;

    // The shared layout each base name was last read or saved with, so that
    // the designer tells one saved since (on another desk) from its own.
    struct LayoutSeen
    {
        std::string version;
        std::string bytes;
    };
    std::map<std::string, LayoutSeen> sharedLayoutsRead;
};

inline constexpr const char *BuildDefaultMode = "BUILD DEFAULT";
inline constexpr const char *RestoreDefaultRequest = "DEFAULT";

// The process's design state, created empty on first use.
MORVANE_EXPORT DesignState &designState();

} // namespace morvane
