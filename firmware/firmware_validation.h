// The check of a firmware file before an update: the image loads, the file name parses into a
// version and a sum, the sum equals the image's, the version lies in the device's supported
// window, and the loader kind accepts the image. Kind 2 (the loader device of this mouse) erases
// and programs only 0xC000..0xF7FF and compares sums over the whole 64 KiB, so its image must hold
// 0xFF everywhere else and must carry a program; kind 3 checks its program header.
//
// Every refusal happens here, before a loader starts: an image that would be erased and then
// fail its read-back, or leave the flash blank, or bring the mouse back with a version it does not
// support, never reaches the mouse.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "firmware/firmware_image.h"

namespace zk {

// The flash area of the kind 2 loader: the only bytes it erases and programs.
inline constexpr uint32_t kKind2ProgramFirst = 0xC000;
inline constexpr uint32_t kKind2ProgramLast = 0xF7FF;

// What the device asks of its firmware.
struct FirmwareRules {
    int loaderKind = 2;
    std::string imageTag;  // kind 3 only
    int minVersion = 0x0100;
    int maxVersion = 0x0199;
};

struct FirmwareCheckResult {
    bool ok = false;
    std::string error;  // why the file is refused; empty when ok
    int version = -1;   // from the file name; -1 when it did not parse
    int nameSum = -1;   // from the file name; -1 when missing
};

// `fileName` is the file's name without folder; the image is loaded from `source` into `image`.
FirmwareCheckResult ValidateFirmware(const FirmwareSource& source, std::string_view fileName,
                                     const FirmwareRules& rules, FirmwareImage& image);

// The kind 2 image rule alone: empty when `image` holds 0xFF outside the flash area and some
// program inside it, else why not.
std::string CheckKind2Image(const FirmwareImage& image);

}  // namespace zk
