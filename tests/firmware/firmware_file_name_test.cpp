/*
 * Checks how a firmware file name yields a version and an image sum, and how both are held against
 * the image itself. The parsing test feeds names straight to the parser. The validation test
 * builds its input in steps: HexLines turns bytes into records, NameFor loads those records to
 * learn their sum and puts it into a matching name, and ValidateFirmware then gets the lines and
 * the name together.
 */
#include "firmware/firmware_file_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "firmware/firmware_image.h"
#include "firmware/firmware_validation.h"

namespace zk {
namespace {

TEST(ParseFirmwareFileName, ScansVersionAndSum) {
    struct Case {
        std::string name;
        bool ok;
        int version;
        int sum;
    };
    // The ending is accepted in mixed case too, and the sum digits may be lower case. A rejected
    // name sets both outputs to -1, even when only one part is bad, as with "xyz" beside a
    // readable 86F2.
    const std::vector<Case> cases = {
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", true, 0x0100, 0x86F2},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.HEX", true, 0x0100, 0x86F2},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.Hex", true, 0x0100, 0x86F2},
        {"HK-QX740R-VB58LNW-200101-2.05-0105-beef.hex", true, 0x0105, 0xBEEF},
        // No sum: version only, sum -1.
        {"HK-QX740R-VB58LNW-191025-1.00-0100.hex", true, 0x0100, -1},
        // At most four digits are read, so the "." after them is missing: the sum still counts.
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F21.hex", true, 0x0100, 0x86F2},
        {"HK-QX740R-VB58LNW-191025-1.00-xyz-86F2.hex", false, -1, -1},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.bin", false, -1, -1},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2", false, -1, -1},
        {"ZZ-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", false, -1, -1},
        {"HK-QX740R-VB58LNW--1.00-0100-86F2.hex", false, -1, -1},
        {".hex", false, -1, -1},
        {"", false, -1, -1},
    };
    for (const Case& c : cases) {
        // 7 is not an expected value in any case, so an output that the parser leaves untouched
        // shows up as a failure.
        int version = 7;
        int sum = 7;
        EXPECT_EQ(c.ok, ParseFirmwareFileName(c.name, &version, &sum)) << c.name;
        EXPECT_EQ(c.version, version) << c.name;
        EXPECT_EQ(c.sum, sum) << c.name;
    }
    EXPECT_TRUE(
        ParseFirmwareFileName("HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", nullptr, nullptr));
}

// HEX lines for `data` at `address` (one data record) and the end-of-file record.
std::vector<std::string> HexLines(uint16_t address, const std::vector<uint8_t>& data) {
    char text[8];
    std::string line = ":";
    uint8_t sum = 0;
    // Adding to the sum as each byte is written keeps the checksum over the same bytes as the
    // text, without the colon.
    const auto put = [&](uint8_t b) {
        std::snprintf(text, sizeof text, "%02X", b);
        line += text;
        sum = static_cast<uint8_t>(sum + b);
    };
    // The count is a single byte, so data may hold at most 255 bytes.
    put(static_cast<uint8_t>(data.size()));
    put(static_cast<uint8_t>(address >> 8));
    put(static_cast<uint8_t>(address & 0xFF));
    put(0);
    for (uint8_t b : data) {
        put(b);
    }
    // The checksum makes all bytes of the record add up to 0 modulo 256. For 02 C0 40 at C000 the
    // bytes 03 C0 00 00 02 C0 40 add up to 0x1C5, the low byte is C5, and 3B is appended.
    put(static_cast<uint8_t>(-sum));
    return {line, ":00000001FF"};
}

// A firmware file name with `version` and the sum that the image of `lines` has.
std::string NameFor(int version, const std::vector<std::string>& lines) {
    FirmwareImage image;
    // The loader checks the path ending even when lines are given, hence "x.hex".
    EXPECT_TRUE(LoadFirmwareImage(FirmwareSource::Lines("x.hex", lines), image).ok);
    char name[64];
    std::snprintf(name, sizeof name, "HK-QX740R-VB58LNW-191025-1.00-%04X-%04X.hex", version,
                  image.sum);
    return name;
}

TEST(ValidateFirmware, RefusesFilesThatWouldLeaveTheMouseBlankBrokenOrUnsupported) {
    // That sum matches the 0000 in the file name used with it, so only the empty flash area is
    // left as a reason to refuse.
    const std::vector<std::string> eofOnly = {":00000001FF"};  // all 0xFF, sums to 0x0000
    const auto program = HexLines(0xC000, {0x02, 0xC0, 0x40});
    struct Case {
        std::string what;
        std::vector<std::string> lines;
        std::string name;
        std::string error;  // empty: accepted
    };
    // A name from NameFor carries the right sum, so the address or the version alone decides the
    // result. The two-byte records straddle a border, BFFF and C000 below, F7FF and F800 above,
    // and the message names the outside address. In the expected text, substr(35, 4) cuts the four
    // sum digits out of the name.
    const std::vector<Case> cases = {
        {"a program in the flash area", program, NameFor(0x0101, program), ""},
        {"lowest and highest supported version", program, NameFor(0x0199, program), ""},
        {"sum in the name differs", program, "HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex",
         "the image sums to " + NameFor(0x0100, program).substr(35, 4) +
             ", the file name says 86F2"},
        {"no sum in the name", program, "HK-QX740R-VB58LNW-191025-1.00-0100.hex",
         "the file name carries no image sum"},
        {"no version in the name", program, "firmware.hex",
         "the file name carries no firmware version"},
        {"end-of-file record only", eofOnly, "HK-QX740R-VB58LNW-191025-1.00-0100-0000.hex",
         "the image holds no program: its flash area C000..F7FF is empty"},
        {"data below the flash area", HexLines(0xBFFF, {0x12, 0x34}),
         NameFor(0x0100, HexLines(0xBFFF, {0x12, 0x34})),
         "the image holds data at BFFF, outside the flash area C000..F7FF that the mouse's loader "
         "writes"},
        {"data above the flash area", HexLines(0xF7FF, {0x00, 0x00}),
         NameFor(0x0100, HexLines(0xF7FF, {0x00, 0x00})),
         "the image holds data at F800, outside the flash area C000..F7FF that the mouse's loader "
         "writes"},
        {"version above the window", program, NameFor(0x0200, program),
         "firmware version 0200 is outside the versions the mouse supports (0100..0199)"},
        {"version below the window", program, NameFor(0x00FF, program),
         "firmware version 00FF is outside the versions the mouse supports (0100..0199)"},
    };
    for (const Case& c : cases) {
        FirmwareImage image;
        const FirmwareCheckResult r =
            ValidateFirmware(FirmwareSource::Lines(c.name, c.lines), c.name, {}, image);
        EXPECT_EQ(c.error.empty(), r.ok) << c.what;
        EXPECT_EQ(c.error, r.error) << c.what;
    }
}

}  // namespace
}  // namespace zk
