/*
 * Translates report rates between hertz and the mouse's codes, and checks and applies changes to a
 * profile's lighting bytes. ApplyLightingChange runs CheckLightingChange before it touches the
 * profile, so a change is taken whole or not at all. Only the profile in memory changes; saving it
 * and sending it to the mouse are left to the caller.
 */
#include "device/lighting_settings.h"

namespace zk {

namespace {

// Paired by index with kReportRatesHz, so both tables must keep the same order and length: index 2
// joins code 4 and 250 Hz.
constexpr std::array<std::uint8_t, 4> kReportRateCodes = {1, 2, 4, 8};

bool LevelInRange(const std::optional<int>& v) {
    // An empty field passes, so a false result means there is a value, which CheckLightingChange
    // then dereferences for its message.
    return !v || (*v >= kMinLightLevel && *v <= kMaxLightLevel);
}

std::string LevelError(const char* what, int value) {
    return std::string("the ") + what + " must be " + std::to_string(kMinLightLevel) + ".." +
           std::to_string(kMaxLightLevel) + ", not " + std::to_string(value);
}

}  // namespace

std::optional<std::uint8_t> ReportRateCodeFromHz(int hz) {
    for (std::size_t i = 0; i < kReportRatesHz.size(); ++i) {
        if (kReportRatesHz[i] == hz) {
            return kReportRateCodes[i];
        }
    }
    return std::nullopt;
}

int ReportRateHzFromCode(std::uint8_t code) {
    for (std::size_t i = 0; i < kReportRateCodes.size(); ++i) {
        if (kReportRateCodes[i] == code) {
            return kReportRatesHz[i];
        }
    }
    return 0;
}

std::string CheckLightingChange(const LightingChange& change) {
    if (change.reportRateHz && !ReportRateCodeFromHz(*change.reportRateHz)) {
        return "the report rate must be 1000, 500, 250 or 125 Hz, not " +
               std::to_string(*change.reportRateHz);
    }
    if (!LevelInRange(change.brightness)) {
        return LevelError("brightness", *change.brightness);
    }
    if (!LevelInRange(change.speed)) {
        return LevelError("lighting speed", *change.speed);
    }
    return {};
}

bool ApplyLightingChange(ProfileImage& profile, const LightingChange& change) {
    if (!CheckLightingChange(change).empty()) {
        return false;
    }
    SettingsBlock& s = profile.settings;
    if (change.reportRateHz) {
        s.bytes[SettingsBlock::kReportRate] = *ReportRateCodeFromHz(*change.reportRateHz);
    }
    if (change.colourCycle) {
        s.bytes[SettingsBlock::kColorCycle] = *change.colourCycle ? 1 : 0;
    }
    if (change.brightness) {
        s.bytes[SettingsBlock::kLightBright] = static_cast<std::uint8_t>(*change.brightness);
        // Zero is not remembered: after brightness 3 and then 0, the saved value is still 3.
        if (*change.brightness != 0) {
            profile.host.SetSavedLightBright(static_cast<std::uint8_t>(*change.brightness));
        }
    }
    if (change.speed) {
        s.bytes[SettingsBlock::kLightSpeed] = static_cast<std::uint8_t>(*change.speed);
    }
    s.Seal();
    return true;
}

}  // namespace zk
