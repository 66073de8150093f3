/*
 * Runs the two printing commands and turns a failure of either into the same message box; success
 * shows nothing.
 */
#include "designer/toolcommands.h"

#include "prompts/prompts.h"

namespace morvane {

std::string printingErrorMessage(const HostError &error)
{
    // The pattern has no blank between number and description, so they appear joined.
    return fillText(shownText("morvane::ToolCommands", " %1%2 Occured. Canceling Action"),
        {std::to_string(error.number()), shownDescription(error)});
}

void printerSetupCommand(Prompts &prompts)
{
    if (Status s = prompts.printerSetup(); !s)
        prompts.messageBox(printingErrorMessage(s.error()));
}

void printFormCommand(HostForm &form, Prompts &prompts)
{
    if (Status s = form.printForm(); !s)
        prompts.messageBox(printingErrorMessage(s.error()));
}

} // namespace morvane
