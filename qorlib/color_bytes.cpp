/*
 * Packs a colour into three bytes, lowest byte first, or unpacks them: 0x00112233 is stored as 33
 * 22 11. Bit 31 of kReadColorBytes keeps it apart from 24-bit colours.
 */
#include "qorlib/color_bytes.h"

namespace zk {

uint32_t ColorToBytes(std::span<uint8_t, 3> bytes, uint32_t color) {
    if (color == kReadColorBytes) {
        return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
               (static_cast<uint32_t>(bytes[2]) << 16);
    }
    bytes[0] = static_cast<uint8_t>(color & 0xFF);
    bytes[1] = static_cast<uint8_t>((color >> 8) & 0xFF);
    bytes[2] = static_cast<uint8_t>((color >> 16) & 0xFF);
    return color;
}

}  // namespace zk
