// The report rate and the lighting bytes of a profile's settings, as the device page, the command
// line and the service change them. The mouse keeps the report rate as the poll interval in
// milliseconds (codes 1, 2, 4, 8 for 1000, 500, 250, 125 Hz) and its lighting as colour cycle on
// or off, a brightness and a speed, each 0..4 (the factory value is 4). With colour cycle off,
// brightness 0 shows the DPI colour steadily and a higher value makes it breathe.
//
// Changing a value keeps the settings' sum right (the bytes are what the mouse receives), and a
// non-zero brightness is remembered as the profile's saved brightness, which brings the light
// back after it was turned down to 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "device/profile_image.h"

namespace zk {

inline constexpr std::array<int, 4> kReportRatesHz = {1000, 500, 250, 125};
inline constexpr int kMinLightLevel = 0;
inline constexpr int kMaxLightLevel = 4;

// The code the mouse keeps for `hz` (1000 -> 1 ...), or nothing for a rate it does not have.
std::optional<std::uint8_t> ReportRateCodeFromHz(int hz);
// The rate of a code in hertz, or 0 for a code the mouse does not use.
int ReportRateHzFromCode(std::uint8_t code);

// What to change in one go; fields left empty keep their value.
struct LightingChange {
    std::optional<int> reportRateHz = std::nullopt;
    std::optional<int> brightness = std::nullopt;
    std::optional<int> speed = std::nullopt;
    std::optional<bool> colourCycle = std::nullopt;

    bool Empty() const { return !reportRateHz && !brightness && !speed && !colourCycle; }
};

// Empty when every given value is one the mouse takes; otherwise a sentence naming the first
// value out of range and the values allowed ("the report rate must be 1000, 500, 250 or 125 Hz,
// not 300").
std::string CheckLightingChange(const LightingChange& change);

// Applies a change that CheckLightingChange accepted to `profile` (its settings with a fresh sum,
// and the saved brightness). Returns false and changes nothing for a change it would refuse.
bool ApplyLightingChange(ProfileImage& profile, const LightingChange& change);

}  // namespace zk
