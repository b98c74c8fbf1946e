// `ColorRequest` (55 bytes): what a colour choice is asked for and gives back, and what a device
// receives as a live preview: the tab, the colour, the chosen standard colour, the spectrum
// swatch, and the ranges and values of a lighting effect's extra controls (speed, brightness,
// direction, play time), which a request enables one by one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zk {

struct ColorRequest {
    static constexpr size_t kSize = 55;
    static constexpr size_t kCustom = 0;
    static constexpr size_t kColor = 1;  // uint32, 0x00BBGGRR
    static constexpr size_t kStandardIndex = 5;
    static constexpr size_t kSpectrumSlot = 6;
    static constexpr size_t kSpectrumChosen = 7;
    static constexpr size_t kValue = 8;  // uint32, carried for the caller
    static constexpr size_t kSpeedEnabled = 12;
    static constexpr size_t kSpeedMin = 13;  // min, max, value: uint32 each
    static constexpr size_t kBrightEnabled = 25;
    static constexpr size_t kBrightMin = 26;
    static constexpr size_t kDirectionShown = 38;
    static constexpr size_t kDirectionPictures = 39;
    static constexpr size_t kDirection = 40;
    static constexpr size_t kPlayTimeEnabled = 41;
    static constexpr size_t kPlayTimeUnit = 42;
    static constexpr size_t kPlayTimeMin = 43;  // the play-time value ends the record
    static_assert(kPlayTimeMin + 12 == kSize);

    std::array<uint8_t, kSize> bytes{};

    bool Custom() const { return bytes[kCustom] != 0; }
    uint32_t Color() const;
    void SetColor(uint32_t color);
    // A range of three uint32 (minimum, maximum, value) starting at `offset`.
    int32_t RangeMin(size_t offset) const;
    int32_t RangeMax(size_t offset) const;
    int32_t RangeValue(size_t offset) const;
    void SetRange(size_t offset, int32_t minimum, int32_t maximum, int32_t value);
    void SetRangeValue(size_t offset, int32_t value);
    uint32_t Value() const;
    void SetValue(uint32_t value);

    bool operator==(const ColorRequest&) const = default;
};
static_assert(sizeof(ColorRequest::bytes) == ColorRequest::kSize);

}  // namespace zk
