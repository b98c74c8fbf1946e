// Colours in device records: three bytes red, green, blue.
#pragma once

#include <cstdint>
#include <span>

namespace zk {

// Passed instead of a colour: read the bytes back into a colour.
inline constexpr uint32_t kReadColorBytes = 0x80000000u;

// Stores `color` (0x00BBGGRR) into `bytes` as red, green, blue and returns it; with
// kReadColorBytes the bytes are left alone and returned as a colour instead.
uint32_t ColorToBytes(std::span<uint8_t, 3> bytes, uint32_t color);

}  // namespace zk
