/*
 * Writes 16-bit and 32-bit values at odd offsets of a small buffer, then checks both the stored
 * bytes and the values read back.
 */
#include "qorlib/byte_order.h"

#include <gtest/gtest.h>

#include <array>

namespace zk {
namespace {

TEST(ByteOrder, ReadsAndWritesLittleEndianAtOffsets) {
    std::array<uint8_t, 8> buf{};
    PutU16LE(buf, 1, 0xC0FE);
    PutU32LE(buf, 3, 0x12345678);
    // The zero bytes at both ends show that neither write strays outside its range.
    EXPECT_EQ((std::array<uint8_t, 8>{0x00, 0xFE, 0xC0, 0x78, 0x56, 0x34, 0x12, 0x00}), buf);
    EXPECT_EQ(0xC0FE, GetU16LE(buf, 1));
    EXPECT_EQ(0x12345678u, GetU32LE(buf, 3));
    EXPECT_EQ(0x56, GetU8(buf, 4));
    PutU32LE(buf, 3, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, GetU32LE(buf, 3));
}

}  // namespace
}  // namespace zk
