/*
 * Picks the command family from the first argument and passes it the rest, so that the family's
 * return value becomes the process exit code.
 */
#include "form_commands.h"
#include "generate_command.h"
#include "store_command.h"

#include <iostream>
#include <string_view>

namespace {

constexpr const char *GenerateUsage = "  morvane generate DESCRIPTION TEMPLATE "
                                      "(--force|--no-force) (--createable|--programmable)\n";

void usage(std::ostream &out)
{
    out << "usage:\n"
        << formCommandsSummary() << GenerateUsage << storeCommandSummary()
        << "Run morvane COMMAND --help for one command's details.\n";
}

} // namespace

int main(int argc, char **argv)
{
    // A missing first argument becomes the empty string, so the comparisons below need no check of
    // argc.
    const std::string_view command = argc >= 2 ? argv[1] : "";
    // The program and command names are dropped: `morvane generate a b --force --createable` has
    // argc 6 and passes on 4 arguments.
    if (command == "generate")
        return runGenerateCommand(argc - 2, argv + 2);
    if (command == "store")
        return runStoreCommand(argc - 2, argv + 2);
    if (isFormCommand(command))
        return runFormCommand(command, argc - 2, argv + 2);
    if (command == "--help" || command == "-h" || command == "help") {
        usage(std::cout);
        return 0;
    }
    std::cerr << (command.empty() ? std::string("morvane: no command given")
                                  : "morvane: unknown command " + std::string(command))
              << " (morvane --help lists them)\n";
    return 2;
}
