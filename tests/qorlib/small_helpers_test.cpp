/*
 * Checks four independent helpers: the text of a version word, ampersand escaping, a colour kept
 * as three bytes, and the size of an open file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "qorlib/color_bytes.h"
#include "qorlib/file_size.h"
#include "qorlib/text_helpers.h"

namespace zk {
namespace {

// Both bytes are printed in hex, the high one without a leading zero and the low one with two
// digits: 0x1A05 gives 1A.05.
TEST(VersionWordText, SplitsTheWordIntoMajorAndMinor) {
    const std::pair<uint16_t, const char*> cases[] = {
        {0x0009, "0.09"},  {0x1000, "10.00"}, {0x0102, "1.02"},
        {0x1A05, "1A.05"}, {0x0000, "0.00"},  {0xFFFF, "FF.FF"},
    };
    for (const auto& [word, text] : cases) {
        EXPECT_EQ(text, VersionWordText(word)) << std::hex << word;
    }
}

// Only a text that is a lone dash gets an ampersand appended; "--" stays as it is.
TEST(EscapeAmpersands, DoublesAmpersandsAndGuardsTheSeparatorDash) {
    const std::pair<const char*, const char*> cases[] = {
        {"A&B", "A&&B"}, {"-", "-&"},   {"--", "--"},     {"&&", "&&&&"},
        {"", ""},        {"-&", "-&&"}, {"Copy", "Copy"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(out, EscapeAmpersands(in)) << in;
    }
}

TEST(ColorToBytes, StoresRedGreenBlueAndReadsThemBack) {
    std::array<uint8_t, 3> bytes{};
    // Red is the lowest byte of the value, so 0x00332211 is stored as 11 22 33. Passing
    // kReadColorBytes instead of a colour returns the stored one.
    EXPECT_EQ(0x00332211u, ColorToBytes(bytes, 0x00332211u));
    EXPECT_EQ((std::array<uint8_t, 3>{0x11, 0x22, 0x33}), bytes);
    EXPECT_EQ(0x00332211u, ColorToBytes(bytes, kReadColorBytes));
    EXPECT_EQ((std::array<uint8_t, 3>{0x11, 0x22, 0x33}), bytes);  // reading changes nothing

    bytes = {0xFF, 0x80, 0x00};
    EXPECT_EQ(0x000080FFu, ColorToBytes(bytes, kReadColorBytes));
}

TEST(FileSizeOf, MeasuresWithoutMovingThePosition) {
    EXPECT_EQ(-1, FileSizeOf(nullptr));

    std::FILE* file = std::tmpfile();
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(10u, std::fwrite("0123456789", 1, 10, file));  // still in the stream's buffer
    ASSERT_EQ(0, std::fseek(file, 3, SEEK_SET));
    EXPECT_EQ(10, FileSizeOf(file));
    EXPECT_EQ(3, std::ftell(file));
    EXPECT_EQ('3', std::fgetc(file));
    std::fclose(file);

    // A pipe has no position to seek to, so its size cannot be measured.
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    std::FILE* pipeStream = fdopen(fds[0], "r");
    ASSERT_NE(nullptr, pipeStream);
    EXPECT_EQ(-1, FileSizeOf(pipeStream));
    // Closing the stream also closes fds[0], which leaves only the write end to close by hand.
    std::fclose(pipeStream);
    close(fds[1]);
}

}  // namespace
}  // namespace zk
