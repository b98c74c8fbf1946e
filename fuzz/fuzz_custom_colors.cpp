// Fuzzes the custom colour file reader: any text parses; what it writes back parses to the same
// colours.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/custom_colors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zk::CustomColors colors = zk::ParseCustomColors(text);
    if (zk::ParseCustomColors(zk::FormatCustomColors(colors)) != colors) {
        __builtin_trap();
    }
    return 0;
}
