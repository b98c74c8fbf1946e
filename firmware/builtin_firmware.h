// The firmware built into the program: its file name, whose version and sum fields describe it,
// and its 63488-byte image placed at address 0.
//
// A release build gets the mouse's real firmware as a build input (-DZK_BUILTIN_FIRMWARE=FILE.hex,
// checked when the build converts it). Without one the build carries a generated stand-in that
// passes every check but is no program for a real mouse: callers offer and flash it only to the
// simulated mouse, and tell a real mouse's user that this build carries no firmware.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zk {

inline constexpr size_t kBuiltInFirmwareLength = 0xF800;

const char* BuiltInFirmwareName();
bool BuiltInFirmwareIsStandIn();
std::span<const uint8_t> BuiltInFirmwareImage();

}  // namespace zk
