/*
 * Looks up shown texts through one process-wide translator function and fills numbered
 * placeholders in patterns. Installing a translator affects the calls that load the pointer
 * afterwards.
 */
#include "hostmodel/translation.h"

#include <atomic>

namespace morvane {

namespace {

std::atomic<TextTranslator> g_textTranslator {nullptr};

} // namespace

std::string shownText(const char *context, const char *text)
{
    // One load serves both the test and the call, so a switch to nullptr in between cannot lead to
    // a null call.
    if (TextTranslator translator = g_textTranslator.load(std::memory_order_acquire))
        return translator(context, text);
    return text;
}

std::string shownText(const char *context, const std::string &text)
{
    return shownText(context, text.c_str());
}

void setTextTranslator(TextTranslator translator)
{
    g_textTranslator.store(translator, std::memory_order_release);
}

std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string out;
    out.reserve(pattern.size() + 16 * arguments.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t n = size_t(pattern[i + 1] - '1');
            // A number beyond the arguments stays as written: "%3" with two arguments remains
            // "%3".
            if (n < arguments.size()) {
                out += *(arguments.begin() + n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace morvane
