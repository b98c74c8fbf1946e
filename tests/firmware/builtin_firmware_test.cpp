/*
 * Checks the built-in firmware image both as raw bytes and through the firmware loader. One test
 * reads its layout directly and then validates it as an in-memory binary; the other loads a hex
 * file and compares the result with the loaded binary. Both expect the sum 0x86F2, so a changed
 * image means updating both tests.
 */
#include "firmware/builtin_firmware.h"

#include <gtest/gtest.h>

#include "firmware/firmware_file_name.h"
#include "firmware/firmware_image.h"
#include "firmware/firmware_validation.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(BuiltInFirmware, ImageHasItsLayoutAndTheSumItsNameCarries) {
    const std::span<const uint8_t> image = BuiltInFirmwareImage();
    // Must stop the test on a mismatch, since the loops below index the span unchecked up to
    // 0xF7FF.
    ASSERT_EQ(kBuiltInFirmwareLength, image.size());
    for (size_t a = 0; a < 0xC000; ++a) {
        ASSERT_EQ(0xFF, image[a]) << a;
    }
    size_t programBytes = 0;
    // The range holds 0x3800 bytes, so passing means fewer than 0x800 of them are 0xFF.
    for (size_t a = 0xC000; a < 0xF800; ++a) {
        programBytes += image[a] != 0xFF;
    }
    EXPECT_GT(programBytes, 0x3000u);

    const std::vector<std::string> noLines;
    FirmwareImage loaded;
    const FirmwareCheckResult check =
        ValidateFirmware(FirmwareSource::Binary(BuiltInFirmwareName(), noLines, image),
                         BuiltInFirmwareName(), {}, loaded);
    ASSERT_TRUE(check.ok) << check.error;
    EXPECT_EQ(0x86F2, loaded.sum);
    EXPECT_EQ(0x0101, check.version);
    EXPECT_TRUE(BuiltInFirmwareIsStandIn());
}

TEST(BuiltInFirmware, ObjcopyHexOfTheImageLoadsToTheSameImage) {
    const std::vector<std::string> noLines;
    FirmwareImage fromBinary;
    ASSERT_TRUE(LoadFirmwareImage(
                    FirmwareSource::Binary(BuiltInFirmwareName(), noLines, BuiltInFirmwareImage()),
                    fromBinary)
                    .ok);
    // The file name must end in "hex": the objcopy output is copied under the firmware's name.
    test::TempDir dir;
    const auto path = dir / BuiltInFirmwareName();
    test::WriteText(path, test::ReadText(ZK_OBJCOPY_HEX));
    FirmwareImage fromHex;
    // Starting from zeros exposes bytes the load leaves unset: below 0xC000 the image holds 0xFF,
    // so a leftover 0 fails the comparison.
    fromHex.Fill(0);
    const FirmwareLoadResult result =
        LoadFirmwareImage(FirmwareSource::File(path.string()), fromHex);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(fromBinary.bytes, fromHex.bytes);
    EXPECT_EQ(0x86F2, fromHex.sum);
}

}  // namespace
}  // namespace zk
