// The profile records: what the mouse holds (a 23-byte `SettingsBlock` at 0xBE00 and eight
// 512-byte `ButtonBlock`s at 0xC000) and the 43396-byte `ProfileImage` the PC keeps per profile.
// Every record is a byte array read and written at explicit offsets, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/assignment_slot.h"
#include "qorlib/checksum.h"

namespace zk {

inline constexpr int kProfileCount = 5;
inline constexpr int kButtonCount = 16;
inline constexpr int kBlockCount = 8;

// Device memory map.
inline constexpr uint16_t kSettingsAddress = 0xBE00;
inline constexpr uint16_t kButtonMemoryAddress = 0xC000;
inline constexpr size_t kButtonMemorySize = 4096;
inline constexpr size_t kButtonBlockSize = 512;
inline constexpr size_t kButtonBlockSumOffset = 510;

// The additive 16-bit sum of the profile records (seed 0x3626); `bytes` is never empty.
inline uint16_t ProfileSum(std::span<const uint8_t> bytes) {
    return AdditiveSum16(bytes, kProfileSumSeed);
}

// Device address of button b's record: 0xC000 + 512 x (b mod 8) + 254 x (b div 8).
constexpr uint16_t ButtonRecordAddress(int button) {
    return static_cast<uint16_t>(kButtonMemoryAddress + 512 * (button % 8) +
                                 ButtonAssignment::kSize * (button / 8));
}
// Offset of button b's record inside the 4096 bytes of button memory.
constexpr size_t ButtonRecordOffset(int button) {
    return ButtonRecordAddress(button) - kButtonMemoryAddress;
}
static_assert(ButtonRecordAddress(8) == 0xC0FE && ButtonRecordAddress(15) == 0xCEFE);

// ---- SettingsBlock (23 bytes at 0xBE00)
// ----------------------------------------------------------
struct SettingsBlock {
    static constexpr size_t kSize = 23;
    static constexpr size_t kSummedBytes = 21;
    static constexpr size_t kReportRate = 0;
    static constexpr size_t kDpiLevel = 1;
    static constexpr size_t kColorCycle = 2;
    static constexpr size_t kLightBright = 3;
    static constexpr size_t kLightSpeed = 4;
    static constexpr size_t kLevel0 = 5;  // dpiEnabled, dpiValue (2), dpiColor (3): 6 bytes a level
    static constexpr size_t kLevelStride = 6;
    static constexpr size_t kReserved = 17;  // 3 bytes, kept as read
    static constexpr size_t kPad = 20;
    static constexpr size_t kSettingsSum = 21;

    static constexpr int kMinDpi = 400;
    static constexpr int kMaxDpi = 1600;

    std::array<uint8_t, kSize> bytes{};

    uint8_t ReportRate() const { return bytes[kReportRate]; }
    uint8_t DpiLevel() const { return bytes[kDpiLevel]; }
    uint8_t ColorCycle() const { return bytes[kColorCycle]; }
    uint8_t LightBright() const { return bytes[kLightBright]; }
    uint8_t LightSpeed() const { return bytes[kLightSpeed]; }
    // Level 0 or 1.
    uint8_t DpiEnabled(int level) const { return bytes[kLevel0 + kLevelStride * level]; }
    uint16_t DpiValue(int level) const;
    // Red, green, blue.
    std::array<uint8_t, 3> DpiColor(int level) const;
    uint16_t SettingsSum() const;

    void SetReportRate(uint8_t v) { bytes[kReportRate] = v; }
    void SetDpiLevel(uint8_t v) { bytes[kDpiLevel] = v; }
    void SetDpiEnabled(int level, uint8_t v) { bytes[kLevel0 + kLevelStride * level] = v; }
    // Clamped to 400..1600, the range the DPI dialog accepts.
    void SetDpiValue(int level, int dpi);

    uint16_t ComputeSum() const;
    // pad := 0, settingsSum := the sum of bytes 0..20.
    void Seal();
    // settingsSum := the sum of bytes 0..20, every other byte as it is.
    void UpdateSum();
    bool SumIsValid() const { return ComputeSum() == SettingsSum(); }

    static SettingsBlock Factory();  // sealed

    bool operator==(const SettingsBlock&) const = default;
};
static_assert(sizeof(SettingsBlock::bytes) == SettingsBlock::kSize);

// ---- HostSettings (47 bytes, PC side only)
// -------------------------------------------------------
struct HostSettings {
    static constexpr size_t kSize = 47;
    static constexpr size_t kCursorSpeed = 0;        // int32, 1..20
    static constexpr size_t kReserved1 = 4;          // byte
    static constexpr size_t kDoubleClickMs = 5;      // int32, 200..900
    static constexpr size_t kWheelLines = 9;         // int32, 1..13
    static constexpr size_t kReserved2 = 13;         // byte
    static constexpr size_t kBasicColors = 14;       // 7 x int32, 0x00BBGGRR
    static constexpr size_t kBasicColorIndex = 42;   // int32
    static constexpr size_t kSavedLightBright = 46;  // byte
    static constexpr int kBasicColorCount = 7;

    static constexpr int kMinCursorSpeed = 1, kMaxCursorSpeed = 20;
    static constexpr int kMinDoubleClickMs = 200, kMaxDoubleClickMs = 900;
    static constexpr int kMinWheelLines = 1, kMaxWheelLines = 13;

    std::array<uint8_t, kSize> bytes{};

    int32_t CursorSpeed() const;
    int32_t DoubleClickMs() const;
    int32_t WheelLines() const;
    uint32_t BasicColor(int i) const;
    int32_t BasicColorIndex() const;
    uint8_t SavedLightBright() const { return bytes[kSavedLightBright]; }

    // Each setter clamps into the field's range.
    void SetCursorSpeed(int v);
    void SetDoubleClickMs(int v);
    void SetWheelLines(int v);
    void SetSavedLightBright(uint8_t v) { bytes[kSavedLightBright] = v; }

    static HostSettings Factory();

    bool operator==(const HostSettings&) const = default;
};
static_assert(sizeof(HostSettings::bytes) == HostSettings::kSize);

// ---- ProfileImage (43396 bytes)
// ------------------------------------------------------------------ Stored layout: name (42) |
// programPath (1042) | 16 slots (300 each, block order: for block j the slot of button j, then of
// button j+8) | 16 launch paths (1042) | 16 send texts (1042) | deviceImage (4096) | settings (23)
// | host (47) | imageSum (2).
struct ProfileImage {
    static constexpr size_t kSize = 43396;
    static constexpr size_t kNameOffset = 0;
    static constexpr size_t kNameBytes = 42;
    static constexpr size_t kMaxNameUnits = 20;
    static constexpr size_t kProgramPathOffset = 42;
    static constexpr size_t kTextBytes = 1042;  // programPath, each launch path and send text
    static constexpr size_t kMaxTextUnits = 520;
    static constexpr size_t kSlotsOffset = 1084;
    static constexpr size_t kLaunchPathsOffset = 5884;
    static constexpr size_t kSendTextsOffset = 22556;
    static constexpr size_t kDeviceImageOffset = 39228;
    static constexpr size_t kSettingsOffset = 43324;
    static constexpr size_t kHostOffset = 43347;
    static constexpr size_t kImageSumOffset = 43394;

    using TextField = std::array<uint8_t, kTextBytes>;

    std::array<uint8_t, kNameBytes> name{};
    TextField programPath{};
    std::array<AssignmentSlot, kButtonCount> slots{};  // indexed by button 0..15
    std::array<TextField, kButtonCount> launchPaths{};
    std::array<TextField, kButtonCount> sendTexts{};
    std::array<uint8_t, kButtonMemorySize> deviceImage{};
    SettingsBlock settings;
    HostSettings host;
    uint16_t imageSum = 0;

    std::u16string NameText() const;
    void SetNameText(std::u16string_view text);  // at most 20 units, always terminated
    std::u16string ProgramPathText() const;
    void SetProgramPathText(std::u16string_view text);  // at most 520 units

    // Serialization of the 43396 bytes.
    void WriteTo(std::span<uint8_t> out) const;
    std::vector<uint8_t> ToBytes() const;
    // `in` must hold exactly 43396 bytes; the sum is taken as stored.
    static ProfileImage FromBytes(std::span<const uint8_t> in);

    uint16_t ComputeSum() const;  // over the first 43394 stored bytes
    void UpdateSum() { imageSum = ComputeSum(); }

    // The block j (0..7) of the device image, and button b's record in it.
    std::span<uint8_t> Block(int j);
    std::span<const uint8_t> Block(int j) const;
    ButtonAssignment DeviceRecord(int button) const;
    void SetDeviceRecord(int button, const ButtonAssignment& record);

    bool operator==(const ProfileImage&) const = default;
};
// The stored order of the slots: position p holds the slot of button (p/2) + 8 x (p%2).
constexpr int SlotPositionOfButton(int button) {
    return 2 * (button % 8) + button / 8;
}
static_assert(ProfileImage::kSlotsOffset + 16 * AssignmentSlot::kSize ==
              ProfileImage::kLaunchPathsOffset);
static_assert(ProfileImage::kLaunchPathsOffset + 16 * ProfileImage::kTextBytes ==
              ProfileImage::kSendTextsOffset);
static_assert(ProfileImage::kSendTextsOffset + 16 * ProfileImage::kTextBytes ==
              ProfileImage::kDeviceImageOffset);
static_assert(ProfileImage::kDeviceImageOffset + kButtonMemorySize ==
              ProfileImage::kSettingsOffset);
static_assert(ProfileImage::kSettingsOffset + SettingsBlock::kSize == ProfileImage::kHostOffset);
static_assert(ProfileImage::kHostOffset + HostSettings::kSize == ProfileImage::kImageSumOffset);
static_assert(ProfileImage::kImageSumOffset + 2 == ProfileImage::kSize);

// ---- DeviceMirror
// -------------------------------------------------------------------------------- What the mouse
// holds: the settings at 0xBE00 and the button memory at 0xC000, as last read from it or last
// written to it.
struct DeviceMirror {
    SettingsBlock settings;
    std::array<uint8_t, kButtonMemorySize> buttons{};

    std::span<uint8_t> Block(int j);
    std::span<const uint8_t> Block(int j) const;
    // True when the settings sum and all eight block sums are right.
    bool SumsAreValid() const;

    bool operator==(const DeviceMirror&) const = default;
};

// Block sum helpers over one 512-byte block.
uint16_t StoredBlockSum(std::span<const uint8_t> block);
void SealBlock(std::span<uint8_t> block);
bool BlockSumIsValid(std::span<const uint8_t> block);

}  // namespace zk
