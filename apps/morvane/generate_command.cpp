/*
 * Parses the arguments of a generator run, turns the two flag pairs into ready-made answers and
 * hands them to the generator with the two file names. An argument is tried against both flag
 * pairs before it can count as a file name. Bad arguments end the command before the generator is
 * called.
 */
#include "generate_command.h"

#include "generator/generator.h"
#include "prompts/scriptedprompts.h"

#include <clocale>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using morvane::Prompts;

constexpr const char *Usage = "usage: morvane generate DESCRIPTION TEMPLATE "
                              "(--force|--no-force) (--createable|--programmable)\n";

// Answers the questions from the command line; a message box with only an OK
// button goes to stderr.
class CommandLinePrompts : public morvane::ScriptedPrompts
{
public:
    Answer messageBox(std::string_view text, std::string_view title, Buttons buttons,
        Answer defaultButton) override
    {
        if (buttons == Buttons::Ok)
            std::cerr << text << '\n';
        return ScriptedPrompts::messageBox(text, title, buttons, defaultButton);
    }
};

// Sets `flag` from one of its two spellings; false when given twice.
bool takeFlag(std::string_view arg, std::string_view yes, std::string_view no,
    std::optional<bool> &flag, bool &known)
{
    // An argument that is neither spelling is no error here: `known` stays as it was, so the
    // caller can try the next pair.
    if (arg != yes && arg != no)
        return true;
    known = true;
    // Both spellings share one optional, so `--force --no-force` is refused just like `--force
    // --force`.
    if (flag)
        return false;
    flag = arg == yes;
    return true;
}

} // namespace

int runGenerateCommand(int argc, char **argv)
{
    std::vector<std::string> names;
    std::optional<bool> force;
    std::optional<bool> programmable;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        bool known = false;
        if (!takeFlag(arg, "--force", "--no-force", force, known)
            || !takeFlag(arg, "--programmable", "--createable", programmable, known)
            || (!known && arg.starts_with("--"))) {
            std::cerr << Usage;
            return 2;
        }
        if (!known)
            names.emplace_back(arg);
    }
    // The optionals are tested for having a value, not for which one: `--no-force` holds false and
    // passes.
    if (names.size() != 2 || !force || !programmable) {
        std::cerr << Usage;
        return 2;
    }

    // The date in generated lines follows the user's locale.
    std::setlocale(LC_TIME, "");
    CommandLinePrompts prompts;
    // Force is answered first, programmable second: `--force --createable` gives Yes, then No.
    // Both answers have the same type, so a swap would compile unnoticed.
    prompts.answer(*force ? Prompts::Answer::Yes : Prompts::Answer::No)
        .answer(*programmable ? Prompts::Answer::Yes : Prompts::Answer::No);
    morvane::GeneratorRequest request;
    request.descriptionFile = names[0];
    request.templateFile = names[1];
    const morvane::GeneratorOutcome outcome
        = morvane::generateSource(request, prompts, morvane::SystemClock());
    return outcome.completed() ? 0 : 1;
}
