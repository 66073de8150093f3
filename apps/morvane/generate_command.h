#pragma once

// `morvane generate DESCRIPTION TEMPLATE (--force|--no-force) (--createable|--programmable)`:
// runs the source generator in the current directory, answering its two
// questions from the flags and printing its messages on stderr. `argv` holds
// the arguments after the word "generate". Returns 0 after a complete run,
// 1 after a cancel or failure, 2 for bad arguments.
int runGenerateCommand(int argc, char **argv);
