/*
 * Builds the header bytes expected for a tag and version and tests an image against them.
 * CheckKind3Image goes from marker to end address to sum, and the sum loop relies on the end
 * address having passed its bounds first.
 */
#include "firmware/kind3_image.h"

#include "qorlib/byte_order.h"

namespace zk {

std::vector<uint8_t> Kind3Marker(std::string_view tag, int version) {
    static constexpr uint8_t kLead[] = {0x80, 0x08, 0x08, 0x80, 0x01};
    std::vector<uint8_t> marker;
    marker.reserve(sizeof kLead + tag.size() + 8);
    for (uint8_t b : kLead) {
        marker.push_back(b);
    }
    for (char c : tag) {
        marker.push_back(static_cast<uint8_t>(c));
    }
    marker.push_back(0);
    marker.push_back(2);
    // Or-ing with 0x30 turns 0 to 9 into ASCII digits, so 0x0123 yields 01.23; a nibble of 0xA
    // becomes 0x3A, a colon, not a letter.
    const auto digit = [version](int shift) {
        return static_cast<uint8_t>(0x30 | ((version >> shift) & 0xF));
    };
    marker.push_back(digit(12));
    marker.push_back(digit(8));
    marker.push_back('.');
    marker.push_back(digit(4));
    marker.push_back(digit(0));
    marker.push_back(0);
    return marker;
}

uint16_t Kind3EndAddress(const FirmwareImage& image) {
    return GetU16LE(image.bytes, kKind3ProgramStart + 4);
}

bool CheckKind3Image(const FirmwareImage& image, std::string_view tag, int version) {
    const std::vector<uint8_t> marker = Kind3Marker(tag, version);
    if (kKind3MarkerAddress + marker.size() > image.bytes.size()) {
        return false;
    }
    for (size_t i = 0; i < marker.size(); ++i) {
        if (image.bytes[kKind3MarkerAddress + i] != marker[i]) {
            return false;
        }
    }
    const uint16_t end = Kind3EndAddress(image);
    if (end <= kKind3ProgramStart || end >= kKind3EndLimit) {
        return false;
    }
    uint32_t sum = 0;
    // The stored sum is left out, but the end address field and the byte at end are counted: an
    // end of 0x8005 sums two bytes.
    for (size_t a = kKind3ProgramStart + 4; a <= end; ++a) {
        sum += image.bytes[a];
    }
    return sum == GetU32LE(image.bytes, kKind3ProgramStart);
}

}  // namespace zk
