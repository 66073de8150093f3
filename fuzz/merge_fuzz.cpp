// Feeds arbitrary bytes to the merge of a full dump with a defaults file.
#include "support/mergefuzz.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    morvane::testing::runMergeFuzzInput(
        std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
