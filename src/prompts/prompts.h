#pragma once

#include "morvane_export.h"

#include "hostmodel/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A file dialog as the library asks for it. The filter is written
// "Description|pattern;pattern|Description|pattern".
struct MORVANE_EXPORT FileDialogRequest
{
    std::string title;
    std::string fileName; // proposed name
    std::string filter;
    std::string directory;
    // A save dialog asks before it names an existing file; false leaves the
    // question to the caller, which knows which files it keeps a copy of.
    bool confirmOverwrite = true;
};

// Every modal question the library asks. The designer binds it to Qt dialogs;
// tests script it (ScriptedPrompts). Every string in and out (texts, titles,
// answers, file names, command lines) is in the file encoding, as the core
// holds all text (settings().fileEncoding): the Qt side converts through
// fromFileBytes/toFileBytes and nowhere else.
class MORVANE_EXPORT Prompts
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
    enum class Answer { Ok, Cancel, Yes, No, Save, Discard };

    virtual ~Prompts() = default;

    virtual Answer messageBox(std::string_view text, std::string_view title = {},
        Buttons buttons = Buttons::Ok, Answer defaultButton = Answer::Ok)
        = 0;
    // The typed text; empty text when cancelled.
    virtual std::string inputBox(
        std::string_view prompt, std::string_view title = {}, std::string_view defaultText = {})
        = 0;
    // As inputBox with no default text, the typing hidden as in a password
    // box. Prompts that cannot hide it fall back to inputBox.
    virtual std::string passwordBox(std::string_view prompt, std::string_view title = {})
    {
        return inputBox(prompt, title, {});
    }
    // A colour as red + 256 * green + 65536 * blue; nothing when cancelled.
    virtual std::optional<std::uint32_t> chooseColor(std::uint32_t initial) = 0;
    // The chosen path; nothing when cancelled.
    virtual std::optional<std::string> openFile(const FileDialogRequest &request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest &request) = 0;
    // The printer set-up dialog, for the printer that HostForm::printForm
    // prints on. Cancelling is no error; a failure carries the number and text
    // of the printer's error.
    virtual Status printerSetup() = 0;
    // Starts a program without waiting for it: a line that names an existing
    // file is that program, any other is split as a command line
    // (programCommand); no shell reads it.
    virtual Status startProgram(std::string_view commandLine) = 0;
};

} // namespace morvane
