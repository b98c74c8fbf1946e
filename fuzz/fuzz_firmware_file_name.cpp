// Fuzzes the firmware file name parser: it never reads past the name, and a parsed name yields a
// version (and a sum or -1) of at most four characters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "firmware/firmware_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view name(reinterpret_cast<const char*>(data), size);
    int version = 0;
    int sum = 0;
    const bool ok = zk::ParseFirmwareFileName(name, &version, &sum);
    if (!ok && (version != -1 || sum != -1)) {
        __builtin_trap();
    }
    // Four characters at most: up to 0xFFFF, or down to -0xFFF with a sign ("-001" reads as -1,
    // as sscanf does).
    const auto inRange = [](int v) { return v >= -0xFFF && v <= 0xFFFF; };
    if (ok && (!inRange(version) || !inRange(sum))) {
        __builtin_trap();
    }
    return 0;
}
