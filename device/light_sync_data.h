// The light-sync record (`LightSyncData`, 48 bytes) and its file "lightSyncData.bin" (the record
// followed by its 16-bit sum seeded 0x5678, 50 bytes). It lives with the device records because
// it describes device lighting and is sent to devices; the main window and the light-sync editor
// use it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace zk {

inline constexpr const char* kLightSyncFileName = "lightSyncData.bin";

struct LightSyncData {
    static constexpr size_t kSize = 48;
    static constexpr size_t kFileSize = kSize + 2;
    static constexpr size_t kEffect = 0;
    static constexpr size_t kRgbMode = 1;
    static constexpr size_t kBrightness = 2;
    static constexpr size_t kSpeed = 3;
    static constexpr size_t kDeviceMask = 4;   // uint32
    static constexpr size_t kColor = 8;        // uint32, 0x00BBGGRR
    static constexpr size_t kUserColors = 12;  // 9 x uint32
    static constexpr int kUserColorCount = 9;

    std::array<uint8_t, kSize> bytes{};

    uint8_t Effect() const { return bytes[kEffect]; }
    uint8_t RgbMode() const { return bytes[kRgbMode]; }
    uint8_t Brightness() const { return bytes[kBrightness]; }
    uint8_t Speed() const { return bytes[kSpeed]; }
    uint32_t DeviceMask() const;
    uint32_t Color() const;
    uint32_t UserColor(int i) const;
    void SetDeviceMask(uint32_t mask);
    void SetColor(uint32_t color);
    void SetUserColor(int i, uint32_t color);

    uint16_t ComputeSum() const;

    static LightSyncData Defaults();

    bool operator==(const LightSyncData&) const = default;
};
static_assert(sizeof(LightSyncData::bytes) == LightSyncData::kSize);

// The record of a valid 50-byte file (right length, matching sum), nothing otherwise.
std::optional<LightSyncData> ParseLightSyncFile(std::span<const uint8_t> bytes);
std::array<uint8_t, LightSyncData::kFileSize> EncodeLightSyncFile(const LightSyncData& data);

struct LoadedLightSync {
    LightSyncData data;
    bool wasValid = false;  // false: the file was missing or damaged and was rewritten
};

// Reads configDir/"lightSyncData.bin"; a missing or damaged file is replaced by the defaults,
// written at once (a damaged file kept beside them first); something that is no regular file in
// its place is left alone.
LoadedLightSync LoadLightSyncData(const std::filesystem::path& configDir);
// Writes the record and its sum; false when the file could not be written.
bool SaveLightSyncData(const std::filesystem::path& configDir, const LightSyncData& data);

}  // namespace zk
