#include "generate_command.h"

#include <iostream>
#include <string_view>

int main(int argc, char **argv)
{
    if (argc >= 2 && std::string_view(argv[1]) == "generate")
        return runGenerateCommand(argc - 2, argv + 2);
    std::cerr << "usage: morvane generate DESCRIPTION TEMPLATE (--force|--no-force) "
                 "(--createable|--programmable)\n";
    return 2;
}
