#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A program to start and its arguments, handed to the system as they stand:
// no shell ever reads them.
struct ProgramCommand
{
    std::string program;
    std::vector<std::string> arguments;

    friend bool operator==(const ProgramCommand &, const ProgramCommand &) = default;
};

// A command line split into words: blanks separate, double quotes group (a
// path with blanks), shell syntax stays plain text.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// How a shortcut line is started: a line that names an existing file is that
// program, blanks in its path included, without arguments; any other line
// is split as a command line. An empty or blank line gives no program.
ProgramCommand programCommand(std::string_view line);

} // namespace morvane
