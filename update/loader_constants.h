// Fixed values of the mouse's firmware loaders, kept in one place. The simulated mouse in tools/
// keeps its own copy: it plays the device side and shares no code with the program.
#pragma once

#include <array>
#include <cstdint>

#include "firmware/firmware_validation.h"

namespace zk::loader {

// Kind 2: the separate loader device that the mouse turns into for an update.
inline constexpr uint16_t kKind2VendorId = 0x4B7D;
inline constexpr uint16_t kKind2ProductId = 0x5E19;
inline constexpr uint16_t kKind2UsagePage = 0xFF32;
inline constexpr uint16_t kKind2Usage = 0x0000;
inline constexpr int kKind2ReportLength = 37;  // report id + 36
inline constexpr int kKind2ReplyLength = 36;
inline constexpr int kKind2ReplyWaitMs = 3000;

// Requests (byte 1 of the output report).
inline constexpr uint8_t kKind2Prefix = 0xF0;
inline constexpr uint8_t kKind2Erase = 0xEF;
inline constexpr uint8_t kKind2Read = 0xF1;
inline constexpr uint8_t kKind2Reboot = 0xBB;
inline constexpr uint8_t kKind2SetLock = 0xCE;
inline constexpr uint8_t kKind2SetTiming = 0xCC;
inline constexpr uint8_t kKind2SetAddress = 0xC8;
inline constexpr uint8_t kKind2Program = 0xCA;
inline constexpr uint8_t kKind2Register = 0x18;

// The value that allows flash changes; "lock" sends 00 00 in its place.
inline constexpr std::array<uint8_t, 2> kKind2UnlockValue = {0xA5, 0x3C};
inline constexpr uint16_t kKind2EraseTiming = 1875;
inline constexpr uint16_t kKind2ProgramTiming = 480;
inline constexpr uint8_t kKind2AddressHighOffset = 0x40;

inline constexpr uint32_t kKind2FlashStart = kKind2ProgramFirst;
inline constexpr uint32_t kKind2FlashEnd = kKind2ProgramLast;  // last programmed address
inline constexpr uint32_t kKind2PageSize = 512;
inline constexpr uint32_t kKind2ChunkSize = 32;
inline constexpr uint32_t kKind2ReadBackBytes = 0x3800;

// The USB string descriptor indexes that the mouse takes, asked for in this order, as the order
// to restart as its loader device.
inline constexpr std::array<uint8_t, 3> kLoaderSwitchStringIndexes = {0xC5, 0x5A, 0xE7};

// Kind 3: the loader inside the device, spoken to through 135-byte feature reports, unlocked by
// nine 8-byte guard reports (report id + these seven bytes) sent in this order.
inline constexpr int kKind3PacketLength = 135;
inline constexpr int kKind3GuardLength = 8;
inline constexpr std::array<std::array<uint8_t, 7>, 9> kKind3GuardValues = {{
    {0x5A, 0x4B, 0x33, 0x4C, 0x44, 0x52, 0x01},
    {0x13, 0x57, 0x9B, 0xDF, 0x24, 0x68, 0xAC},
    {0x2E, 0x47, 0x3C, 0x5A, 0x00, 0x01, 0x02},
    {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96},
    {0x87, 0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D},
    {0x1E, 0x0F, 0x11, 0x22, 0x33, 0x44, 0x55},
    {0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC},
    {0xDD, 0xEE, 0xFF, 0x10, 0x32, 0x54, 0x76},
    {0x98, 0xBA, 0xDC, 0xFE, 0x4C, 0x44, 0x02},
}};

}  // namespace zk::loader
