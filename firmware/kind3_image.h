// The program header that an image for the feature-report loader (kind 3) carries inside the
// 64 KiB firmware image:
//   0x8000..0x8003  32-bit little-endian sum of the bytes 0x8004 through the end address
//   0x8004..0x8005  the end address, little-endian, strictly between 0x8000 and 0xF400
//   0x8026          80 08 08 80 01, the device's image tag and a 0, the byte 2, the version as
//                   five characters ("01.00" for 0x0100, each digit 0x30 or-ed with its nibble),
//                   and a 0
// The program area runs from 0x8000 through the end address.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "firmware/firmware_image.h"

namespace zk {

inline constexpr uint16_t kKind3ProgramStart = 0x8000;
inline constexpr uint16_t kKind3EndLimit = 0xF400;
inline constexpr uint16_t kKind3MarkerAddress = 0x8026;

// The bytes expected at 0x8026 for `tag` and `version`.
std::vector<uint8_t> Kind3Marker(std::string_view tag, int version);

// The end address stored in the image.
uint16_t Kind3EndAddress(const FirmwareImage& image);

// True when the marker matches, the end address lies in its bounds, and the stored sum equals
// the sum of 0x8004 through the end address.
bool CheckKind3Image(const FirmwareImage& image, std::string_view tag, int version);

}  // namespace zk
