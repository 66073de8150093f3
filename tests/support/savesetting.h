#pragma once

#include "files/filelayer.h"
#include "prompts/scriptedprompts.h"
#include "session/designstate.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/recordingindicator.h"

namespace morvane::testing {

// What a save of the form "Orders" needs in a test: a fresh current
// directory, the form, the design state, scripted prompts, an indicator and
// the file layer.
struct SaveSetting
{
    TempDir dir;
    CurrentDirectory cwd {dir.path()};
    MemoryForm form {"Orders"};
    DesignState state;
    ScriptedPrompts prompts;
    RecordingIndicator indicator;
    FileLayer files;
};

} // namespace morvane::testing
