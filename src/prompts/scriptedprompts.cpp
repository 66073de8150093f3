/*
 * Stands in for a user: each question is first recorded in m_shown, then answered by next() from
 * the front of m_replies. Both run in call order, so replies must be queued in the order the
 * questions will come, each of the type its question takes.
 */
#include "prompts/scriptedprompts.h"

#include <cassert>

namespace morvane {

// Takes the next reply; a reply of the wrong kind is a broken test script.
template <typename T> T ScriptedPrompts::next(T fallback)
{
    if (m_replies.empty())
        return fallback;
    // The reply leaves the queue before its type is checked, so where assert is compiled out a
    // wrong one is used up and the fallback returned.
    Reply reply = std::move(m_replies.front());
    m_replies.pop_front();
    assert(std::holds_alternative<T>(reply) && "scripted reply of the wrong kind");
    if (!std::holds_alternative<T>(reply))
        return fallback;
    return std::get<T>(std::move(reply));
}

std::vector<std::string> ScriptedPrompts::messages() const
{
    std::vector<std::string> texts;
    for (const Shown &s : m_shown)
        if (s.kind == Kind::Message)
            texts.push_back(s.text);
    return texts;
}

Prompts::Answer ScriptedPrompts::messageBox(
    std::string_view text, std::string_view title, Buttons buttons, Answer defaultButton)
{
    m_shown.push_back(
        {Kind::Message, std::string(text), std::string(title), buttons, defaultButton});
    // With no reply queued, a box with only Ok answers Ok whatever its default button; YesNo with
    // default No answers No.
    return next<Answer>(buttons == Buttons::Ok ? Answer::Ok : defaultButton);
}

std::string ScriptedPrompts::inputBox(
    std::string_view prompt, std::string_view title, std::string_view)
{
    m_shown.push_back({Kind::Input, std::string(prompt), std::string(title)});
    // The default text is neither recorded nor used as the fallback.
    return next<std::string>({});
}

std::string ScriptedPrompts::passwordBox(std::string_view prompt, std::string_view title)
{
    m_shown.push_back({Kind::Password, std::string(prompt), std::string(title)});
    return next<std::string>({});
}

std::optional<std::uint32_t> ScriptedPrompts::chooseColor(std::uint32_t)
{
    m_shown.push_back({Kind::Color, {}, {}});
    return next<std::optional<std::uint32_t>>(std::nullopt);
}

std::optional<std::string> ScriptedPrompts::openFile(const FileDialogRequest &request)
{
    // The two Ok values only fill the places before the dialog's own title.
    m_shown.push_back(
        {Kind::OpenFile, request.fileName, request.filter, Buttons::Ok, Answer::Ok, request.title});
    // A plain std::string reply is a different alternative and does not match here.
    return next<std::optional<std::string>>(std::nullopt);
}

std::optional<std::string> ScriptedPrompts::saveFile(const FileDialogRequest &request)
{
    m_shown.push_back(
        {Kind::SaveFile, request.fileName, request.filter, Buttons::Ok, Answer::Ok, request.title});
    return next<std::optional<std::string>>(std::nullopt);
}

Status ScriptedPrompts::printerSetup()
{
    m_shown.push_back({Kind::PrinterSetup, {}, {}});
    return next<Status>(Status {});
}

Status ScriptedPrompts::startProgram(std::string_view commandLine)
{
    m_shown.push_back({Kind::StartProgram, std::string(commandLine), {}});
    return next<Status>(Status {});
}

} // namespace morvane
