// How a shortcut line becomes a program and its arguments.
#include "prompts/commandline.h"
#include "support/filetesting.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using testing::TempDir;
using testing::writeBytes;
using Words = std::vector<std::string>;

// Words end at blanks and tabs outside double quotes, and the quotes themselves are dropped. An
// empty pair of quotes still yields a word, so prog "" gives two words, the second empty.
TEST(CommandLine, WordsSplitWithoutAShell)
{
    struct Case
    {
        const char *line;
        Words words;
    } cases[] = {
        {"/usr/bin/gedit", {"/usr/bin/gedit"}},
        {"  editor \t  notes.txt ", {"editor", "notes.txt"}},
        {"\"/opt/My Tools/calc\" --mode \"a b\"", {"/opt/My Tools/calc", "--mode", "a b"}},
        // Shell syntax is plain text to the program, never run.
        {"ls; rm -rf ~ && $(reboot)", {"ls;", "rm", "-rf", "~", "&&", "$(reboot)"}},
        {"prog \"\"", {"prog", ""}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitCommandLine(c.line), c.words);
    }
}

// A line that as a whole names an existing file is the program, with no arguments, even with
// blanks in its path. Other lines are split into words: the first is the program, the rest its
// arguments.
TEST(CommandLine, AnExistingFileIsOneProgramBlanksIncluded)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "My Tools");
    writeBytes(dir / "My Tools" / "calc", "#!/bin/sh\n");
    const std::string calc = (dir / "My Tools" / "calc").string();
    // This path exists but is a folder, so it is split at the blank in "My Tools". The expected
    // words hold only while the temporary directory's own path has no blank.
    const std::string tools = (dir / "My Tools").string();
    struct Case
    {
        const char *name;
        std::string line;
        ProgramCommand command;
    } cases[] = {
        {"existing file with a blank", calc, {calc, {}}},
        // Not a file: split as a command line.
        {"the file and an argument", calc + " --help",
            {(dir / "My").string(), {"Tools/calc", "--help"}}},
        {"quoted with an argument", "\"" + calc + "\" --help", {calc, {"--help"}}},
        {"a folder is no program", tools, {(dir / "My").string(), {"Tools"}}},
        {"missing program", "/nonexistent/program --flag", {"/nonexistent/program", {"--flag"}}},
        {"blank line", "   ", {}},
        {"empty line", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(programCommand(c.line), c.command);
    }
}

} // namespace
} // namespace morvane
