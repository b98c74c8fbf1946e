/*
 * Checks that lighting changes are validated, converted and written into a profile image. Each
 * test that applies a change starts from a fresh factory image, so no state passes between tests.
 * One change can touch two blocks, the settings bytes with their sum and the host block that
 * remembers the last brightness, so both are compared.
 */
#include "device/lighting_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/profile_model.h"

namespace zk {
namespace {

std::vector<uint8_t> Bytes(const SettingsBlock& s) {
    return {s.bytes.begin(), s.bytes.end()};
}

TEST(LightingSettings, ReportRatesMapToTheMouseCodesBothWays) {
    // The code is 1000 divided by the rate in Hz, for example 1000 / 250 = 4.
    const std::pair<int, int> table[] = {{1000, 1}, {500, 2}, {250, 4}, {125, 8}};
    for (const auto& [hz, code] : table) {
        EXPECT_EQ(ReportRateCodeFromHz(hz), std::optional<uint8_t>(code)) << hz;
        EXPECT_EQ(ReportRateHzFromCode(static_cast<uint8_t>(code)), hz) << code;
    }
    // 8 is a valid code but not a valid rate, so mixing up the two directions shows here.
    for (int hz : {0, 1, 8, 300, 2000, -1000}) {
        EXPECT_FALSE(ReportRateCodeFromHz(hz)) << hz;
    }
    // An unknown code gives 0 Hz, whereas an unknown rate gives an empty optional.
    for (int code : {0, 3, 5, 16, 255}) {
        EXPECT_EQ(ReportRateHzFromCode(static_cast<uint8_t>(code)), 0) << code;
    }
}

TEST(LightingSettings, AChangeGivesTheExactBytesWithTheSettingsSum) {
    ProfileImage p = MakeFactoryImage(0);
    ASSERT_TRUE(ApplyLightingChange(
        p, {.reportRateHz = 1000, .brightness = 3, .speed = std::nullopt, .colourCycle = false}));
    // The factory bytes with rate code 1, colour cycle 0 and brightness 3; the sum 9 less.
    const std::vector<uint8_t> expected = {0x01, 0x00, 0x00, 0x03, 0x04, 0x01, 0x90, 0x01,
                                           0xFF, 0xFF, 0x00, 0x01, 0x40, 0x06, 0x00, 0xFF,
                                           0x00, 0x00, 0x0A, 0x0A, 0x00, 0x18, 0x3A};
    // Comparing the whole block also catches a change to a byte that the request left unset, such
    // as the speed.
    EXPECT_EQ(Bytes(p.settings), expected);
    EXPECT_EQ(p.host.SavedLightBright(), 3);

    // Brightness 0 (a steady DPI colour) keeps the last brightness for turning the light up.
    ASSERT_TRUE(ApplyLightingChange(p, {.brightness = 0, .speed = 0}));
    EXPECT_EQ(p.settings.LightBright(), 0);
    EXPECT_EQ(p.settings.LightSpeed(), 0);
    EXPECT_EQ(p.host.SavedLightBright(), 3);
    // The test never seals the block itself, so the second change must have renewed the sum.
    EXPECT_TRUE(p.settings.SumIsValid());
}

TEST(LightingSettings, ValuesOutOfRangeAreNamedAndChangeNothing) {
    struct Case {
        LightingChange change;
        const char* message;
    };
    const Case cases[] = {
        {{.reportRateHz = 300}, "the report rate must be 1000, 500, 250 or 125 Hz, not 300"},
        {{.reportRateHz = 1000, .brightness = 5}, "the brightness must be 0..4, not 5"},
        {{.brightness = -1}, "the brightness must be 0..4, not -1"},
        {{.speed = 9}, "the lighting speed must be 0..4, not 9"},
    };
    // The second case pairs a valid rate with brightness 5: storing the rate before checking the
    // brightness would fail the byte comparison.
    for (const Case& c : cases) {
        EXPECT_EQ(CheckLightingChange(c.change), c.message);
        ProfileImage p = MakeFactoryImage(0);
        const ProfileImage before = p;
        EXPECT_FALSE(ApplyLightingChange(p, c.change));
        EXPECT_EQ(Bytes(p.settings), Bytes(before.settings)) << c.message;
        EXPECT_EQ(p.host.bytes, before.host.bytes) << c.message;
    }
    // An empty message means accepted; the values sit on the limits 4 and 0.
    EXPECT_EQ(CheckLightingChange({.reportRateHz = 125, .brightness = 4, .speed = 0}), "");
}

}  // namespace
}  // namespace zk
