// Fuzzes the DPI entry field of the device page: any typed or pasted text gives -1 (the old
// value stays) or a value inside the mouse's range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/device_pages/track_mappings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int dpi = zk::ParseDpiEntry(text);
    if (dpi != -1 && (dpi < zk::kMinDpiEntry || dpi > zk::kMaxDpiEntry)) {
        __builtin_trap();
    }
    return 0;
}
