/*
 * Keeps the light-sync settings as a fixed byte record and moves them to and from a file with a
 * checksum. Loading accepts the file only when its length and sum match; otherwise it falls back
 * to the defaults and, depending on what stands at the path, writes them out. The sum is not part
 * of the record: it is computed when a file is encoded or parsed, so the setters need not renew
 * it.
 */
#include "device/light_sync_data.h"

#include <algorithm>
#include <system_error>

#include "qorlib/atomic_file.h"
#include "qorlib/byte_order.h"
#include "qorlib/checksum.h"
#include "qorlib/damaged_file.h"

namespace zk {

uint32_t LightSyncData::DeviceMask() const {
    return GetU32LE(bytes, kDeviceMask);
}
uint32_t LightSyncData::Color() const {
    return GetU32LE(bytes, kColor);
}
uint32_t LightSyncData::UserColor(int i) const {
    // `i` must be 0..8 and is not checked here: colour 8 lies at 12 + 4 * 8 = 44, the last four
    // bytes of the record.
    return GetU32LE(bytes, kUserColors + 4 * static_cast<size_t>(i));
}
void LightSyncData::SetDeviceMask(uint32_t mask) {
    PutU32LE(bytes, kDeviceMask, mask);
}
void LightSyncData::SetColor(uint32_t color) {
    PutU32LE(bytes, kColor, color);
}
void LightSyncData::SetUserColor(int i, uint32_t color) {
    PutU32LE(bytes, kUserColors + 4 * static_cast<size_t>(i), color);
}

uint16_t LightSyncData::ComputeSum() const {
    return AdditiveSum16(bytes, kLightSyncSumSeed);
}

LightSyncData LightSyncData::Defaults() {
    LightSyncData d;
    d.bytes[kEffect] = 1;
    d.bytes[kRgbMode] = 0;
    d.bytes[kBrightness] = 3;
    d.bytes[kSpeed] = 3;
    d.SetDeviceMask(0);
    // Colours are 0x00BBGGRR, so this is full blue, not red.
    d.SetColor(0x00FF0000);
    static constexpr uint32_t kUser[kUserColorCount] = {0x000000FF, 0x00007FFF, 0x0000FFFF,
                                                        0x0000FF00, 0x00FF0000, 0x00FFFF00,
                                                        0x00FF00FF, 0x00FFFFFF, 0x00000000};
    for (int i = 0; i < kUserColorCount; ++i) {
        d.SetUserColor(i, kUser[i]);
    }
    return d;
}

std::optional<LightSyncData> ParseLightSyncFile(std::span<const uint8_t> bytes) {
    // Checked first because the copy and the read of the sum below need all 50 bytes.
    if (bytes.size() != LightSyncData::kFileSize) {
        return std::nullopt;
    }
    LightSyncData d;
    std::copy_n(bytes.begin(), LightSyncData::kSize, d.bytes.begin());
    if (d.ComputeSum() != GetU16LE(bytes, LightSyncData::kSize)) {
        return std::nullopt;
    }
    return d;
}

std::array<uint8_t, LightSyncData::kFileSize> EncodeLightSyncFile(const LightSyncData& data) {
    std::array<uint8_t, LightSyncData::kFileSize> out{};
    std::copy(data.bytes.begin(), data.bytes.end(), out.begin());
    PutU16LE(out, LightSyncData::kSize, data.ComputeSum());
    return out;
}

LoadedLightSync LoadLightSyncData(const std::filesystem::path& configDir) {
    LoadedLightSync loaded;
    const std::filesystem::path path = configDir / kLightSyncFileName;
    auto bytes = ReadFileBytes(path, 1 << 16);
    std::optional<LightSyncData> data =
        bytes ? ParseLightSyncFile(*bytes) : std::optional<LightSyncData>{};
    if (data) {
        loaded.data = *data;
        loaded.wasValid = true;
        return loaded;
    }
    loaded.data = LightSyncData::Defaults();
    // Only a missing or a regular file leads to a write; wasValid stays false in all three cases.
    switch (InspectFilePlace(path)) {
        case FilePlace::kMissing:
            SaveLightSyncData(configDir, loaded.data);
            break;
        case FilePlace::kRegular:
            // Must come before the save, which writes to the same path and would replace the
            // damaged content.
            KeepDamagedFile(path);
            SaveLightSyncData(configDir, loaded.data);
            break;
        case FilePlace::kNotRegular:
            NoteFileLeftAlone(path);
            break;
    }
    return loaded;
}

bool SaveLightSyncData(const std::filesystem::path& configDir, const LightSyncData& data) {
    std::error_code ec;
    // The error is dropped here: if the directory is still lacking, the write below fails and its
    // result tells the caller.
    std::filesystem::create_directories(configDir, ec);
    auto bytes = EncodeLightSyncFile(data);
    return WriteFileAtomically(configDir / kLightSyncFileName, bytes);
}

}  // namespace zk
