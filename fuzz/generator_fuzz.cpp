// Feeds arbitrary bytes to the source generator's merge. The first byte picks
// the answers to the two questions; the rest up to the first NUL is the
// control description, and what follows it the template.
#include "generator/sourcemerge.h"
#include "prompts/scriptedprompts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    using Answer = morvane::Prompts::Answer;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::size_t split = bytes.find('\0');
    const std::string_view description = bytes.substr(0, split);
    const std::string_view templ
        = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

    morvane::ScriptedPrompts prompts;
    prompts.answer(data[0] & 1 ? Answer::Yes : Answer::No)
        .answer(data[0] & 2 ? Answer::Yes : Answer::No);
    const morvane::FixedClock clock("12/14/2026");
    const auto result
        = morvane::mergeSource({description, templ, "Output.prn", {}}, prompts, clock);
    // Whatever was written ends with CR LF.
    if (!result.output.empty() && !result.output.ends_with("\r\n"))
        __builtin_trap();
    return 0;
}
