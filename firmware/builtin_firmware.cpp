#include "firmware/builtin_firmware.h"

#include <cstddef>

namespace zk::embedded {
extern const unsigned char builtin_firmware[];
extern const std::size_t builtin_firmware_size;
}  // namespace zk::embedded

namespace zk {

std::span<const uint8_t> BuiltInFirmwareImage() {
    return {embedded::builtin_firmware, embedded::builtin_firmware_size};
}

}  // namespace zk
