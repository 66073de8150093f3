#pragma once

// morvane store list|get|put|history|restore|import: the layouts of an
// application in either layout store. Takes the arguments after "store";
// returns the process exit code (3 for a conflict).
int runStoreCommand(int argc, char **argv);
// The command's line for the tool's own --help.
const char *storeCommandSummary();
