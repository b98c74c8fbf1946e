// Parser of USB HID report descriptors into the capabilities that device matching needs. Input
// from the device: every length and nesting is checked, and a malformed descriptor gives an
// error instead of partial capabilities.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/hid/hid_types.h"

namespace zk {

struct ReportDescriptorResult {
    std::optional<HidCaps> caps;
    std::string error;  // why the descriptor was refused, when caps is empty
};

ReportDescriptorResult ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace zk
