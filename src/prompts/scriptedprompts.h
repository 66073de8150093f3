#pragma once

#include "prompts/prompts.h"

#include <deque>
#include <variant>
#include <vector>

namespace morvane {

// Prompts for tests and unattended runs: records every question and answers
// from a queue. An empty queue answers Ok, empty text, or cancel.
class ScriptedPrompts : public Prompts
{
public:
    enum class Kind {
        Message,
        Input,
        Color,
        OpenFile,
        SaveFile,
        PrinterSetup,
        StartProgram,
        Password
    };
    struct Shown
    {
        Kind kind;
        std::string text; // message, prompt, proposed file name or command line
        std::string title; // title, or the dialog's filter for file dialogs
        Buttons buttons = Buttons::Ok;
        Answer defaultButton = Answer::Ok;
        std::string dialogTitle = {}; // a file dialog's own title
    };
    // One scripted answer; nullopt cancels a colour or file dialog.
    using Reply = std::variant<Answer, std::string, std::optional<std::uint32_t>,
        std::optional<std::string>, Status>;

    ScriptedPrompts &answer(Reply reply)
    {
        m_replies.push_back(std::move(reply));
        return *this;
    }

    const std::vector<Shown> &shown() const { return m_shown; }
    std::vector<std::string> messages() const;
    size_t pendingReplies() const { return m_replies.size(); }
    void clear() { m_shown.clear(); }

    Answer messageBox(std::string_view text, std::string_view title, Buttons buttons,
        Answer defaultButton) override;
    std::string inputBox(
        std::string_view prompt, std::string_view title, std::string_view defaultText) override;
    // Takes a string reply, as inputBox does.
    std::string passwordBox(std::string_view prompt, std::string_view title) override;
    std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
    std::optional<std::string> openFile(const FileDialogRequest &request) override;
    std::optional<std::string> saveFile(const FileDialogRequest &request) override;
    Status printerSetup() override;
    Status startProgram(std::string_view commandLine) override;

private:
    template <typename T> T next(T fallback);

    std::deque<Reply> m_replies;
    std::vector<Shown> m_shown;
};

} // namespace morvane
