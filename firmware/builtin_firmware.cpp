/*
 * Gives access to the built-in firmware: its name and flag come from build macros, its bytes from
 * arrays linked in, viewed without copying.
 */
#include "firmware/builtin_firmware.h"

namespace zk::embedded {
extern const unsigned char builtin_firmware[];
extern const std::size_t builtin_firmware_size;
}  // namespace zk::embedded

namespace zk {

const char* BuiltInFirmwareName() {
    return ZK_BUILTIN_FIRMWARE_NAME;
}

bool BuiltInFirmwareIsStandIn() {
    return ZK_BUILTIN_FIRMWARE_STAND_IN != 0;
}

std::span<const uint8_t> BuiltInFirmwareImage() {
    return {embedded::builtin_firmware, embedded::builtin_firmware_size};
}

}  // namespace zk
