// The pieces of the Qt prompts that need no screen: the file dialog filter
// and the command line of a program to start.
#include "qthost/qtprompts.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(QtPrompts, FilterPairsBecomeQtNameFilters)
{
    struct Case
    {
        const char *filter;
        QStringList expected;
    } cases[] = {
        {"Initialize (*.ini)|*.ini|All MORV File Types(*.ini;*.sav;*.def;*.in2)|*.ini;*.sav;*.def;"
         "*.in2|All files (*.*)|*.*",
            {"Initialize (*.ini)", "All MORV File Types (*.ini *.sav *.def *.in2)",
                "All files (*.*)"}},
        {"Pictures|*.bmp; *.png", {"Pictures (*.bmp *.png)"}},
        // A description without its pattern is dropped.
        {"Text (*.txt)|*.txt|Orphan", {"Text (*.txt)"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(qtNameFilters(c.filter), c.expected);
    }
}

TEST(QtPrompts, CommandLinesSplitWithoutAShell)
{
    struct Case
    {
        const char *line;
        QStringList words;
    } cases[] = {
        {"/usr/bin/gedit", {"/usr/bin/gedit"}},
        {"  editor   notes.txt ", {"editor", "notes.txt"}},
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

TEST(QtPrompts, StartingNothingOrAMissingProgramFails)
{
    QtPrompts prompts;
    EXPECT_EQ(prompts.startProgram("").error().number(), errors::FileNotFound);
    EXPECT_EQ(
        prompts.startProgram("/nonexistent/program --flag").error().number(), errors::FileNotFound);
}

} // namespace
} // namespace morvane
