// Small text helpers for captions and version numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zk {

// A 16-bit version word as "major.minor" in hexadecimal digits: the high nibble of the high byte
// only when it is not 0, the low nibble of the high byte, a point, both nibbles of the low byte
// (0x0102 is "1.02", 0x1A05 "1A.05", 0x0009 "0.09").
std::string VersionWordText(uint16_t version);

// The text with every '&' doubled so that a caption shows it literally; a text that is exactly
// "-" becomes "-&" so that a menu does not take it for a separator.
std::string EscapeAmpersands(std::string_view text);

}  // namespace zk
