#include "support/mergefuzz.h"

#include "layout/merge.h"

#include <cstdlib>
#include <string>

namespace morvane::testing {

namespace {

// The next line of `text` from `pos` without its LF and a CR before it.
std::string_view nextLine(std::string_view text, size_t &pos)
{
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

void runMergeFuzzInput(std::string_view data)
{
    const size_t split = data.find("\xff\xfe");
    const std::string_view dump = data.substr(0, split);
    const std::string_view defaults
        = split == std::string_view::npos ? std::string_view() : data.substr(split + 2);
    std::string out;
    mergeLayouts(dump, defaults, out);

    size_t inDump = 0;
    size_t inOut = 0;
    while (inOut < out.size()) {
        const size_t end = out.find("\r\n", inOut);
        if (end == std::string::npos)
            std::abort();
        const std::string_view written(out.data() + inOut, end - inOut);
        inOut = end + 2;
        // A line may hold a lone CR inside it, never a line end.
        if (written.find('\n') != std::string_view::npos)
            std::abort();
        bool found = false;
        while (!found && inDump < dump.size())
            found = nextLine(dump, inDump) == written;
        if (!found)
            std::abort();
    }
}

} // namespace morvane::testing
