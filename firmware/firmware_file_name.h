// Firmware file names of the supported mouse:
//   "HK-QX740R-VB58LNW-" date(6) "-" major "." minor(2) "-" version(4 hex) "-" sum(4 hex) ".hex"
// e.g. "HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex". The version is what the mouse reports as its
// HID version number; the sum must equal the 16-bit byte sum of the 64 KiB image.
#pragma once

#include <string_view>

namespace zk {

// "HK-QX740R-VB58LNW-??????-*.??-????-????" (the question marks escaped against trigraphs).
inline constexpr const char* kFirmwareFileMask =
    "HK-QX740R-VB58LNW-?\?\?\?\?\?-*.?\?-?\?\?\?-?\?\?\?";
inline constexpr const char* kFirmwareFileCaption = "QX740R F/W file";

// Parses a file name (without folder). The extension (from the last ".") must be ".hex" in any
// case; the rest is scanned like sscanf with "HK-QX740R-VB58LNW-%*[^-]-%*[^.].%*[^-]-%04x-%04x.".
// When at least one number is read, stores the version (first) and the sum (second, or -1 when
// missing) and returns true. Both outputs may be null; both start at -1.
bool ParseFirmwareFileName(std::string_view name, int* version, int* sum);

}  // namespace zk
