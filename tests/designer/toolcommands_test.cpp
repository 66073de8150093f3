// The Tools page's printing commands on the in-memory host.
#include "designer/toolcommands.h"
#include "prompts/scriptedprompts.h"
#include "support/memoryhost.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using testing::MemoryForm;
using Messages = std::vector<std::string>;

// Runs the print-form and printer-setup commands against an in-memory form and scripted prompts,
// and checks that a failure is told in one message while success or a cancelled setup shows none.
TEST(Printing, FailuresShowTheNumberAndTextRunTogether)
{
    EXPECT_EQ(printingErrorMessage(HostError(482, "Printer error")),
        " 482Printer error Occured. Canceling Action");

    MemoryForm form;
    ScriptedPrompts prompts;
    // The form raises this error when asked to print, so the command has to catch it and turn it
    // into a message.
    form.printFailure = HostError(482, "Printer error");
    printFormCommand(form, prompts);
    EXPECT_EQ(prompts.messages(), Messages {" 482Printer error Occured. Canceling Action"});
    EXPECT_EQ(form.printedCount, 0);

    // Messages pile up across commands, so the first is dropped before the setup dialog's own
    // failure is checked.
    prompts.clear();
    prompts.answer(Status(HostError(28663, "No printers installed")));
    printerSetupCommand(prompts);
    EXPECT_EQ(
        prompts.messages(), Messages {" 28663No printers installed Occured. Canceling Action"});
}

TEST(Printing, SuccessOrACancelledSetupSaysNothing)
{
    MemoryForm form;
    ScriptedPrompts prompts;
    printFormCommand(form, prompts);
    EXPECT_EQ(form.printedCount, 1);
    printerSetupCommand(prompts); // the scripted dialog is cancelled
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, ScriptedPrompts::Kind::PrinterSetup);
}

} // namespace
} // namespace morvane
