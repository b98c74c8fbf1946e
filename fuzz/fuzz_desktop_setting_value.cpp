// Fuzzes the reading of a desktop setting's value: the output of the gsettings program ("400",
// "uint32 3" and a line end) and the values of kdeglobals. A number is only ever read from
// digits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/linux/desktop_mouse_settings_linux.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = zk::ParseDesktopSettingInt(text);
    if (value && text.find_first_of("0123456789") == std::string_view::npos) {
        __builtin_trap();
    }
    return 0;
}
