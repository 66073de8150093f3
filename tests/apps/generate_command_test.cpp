/*
 * Exercises the generate command by calling its entry function in-process rather than starting a
 * program. Each test passes an argument list to one helper, which returns the exit code and
 * whatever reached stderr, and the tests compare both exactly. Tests that need files first enter a
 * temporary directory, because the arguments are bare file names resolved against the current
 * directory.
 */
#include "generate_command.h"

#include "generatortestutil.h"
#include "support/filetesting.h"

#include <gtest/gtest.h>

namespace {

using namespace morvane::testing;

struct CommandRun
{
    int exitCode;
    std::string stderrText;
};

// Takes the strings by value because argv needs writable char pointers; they stay valid until the
// call returns. No program name is put in front, so argv[0] is already the first real argument.
CommandRun runCommand(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    ::testing::internal::CaptureStderr();
    const int code = runGenerateCommand(int(argv.size()), argv.data());
    return {code, ::testing::internal::GetCapturedStderr()};
}

const std::string usage = "usage: morvane generate DESCRIPTION TEMPLATE (--force|--no-force) "
                          "(--createable|--programmable)\n";

TEST(GenerateCommand, RunsInTheCurrentDirectory)
{
    TempDir dir;
    CurrentDirectory current(dir.path());
    writeBytes(dir / "Output.prn", crlf(descriptionLines({"BackColor OLE_COLOR"})));
    writeBytes(dir / "Morvane.FRM", crlf(templateLines()));

    CommandRun run = runCommand({"", "Morvane.FRM", "--no-force", "--createable"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(readBytes(dir / "Morvane.bak"), crlf(templateLines()));
    // The two runs below read Morvane.bak as their template, since this run has replaced
    // Morvane.FRM with generated output.
    EXPECT_EQ(readBytes(dir / "Morvane.FRM").find("\"BackColor\""), std::string::npos);

    // Forcing generates the predefined BackColor.
    run = runCommand({"--force", "Output.prn", "--createable", "Morvane.bak"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(readBytes(dir / "Morvane.FRM").find("t$=\"BackColor\""), std::string::npos);

    // Programmable: no Programmable object in this description.
    run = runCommand({"Output.prn", "Morvane.bak", "--no-force", "--programmable"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.stderrText,
        "Source file:Output.prn Createable Object not found.  Can't create source.\n");
}

TEST(GenerateCommand, FailureExitsWithOne)
{
    TempDir dir;
    CurrentDirectory current(dir.path());
    // The temporary directory is empty, so none.prn cannot be opened.
    const CommandRun run = runCommand({"none.prn", "Morvane.FRM", "--force", "--createable"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.stderrText, " 53File not found Occurred during source build.\n");
}

TEST(GenerateCommand, BadArgumentsExitWithTwo)
{
    // A valid call has exactly two file names and a choice from each option pair. These lists
    // break that with missing, extra, contradictory or unknown arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.prn", "b.frm", "--force"},
        {"a.prn", "b.frm", "--createable"},
        {"a.prn", "--force", "--createable"},
        {"a.prn", "b.frm", "c", "--force", "--createable"},
        {"a.prn", "b.frm", "--force", "--no-force", "--createable"},
        {"a.prn", "b.frm", "--force", "--createable", "--verbose"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CommandRun run = runCommand(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.stderrText, usage);
    }
}

} // namespace
