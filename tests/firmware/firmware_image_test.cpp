/*
 * Exercises the ways from hex text, single lines, a file or raw bytes into a full 64 KB image with
 * its 16-bit sum. The parser tests cover good records and then refusals with their exact line and
 * reason, while the loader tests check how the source is chosen and which paths and sizes are
 * accepted. Bytes that no record sets take the fill value, so they count in the sum as well.
 */
#include "firmware/firmware_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zk {
namespace {

constexpr const char* kEof = ":00000001FF";

// The 0x55 filling lets a test tell bytes that the parser reset to 0xFF from bytes it left alone.
FirmwareImage Fresh() {
    FirmwareImage image;
    image.Fill(0x55);
    return image;
}

TEST(ParseHexText, EndOfFileOnlyGivesAnErasedImageWithSumZero) {
    FirmwareImage image = Fresh();
    ASSERT_TRUE(ParseHexText(std::string(kEof) + "\n", image, 0xFF));
    for (uint8_t b : image.bytes) {
        ASSERT_EQ(0xFF, b);
    }
    // 65536 bytes of 0xFF add up to 0xFF0000, whose low 16 bits are zero.
    EXPECT_EQ(0x0000, image.sum);
}

TEST(ParseHexText, DataRecordPlacesItsBytesAndChecksumIsEnforced) {
    FirmwareImage image = Fresh();
    // The record's bytes 04 00 00 00 01 02 03 04 add up to 0x0E, and F2 brings that to 0x100.
    ASSERT_TRUE(ParseHexText(":0400000001020304F2\n:00000001FF\n", image, 0xFF));
    EXPECT_EQ(0x01, image.bytes[0]);
    EXPECT_EQ(0x02, image.bytes[1]);
    EXPECT_EQ(0x03, image.bytes[2]);
    EXPECT_EQ(0x04, image.bytes[3]);
    EXPECT_EQ(0xFF, image.bytes[4]);
    // 65532 bytes of 0xFF plus 1+2+3+4.
    EXPECT_EQ(static_cast<uint16_t>(65532 * 0xFF + 10), image.sum);

    std::string error;
    EXPECT_FALSE(ParseHexText(":0400000001020304F3\n", image, 0xFF, &error));
    EXPECT_EQ("line 1: checksum expected 0xF2, found 0xF3", error);
}

TEST(ParseHexText, CarriageReturnsAreIgnoredAndEmptyLinesFail) {
    const std::string lf = ":0400100001020304E2\n:00000001FF\n";
    const std::string crlf = ":0400100001020304E2\r\n:00000001FF\r\n";
    FirmwareImage a;
    FirmwareImage b;
    ASSERT_TRUE(ParseHexText(lf, a, 0xFF));
    ASSERT_TRUE(ParseHexText(crlf, b, 0xFF));
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.sum, b.sum);
    EXPECT_EQ(0x01, a.bytes[0x10]);

    // A last line without line feed still counts; two line feeds make an empty line.
    EXPECT_TRUE(ParseHexText(":0400100001020304E2", a, 0xFF));
    std::string error;
    EXPECT_FALSE(ParseHexText(":0400100001020304E2\n\n:00000001FF\n", a, 0xFF, &error));
    EXPECT_EQ("line 2: empty line", error);
}

TEST(ParseHexText, RecordTypesOtherThanDataAreIgnoredAndLinesAfterEndAreRead) {
    FirmwareImage image;
    // Extended linear address 0x0001 does not move the data record: only 16-bit addresses count.
    ASSERT_TRUE(ParseHexText(":020000040001F9\n:0400100001020304E2\n:00000001FF\n:01002000AA35\n",
                             image, 0xFF));
    EXPECT_EQ(0x01, image.bytes[0x10]);
    EXPECT_EQ(0xAA, image.bytes[0x20]);
}

TEST(ParseHexText, RefusesMalformedRecords) {
    struct Case {
        const char* what;
        std::string line;
        std::string reason;
    };
    // Columns are counted from 1 with the colon as column 1, so the G of the second case is in
    // column 16. The count and address cases carry valid checksums, so only the named fault can
    // refuse them: four bytes from FFFE would reach 0x10001.
    const std::vector<Case> cases = {
        {"no colon", "0400000001020304F2", "does not start with ':'"},
        {"bad digit", ":04000000010203G4F2", "bad hex digit near column 16"},
        {"odd length", ":0400000001020304F2F", "bad hex digit near column 20"},
        {"colon only", ":", "record shorter than its header"},
        // ":00" has a valid checksum over nothing but no header.
        {"shorter than header", ":00", "record shorter than its header"},
        {"count past line", ":0800000001020304EE", "count runs past the bytes of the line"},
        {"past 0xFFFF", ":04FFFE0001020304F5", "data record runs past address 0xFFFF"},
        {"line too long", ":" + std::string(256, '0'), "longer than 255 characters"},
    };
    for (const Case& c : cases) {
        FirmwareImage image;
        std::string error;
        EXPECT_FALSE(ParseHexLines({c.line}, image, 0xFF, &error)) << c.what;
        EXPECT_EQ("line 1: " + c.reason, error) << c.what;
    }
    // The longest accepted line: 255 characters.
    std::string longest = ":7A000000" + std::string(122 * 2, '0');
    // One colon, eight header digits, 244 data digits and these two make 255. The data is all
    // zero, so the checksum only has to balance the count: 7A plus 86 is 0x100.
    longest += "86";
    ASSERT_EQ(kMaxHexLineLength, longest.size());
    FirmwareImage image;
    EXPECT_TRUE(ParseHexLines({longest}, image, 0xFF));
    // A record that ends exactly at 0xFFFF is inside the image.
    EXPECT_TRUE(ParseHexLines({":02FFFE00ABCD89"}, image, 0xFF));
    EXPECT_EQ(0xCD, image.bytes[0xFFFF]);
}

TEST(LoadFirmwareImage, ChecksThePathEndingInEveryCase) {
    test::TempDir dir;
    const std::vector<std::string> lines = {kEof};
    struct Case {
        std::string path;
        bool ok;
    };
    // Endings all in lower or all in upper case pass; the mixed ".Hex" that the file name parser
    // takes is refused here. "ex" is shorter than the ending itself. The lines are valid in every
    // case, so the path alone decides.
    const std::vector<Case> cases = {
        {"", false},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", true},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.HEX", true},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.Hex", false},
        {"firmware.bin", false},
        {"ex", false},
    };
    for (const Case& c : cases) {
        FirmwareImage image;
        const FirmwareSource source = FirmwareSource::Lines(c.path, lines);
        EXPECT_EQ(c.ok, LoadFirmwareImage(source, image).ok) << c.path;
    }
}

TEST(LoadFirmwareImage, ReadsTheFileWhenNoLinesAreGiven) {
    test::TempDir dir;
    const auto path = dir / "a.hex";
    test::WriteText(path, ":0400100001020304E2\r\n:00000001FF\r\n");
    FirmwareImage image;
    FirmwareLoadResult result = LoadFirmwareImage(FirmwareSource::File(path.string()), image);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(0x04, image.bytes[0x13]);

    result = LoadFirmwareImage(FirmwareSource::File((dir / "missing.hex").string()), image);
    EXPECT_FALSE(result.ok);
    // With position 0, rfind looks for the text only at the very start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(0u, result.error.rfind("cannot read the file: ", 0)) << result.error;
}

TEST(LoadFirmwareImage, BinaryImageNeedsOneTo65535Bytes) {
    const std::vector<std::string> noLines;
    // A full-size image is one byte beyond the largest accepted binary.
    const std::vector<uint8_t> big(kFirmwareImageSize, 0x00);
    const std::vector<uint8_t> three = {1, 2, 3};
    FirmwareImage image;
    EXPECT_FALSE(LoadFirmwareImage(
                     FirmwareSource::Binary("x.hex", noLines, std::span<const uint8_t>()), image)
                     .ok);
    EXPECT_FALSE(
        LoadFirmwareImage(FirmwareSource::Binary("x.hex", noLines, std::span(big)), image).ok);
    ASSERT_TRUE(
        LoadFirmwareImage(FirmwareSource::Binary("x.hex", noLines, std::span(three)), image).ok);
    EXPECT_EQ(3, image.bytes[2]);
    EXPECT_EQ(0xFF, image.bytes[3]);
    // The three given bytes add 6 and the 65533 filled ones add 0xFF each, which leaves 0xFD09 in
    // 16 bits.
    EXPECT_EQ(static_cast<uint16_t>(65533 * 0xFF + 6), image.sum);
}

TEST(LoadFirmwareImage, LinesAreReadWhenNoImageIsGiven) {
    const std::vector<std::string> lines = {":0400100001020304E2", kEof};
    FirmwareImage image;
    ASSERT_TRUE(LoadFirmwareImage(FirmwareSource::Lines("x.HEX", lines), image).ok);
    EXPECT_EQ(0x02, image.bytes[0x11]);
    // E3 is one above the correct checksum E2, so lines passed in directly are held to their
    // checksums too.
    const std::vector<std::string> bad = {":0400100001020304E3"};
    EXPECT_FALSE(LoadFirmwareImage(FirmwareSource::Lines("x.HEX", bad), image).ok);
}

}  // namespace
}  // namespace zk
