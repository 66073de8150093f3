/*
 * Formats the local date, reading the clock afresh on each call.
 */
#include "generator/clock.h"

#include <ctime>

namespace morvane {

std::string SystemClock::shortDate() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%x", &local);
    // Past 63 characters, length is 0 and the result empty.
    return std::string(text, length);
}

} // namespace morvane
