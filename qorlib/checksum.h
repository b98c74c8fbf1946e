// The additive 16-bit checksum used by every stored record: start from a per-record seed, add every
// byte as an unsigned value, keep the low 16 bits.
#pragma once

#include <cstdint>
#include <span>

namespace zk {

inline constexpr uint16_t kProfileSumSeed = 0x3626;    // profile images, settings and button blocks
inline constexpr uint16_t kLightSyncSumSeed = 0x5678;  // "lightSyncData.bin"
inline constexpr uint16_t kMacroStoreSumSeed = 0xDBDB;  // "macro.qor"
inline constexpr uint16_t kMacroFileSumSeed = 0x9999;   // exported ".macro" files
inline constexpr uint16_t kFirmwareSumSeed = 0x0000;    // 64 KiB firmware images

constexpr uint16_t AdditiveSum16(std::span<const uint8_t> bytes, uint16_t seed) {
    uint16_t sum = seed;
    for (uint8_t b : bytes) {
        sum = static_cast<uint16_t>(sum + b);
    }
    return sum;
}

}  // namespace zk
