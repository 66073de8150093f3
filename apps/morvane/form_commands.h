#pragma once

#include <string_view>

// The commands on Qt Designer forms: dump, apply, check and merge. Each takes
// the arguments after its name; returns the process exit code.
bool isFormCommand(std::string_view name);
int runFormCommand(std::string_view name, int argc, char **argv);
// One line per command, for the tool's own --help.
const char *formCommandsSummary();
