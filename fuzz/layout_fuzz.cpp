// Feeds arbitrary bytes to the layout reader: value splitting, number
// conversion, and applying a layout with help lists to an in-memory form.
#include "support/layoutfuzz.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    morvane::testing::runLayoutFuzzInput(
        std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
