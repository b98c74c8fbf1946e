/*
 * Checks how the light-sync record and the custom colours are read from and written to their
 * files. The two handle damage differently: a light-sync file that fails its check is replaced as
 * a whole by the defaults, while a bad colour line costs only its own colour. Loading a light-sync
 * record can therefore write to disk, and a second load shows whether the first left a valid file.
 */
#include <gtest/gtest.h>

#include "device/custom_colors.h"
#include "device/light_sync_data.h"
#include "qorlib/atomic_file.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(LightSyncFile, CreatedWithDefaults) {
    test::TempDir dir;
    LoadedLightSync loaded = LoadLightSyncData(dir.path());
    EXPECT_FALSE(loaded.wasValid);
    std::vector<uint8_t> bytes = ReadFileBytes(dir / "lightSyncData.bin").value();
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12)),
              (std::vector<uint8_t>{0x01, 0x00, 0x03, 0x03, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(loaded.data.UserColor(0), 0x000000FFu);
    EXPECT_EQ(loaded.data.UserColor(7), 0x00FFFFFFu);
    // The sum starts at 0x5678, adds the 48 data bytes modulo 65536 and is stored low byte first
    // in bytes 48 and 49.
    uint16_t sum = 0x5678;
    for (int i = 0; i < 48; ++i) {
        sum = static_cast<uint16_t>(sum + bytes[i]);
    }
    EXPECT_EQ(bytes[48] | (bytes[49] << 8), sum);
    EXPECT_TRUE(LoadLightSyncData(dir.path()).wasValid);
}

TEST(LightSyncFile, DamagedFilesAreReplaced) {
    test::TempDir dir;
    LightSyncData mine = LightSyncData::Defaults();
    mine.SetDeviceMask(0x03);
    ASSERT_TRUE(SaveLightSyncData(dir.path(), mine));
    LoadedLightSync loaded = LoadLightSyncData(dir.path());
    EXPECT_TRUE(loaded.wasValid);
    EXPECT_EQ(loaded.data, mine);

    auto good = EncodeLightSyncFile(mine);
    std::vector<uint8_t> longer(good.begin(), good.end());
    // The sum still matches here, so only a check of the exact length can reject the file.
    longer.push_back(0);  // 51 bytes with a right first 50
    std::vector<uint8_t> changed(good.begin(), good.end());
    changed[5] ^= 0x40;  // one data byte without its sum
    for (const auto& bad : {longer, changed}) {
        ASSERT_TRUE(WriteFileAtomically(dir / "lightSyncData.bin", bad));
        LoadedLightSync again = LoadLightSyncData(dir.path());
        EXPECT_FALSE(again.wasValid);
        EXPECT_EQ(again.data, LightSyncData::Defaults());
        EXPECT_TRUE(LoadLightSyncData(dir.path()).wasValid);  // repaired on disk
    }
}

TEST(CustomColorFile, ParseDefaultsAndRewrite) {
    CustomColors colors = ParseCustomColors(
        "ColorA=0000FF\r\n"
        "ColorB=123456\r\n"
        "ColorD=ABCDEF\r\n"     // third line carries another position's name
        "ColorD=FFFFFFFF\n"     // the invalid value
        "ColorE=zz\n"           // malformed
        "ColorF=  0x00beef\n"   // the reader's number format allows blanks and 0x
        "ColorG=1FFFFFFFF\n");  // does not fit
    // A line counts for its position only if it carries that position's name; otherwise the
    // default stays. So the third colour is 00FFFF, not ABCDEF, and 1FFFFFFFF falls back because
    // it needs 33 bits.
    EXPECT_EQ(colors[0], 0x0000FFu);
    EXPECT_EQ(colors[1], 0x123456u);
    EXPECT_EQ(colors[2], 0x00FFFFu);
    EXPECT_EQ(colors[3], 0x00FF00u);
    EXPECT_EQ(colors[4], 0xFF0000u);
    EXPECT_EQ(colors[5], 0x00BEEFu);
    EXPECT_EQ(colors[6], 0xFF00FFu);
    EXPECT_EQ(colors[7], 0xFFFFFFu);  // missing line
    EXPECT_EQ(colors[15], 0u);

    std::string text = FormatCustomColors(DefaultCustomColors());
    // Every line is 14 characters long with its line feed, so 28 characters are the first two
    // lines, and the fourth starts at 3 * 14 = 42.
    EXPECT_EQ(text.substr(0, 28), "ColorA=0000FF\nColorB=007FFF\n");
    EXPECT_EQ(text.substr(text.size() - 14), "ColorP=000000\n");
    EXPECT_EQ(ParseCustomColors(text), DefaultCustomColors());

    test::TempDir dir;
    EXPECT_EQ(LoadCustomColors(dir / "customDefineColor.txt"), DefaultCustomColors());
    colors[3] = 0x0000FF;  // pure red is stored as 0000FF
    ASSERT_TRUE(SaveCustomColors(dir / "customDefineColor.txt", colors));
    EXPECT_EQ(test::ReadText(dir / "customDefineColor.txt").substr(42, 14), "ColorD=0000FF\n");
    EXPECT_EQ(LoadCustomColors(dir / "customDefineColor.txt"), colors);
}

}  // namespace
}  // namespace zk
