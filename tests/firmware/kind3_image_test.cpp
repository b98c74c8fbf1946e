/*
 * Builds kind 3 firmware images in memory and checks which of them are accepted for a given tag
 * and version. MakeKind3Image lays out a pattern, the marker, the end address and the sum; the
 * tests then vary the end address, the expected tag or version, or a program byte.
 */
#include "firmware/kind3_image.h"

#include <gtest/gtest.h>

#include "qorlib/byte_order.h"

namespace zk {
namespace {

constexpr const char* kTag = "ZK-TEST";

// A well-formed kind 3 image ending at `end`, with the given marker version.
FirmwareImage MakeKind3Image(uint16_t end, int version) {
    FirmwareImage image;
    image.Fill(0xFF);
    for (size_t a = 0x8006; a <= end; ++a) {
        image.bytes[a] = static_cast<uint8_t>(a * 7);
    }
    const std::vector<uint8_t> marker = Kind3Marker(kTag, version);
    std::copy(marker.begin(), marker.end(), image.bytes.begin() + kKind3MarkerAddress);
    // The end address lies within the summed range, so it has to be stored before the loop below.
    PutU16LE(image.bytes, 0x8004, end);
    uint32_t sum = 0;
    for (size_t a = 0x8004; a <= end; ++a) {
        sum += image.bytes[a];
    }
    // The sum is stored at 8000, below the range from 8004 that it covers, so it does not count
    // itself.
    PutU32LE(image.bytes, 0x8000, sum);
    return image;
}

TEST(Kind3Image, MarkerSpellsTagAndVersion) {
    // Version 0x0123 is spelled as the text 01.23, and both strings end with a zero byte.
    const std::vector<uint8_t> expected = {0x80, 0x08, 0x08, 0x80, 0x01, 'Z', 'K', '-', 'T', 'E',
                                           'S',  'T',  0,    2,    '0',  '1', '.', '2', '3', 0};
    EXPECT_EQ(expected, Kind3Marker(kTag, 0x0123));
}

TEST(Kind3Image, CheckNeedsMarkerEndBoundsAndSum) {
    EXPECT_TRUE(CheckKind3Image(MakeKind3Image(0x9000, 0x0100), kTag, 0x0100));
    EXPECT_TRUE(CheckKind3Image(MakeKind3Image(0xF3FF, 0x0100), kTag, 0x0100));
    // End address bounds are strict.
    EXPECT_FALSE(CheckKind3Image(MakeKind3Image(0xF400, 0x0100), kTag, 0x0100));
    FirmwareImage atStart = MakeKind3Image(0x9000, 0x0100);
    PutU16LE(atStart.bytes, 0x8004, 0x8000);
    EXPECT_FALSE(CheckKind3Image(atStart, kTag, 0x0100));
    // Another version or tag.
    EXPECT_FALSE(CheckKind3Image(MakeKind3Image(0x9000, 0x0100), kTag, 0x0101));
    EXPECT_FALSE(CheckKind3Image(MakeKind3Image(0x9000, 0x0100), "ZK-TESS", 0x0100));
    // One program byte changed after the sum was stored.
    FirmwareImage changed = MakeKind3Image(0x9000, 0x0100);
    // Flipping the lowest bit shifts the sum by one, up or down.
    changed.bytes[0x8F00] ^= 0x01;
    EXPECT_FALSE(CheckKind3Image(changed, kTag, 0x0100));
}

}  // namespace
}  // namespace zk
