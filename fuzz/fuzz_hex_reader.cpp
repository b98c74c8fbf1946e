// Fuzzes the Intel HEX reader: any text either loads into the 64 KiB image with a sum that matches
// its bytes, or fails without touching memory outside the image.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "firmware/firmware_image.h"
#include "qorlib/checksum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zk::FirmwareImage image;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (zk::ParseHexText(text, image, 0xFF)) {
        if (image.sum != zk::AdditiveSum16(image.bytes, zk::kFirmwareSumSeed)) {
            __builtin_trap();
        }
    }
    return 0;
}
