// Plain data that describes a HID device: its attributes and the capabilities that its report
// descriptor declares. Byte lengths follow the convention that callers rely on: a report's
// length counts the report id byte in front of the data (a device without report ids still
// gets that byte, always 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk {

enum class HidReportType : std::uint8_t { Input = 0, Output = 1, Feature = 2 };

struct HidAttributes {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;  // bcdDevice: the firmware version
    bool operator==(const HidAttributes&) const = default;
};

// One main item (Input, Output or Feature) of the report descriptor.
struct HidValueCap {
    HidReportType type = HidReportType::Input;
    std::uint8_t reportId = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;  // the first usage (or usage minimum) of the item
    std::uint16_t bitSize = 0;
    std::uint16_t reportCount = 0;
    bool isConstant = false;
    // One-bit fields with a logical range of 0..1 are buttons, everything else a value.
    bool isButton = false;
};

struct HidCaps {
    std::uint16_t usagePage = 0;  // of the first top-level (application) collection
    std::uint16_t usage = 0;
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t outputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;
    bool numberedReports = false;        // the descriptor declares report ids
    std::vector<HidValueCap> valueCaps;  // data (non-constant) items only, buttons included
};

// What enumeration reports of one HID interface. `path` identifies it for as long as it stays
// plugged in.
struct HidDeviceInfo {
    std::string path;
    HidAttributes attributes;
    std::string product;  // UTF-8
    std::vector<std::uint8_t> reportDescriptor;
};

}  // namespace zk
