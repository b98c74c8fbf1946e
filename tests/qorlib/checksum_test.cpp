#include "qorlib/checksum.h"

#include <gtest/gtest.h>

#include <vector>

namespace zk {
namespace {

TEST(AdditiveSum16, StartsFromTheSeedAndKeepsTheLow16Bits) {
    const std::vector<uint8_t> zero{0x00};
    EXPECT_EQ(0x3626, AdditiveSum16(zero, kProfileSumSeed));
    EXPECT_EQ(0x0000, AdditiveSum16({}, kFirmwareSumSeed));
    // Bytes add as unsigned values: 0xFF is 255, not -1.
    const std::vector<uint8_t> ff{0xFF, 0xFF};
    EXPECT_EQ(0x5678 + 0x1FE, AdditiveSum16(ff, kLightSyncSumSeed));
    // 65536 bytes of 0xFF wrap: 65536 * 255 = 0xFF0000, low 16 bits 0.
    const std::vector<uint8_t> image(65536, 0xFF);
    EXPECT_EQ(0x0000, AdditiveSum16(image, kFirmwareSumSeed));
    const std::vector<uint8_t> one(1, 0x30);
    EXPECT_EQ(static_cast<uint16_t>(0xDBDB + 0x30), AdditiveSum16(one, kMacroStoreSumSeed));
    EXPECT_EQ(static_cast<uint16_t>(0x9999 + 0x30), AdditiveSum16(one, kMacroFileSumSeed));
}

}  // namespace
}  // namespace zk
