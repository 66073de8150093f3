#include "designer/toolcommands.h"

#include "prompts/prompts.h"

namespace morvane {

std::string printingErrorMessage(const HostError &error)
{
    return " " + std::to_string(error.number()) + std::string(error.description())
        + " Occured. Canceling Action";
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
