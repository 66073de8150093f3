#pragma once

#include "hostmodel/hostform.h"

#include <string>

namespace morvane {

class Prompts;

// The Tools page's printing commands.

// The printing error message: a blank, the error's number, its text and
// " Occured. Canceling Action" (" 482Printer error Occured. Canceling Action").
std::string printingErrorMessage(const HostError &error);

// "Printer Setup": the set-up dialog for the printer the form prints on; a
// failure shows the printing error message.
void printerSetupCommand(Prompts &prompts);

// "Print Current Form / Screen": prints the form's image on the printer as
// set up; a failure shows the printing error message.
void printFormCommand(HostForm &form, Prompts &prompts);

} // namespace morvane
