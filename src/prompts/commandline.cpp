/*
 * Turns one line of text into a program and its arguments, either whole as a file's path or
 * through a splitter that knows only blanks, tabs and double quotes.
 */
#include "prompts/commandline.h"

#include <filesystem>
#include <system_error>

namespace morvane {

std::vector<std::string> splitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char c : commandLine) {
        // The quote itself is dropped but marks a word as begun, so "" yields an empty word and
        // a"b c"d yields the one word ab cd. An unclosed quote runs to the end of the line.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

ProgramCommand programCommand(std::string_view line)
{
    // The file dialog gave the whole path: "/opt/My Tools/calc" is one
    // program, not "/opt/My" with an argument.
    std::error_code ec;
    // With the error code passed, a failed check reads as false instead of throwing, and the line
    // is then split.
    if (!line.empty() && std::filesystem::is_regular_file(std::filesystem::path(line), ec))
        return {std::string(line), {}};
    std::vector<std::string> words = splitCommandLine(line);
    if (words.empty())
        return {};
    ProgramCommand command {std::move(words.front()), {}};
    command.arguments.assign(
        std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    return command;
}

} // namespace morvane
