#include "firmware/firmware_file_name.h"

#include <gtest/gtest.h>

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
        int version = 7;
        int sum = 7;
        EXPECT_EQ(c.ok, ParseFirmwareFileName(c.name, &version, &sum)) << c.name;
        EXPECT_EQ(c.version, version) << c.name;
        EXPECT_EQ(c.sum, sum) << c.name;
    }
    EXPECT_TRUE(
        ParseFirmwareFileName("HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", nullptr, nullptr));
}

TEST(ValidateFirmware, NeedsAParsedNameWhoseSumMatchesTheImage) {
    const std::vector<std::string> eofOnly = {":00000001FF"};  // sums to 0x0000
    struct Case {
        std::string name;
        bool ok;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"HK-QX740R-VB58LNW-191025-1.00-0100-0000.hex", true, ""},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", false,
         "the image sums to 0000, the file name says 86F2"},
        {"HK-QX740R-VB58LNW-191025-1.00-0100.hex", false, "the file name carries no image sum"},
        {"firmware.hex", false, "the file name carries no firmware version"},
    };
    for (const Case& c : cases) {
        FirmwareImage image;
        const FirmwareCheckResult r =
            ValidateFirmware(FirmwareSource::Lines(c.name, eofOnly), c.name, 2, "", image);
        EXPECT_EQ(c.ok, r.ok) << c.name;
        EXPECT_EQ(c.error, r.error) << c.name;
    }
}

}  // namespace
}  // namespace zk
