/*
 * Translates between the fixed byte layouts of the profile records and typed values, and computes
 * the sums that cover them. WriteTo and FromBytes walk the same offsets in opposite directions, so
 * a layout change has to be made in both. Setters change bytes and leave the sums stale. The sums
 * nest: settings and button blocks have to be sealed before ProfileImage::UpdateSum, whose range
 * includes them. Level, button and block numbers are not range-checked here.
 */
#include "device/profile_image.h"

#include <algorithm>

#include "device/utf16_field.h"
#include "qorlib/byte_order.h"

namespace zk {

namespace {

int ClampInt(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

// Copies the whole field; `out` must reach at least offset + N bytes, since nothing here checks
// it.
template <size_t N>
void CopyOut(const std::array<uint8_t, N>& from, std::span<uint8_t> out, size_t offset) {
    std::copy(from.begin(), from.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

template <size_t N>
void CopyIn(std::array<uint8_t, N>& to, std::span<const uint8_t> in, size_t offset) {
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(offset), N, to.begin());
}

}  // namespace

// ---- SettingsBlock
// -------------------------------------------------------------------------------

uint16_t SettingsBlock::DpiValue(int level) const {
    // A level begins with its enable byte, hence the + 1: level 0 reads bytes 6..7, level 1 bytes
    // 12..13. Level 2 would already read reserved bytes.
    return GetU16LE(bytes, kLevel0 + kLevelStride * level + 1);
}

std::array<uint8_t, 3> SettingsBlock::DpiColor(int level) const {
    size_t at = kLevel0 + kLevelStride * level + 3;
    return {bytes[at], bytes[at + 1], bytes[at + 2]};
}

uint16_t SettingsBlock::SettingsSum() const {
    return GetU16LE(bytes, kSettingsSum);
}

void SettingsBlock::SetDpiValue(int level, int dpi) {
    // The clamp also keeps the narrowing cast lossless: 70000 becomes 1600 instead of wrapping.
    // The stored sum is out of date until Seal or UpdateSum runs.
    PutU16LE(bytes, kLevel0 + kLevelStride * level + 1,
             static_cast<uint16_t>(ClampInt(dpi, kMinDpi, kMaxDpi)));
}

uint16_t SettingsBlock::ComputeSum() const {
    // The pad at byte 20 is inside the summed range; the sum's own bytes 21..22 are not.
    return ProfileSum(std::span(bytes).first(kSummedBytes));
}

void SettingsBlock::Seal() {
    // Cleared before summing because the pad is summed too; in the other order a nonzero pad would
    // leave a sum that does not match.
    bytes[kPad] = 0;
    UpdateSum();
}

void SettingsBlock::UpdateSum() {
    PutU16LE(bytes, kSettingsSum, ComputeSum());
}

SettingsBlock SettingsBlock::Factory() {
    SettingsBlock s;
    // Only the 21 summed bytes; Seal adds the last two. The level values are little-endian: 0x90
    // 0x01 is 400 dpi and 0x40 0x06 is 1600 dpi, the two ends of the allowed range.
    static constexpr uint8_t kFactory[kSummedBytes] = {0x08, 0x00, 0x01, 0x04, 0x04, 0x01, 0x90,
                                                       0x01, 0xFF, 0xFF, 0x00, 0x01, 0x40, 0x06,
                                                       0x00, 0xFF, 0x00, 0x00, 0x0A, 0x0A, 0x00};
    std::copy(std::begin(kFactory), std::end(kFactory), s.bytes.begin());
    s.Seal();
    return s;
}

// ---- HostSettings
// --------------------------------------------------------------------------------

int32_t HostSettings::CursorSpeed() const {
    // Returned as stored, without the setter's clamp, so a profile read from a file can yield a
    // value outside 1..20.
    return static_cast<int32_t>(GetU32LE(bytes, kCursorSpeed));
}
int32_t HostSettings::DoubleClickMs() const {
    return static_cast<int32_t>(GetU32LE(bytes, kDoubleClickMs));
}
int32_t HostSettings::WheelLines() const {
    return static_cast<int32_t>(GetU32LE(bytes, kWheelLines));
}
uint32_t HostSettings::BasicColor(int i) const {
    // `i` runs 0..6; the last colour fills bytes 38..41, right before the index at 42.
    return GetU32LE(bytes, kBasicColors + 4 * static_cast<size_t>(i));
}
int32_t HostSettings::BasicColorIndex() const {
    return static_cast<int32_t>(GetU32LE(bytes, kBasicColorIndex));
}

void HostSettings::SetCursorSpeed(int v) {
    PutU32LE(bytes, kCursorSpeed,
             static_cast<uint32_t>(ClampInt(v, kMinCursorSpeed, kMaxCursorSpeed)));
}
void HostSettings::SetDoubleClickMs(int v) {
    PutU32LE(bytes, kDoubleClickMs,
             static_cast<uint32_t>(ClampInt(v, kMinDoubleClickMs, kMaxDoubleClickMs)));
}
void HostSettings::SetWheelLines(int v) {
    PutU32LE(bytes, kWheelLines,
             static_cast<uint32_t>(ClampInt(v, kMinWheelLines, kMaxWheelLines)));
}

HostSettings HostSettings::Factory() {
    HostSettings h;
    PutU32LE(h.bytes, kCursorSpeed, 10);
    PutU32LE(h.bytes, kDoubleClickMs, 550);
    PutU32LE(h.bytes, kWheelLines, 3);
    // Red is the low byte, so 0x0000FF is red and 0x007FFF orange.
    static constexpr uint32_t kColors[kBasicColorCount] = {0x0000FF, 0x007FFF, 0x00FFFF, 0x00FF00,
                                                           0xFF0000, 0xFFFF00, 0xFF00FF};
    for (int i = 0; i < kBasicColorCount; ++i) {
        PutU32LE(h.bytes, kBasicColors + 4 * static_cast<size_t>(i), kColors[i]);
    }
    PutU32LE(h.bytes, kBasicColorIndex, 0);
    h.bytes[kSavedLightBright] = 4;
    return h;
}

// ---- Block sums
// ----------------------------------------------------------------------------------

uint16_t StoredBlockSum(std::span<const uint8_t> block) {
    return GetU16LE(block, kButtonBlockSumOffset);
}

// The sum covers both 254-byte records and the two bytes after them (508..509). A later change to
// the block needs another call.
void SealBlock(std::span<uint8_t> block) {
    PutU16LE(block, kButtonBlockSumOffset, ProfileSum(block.first(kButtonBlockSumOffset)));
}

bool BlockSumIsValid(std::span<const uint8_t> block) {
    return ProfileSum(block.first(kButtonBlockSumOffset)) == StoredBlockSum(block);
}

// ---- ProfileImage
// --------------------------------------------------------------------------------

std::u16string ProfileImage::NameText() const {
    return ReadUtf16Field(name);
}

void ProfileImage::SetNameText(std::u16string_view text) {
    // The 42 bytes hold 21 units, so the limit of 20 leaves one for the terminator.
    WriteUtf16Field(name, text, kMaxNameUnits);
}

std::u16string ProfileImage::ProgramPathText() const {
    return ReadUtf16Field(programPath);
}

void ProfileImage::SetProgramPathText(std::u16string_view text) {
    WriteUtf16Field(programPath, text, kMaxTextUnits);
}

// `out` needs room for all 43396 bytes. imageSum is written as it stands, so a changed image needs
// UpdateSum first.
void ProfileImage::WriteTo(std::span<uint8_t> out) const {
    CopyOut(name, out, kNameOffset);
    CopyOut(programPath, out, kProgramPathOffset);
    for (int b = 0; b < kButtonCount; ++b) {
        // Slots are interleaved, while paths and texts follow in button order: button 8 has
        // position 1 (offset 1384), button 1 position 2 (offset 1684).
        size_t at = kSlotsOffset + AssignmentSlot::kSize * SlotPositionOfButton(b);
        slots[b].WriteTo(out.subspan(at, AssignmentSlot::kSize));
        CopyOut(launchPaths[b], out, kLaunchPathsOffset + kTextBytes * b);
        CopyOut(sendTexts[b], out, kSendTextsOffset + kTextBytes * b);
    }
    CopyOut(deviceImage, out, kDeviceImageOffset);
    CopyOut(settings.bytes, out, kSettingsOffset);
    CopyOut(host.bytes, out, kHostOffset);
    PutU16LE(out, kImageSumOffset, imageSum);
}

std::vector<uint8_t> ProfileImage::ToBytes() const {
    std::vector<uint8_t> out(kSize);
    WriteTo(out);
    return out;
}

// The caller checks the length first, as the fixed offsets would run past the end of a shorter
// span. No sum is verified, so an image with a bad sum still comes back complete.
ProfileImage ProfileImage::FromBytes(std::span<const uint8_t> in) {
    ProfileImage p;
    CopyIn(p.name, in, kNameOffset);
    CopyIn(p.programPath, in, kProgramPathOffset);
    for (int b = 0; b < kButtonCount; ++b) {
        size_t at = kSlotsOffset + AssignmentSlot::kSize * SlotPositionOfButton(b);
        p.slots[b] = AssignmentSlot::ReadFrom(in.subspan(at, AssignmentSlot::kSize));
        CopyIn(p.launchPaths[b], in, kLaunchPathsOffset + kTextBytes * b);
        CopyIn(p.sendTexts[b], in, kSendTextsOffset + kTextBytes * b);
    }
    CopyIn(p.deviceImage, in, kDeviceImageOffset);
    CopyIn(p.settings.bytes, in, kSettingsOffset);
    CopyIn(p.host.bytes, in, kHostOffset);
    p.imageSum = GetU16LE(in, kImageSumOffset);
    return p;
}

uint16_t ProfileImage::ComputeSum() const {
    // Sums the serialized form, since the members' order in memory differs from the stored one. A
    // stale imageSum does not matter: its bytes lie past the summed range.
    std::vector<uint8_t> all = ToBytes();
    return ProfileSum(std::span(all).first(kImageSumOffset));
}

std::span<uint8_t> ProfileImage::Block(int j) {
    // A view into deviceImage, so writing through it makes the block's sum stale until SealBlock.
    return std::span(deviceImage).subspan(kButtonBlockSize * j, kButtonBlockSize);
}

std::span<const uint8_t> ProfileImage::Block(int j) const {
    return std::span(deviceImage).subspan(kButtonBlockSize * j, kButtonBlockSize);
}

ButtonAssignment ProfileImage::DeviceRecord(int button) const {
    // A copy: changes reach the image only through SetDeviceRecord. Button 9, for example, is read
    // from offset 766 (512 + 254).
    ButtonAssignment r;
    std::copy_n(deviceImage.begin() + static_cast<std::ptrdiff_t>(ButtonRecordOffset(button)),
                ButtonAssignment::kSize, r.bytes.begin());
    return r;
}

void ProfileImage::SetDeviceRecord(int button, const ButtonAssignment& record) {
    // Updates neither the block's sum nor slots[button]; the caller keeps those in step.
    std::copy(record.bytes.begin(), record.bytes.end(),
              deviceImage.begin() + static_cast<std::ptrdiff_t>(ButtonRecordOffset(button)));
}

// ---- DeviceMirror
// --------------------------------------------------------------------------------

std::span<uint8_t> DeviceMirror::Block(int j) {
    return std::span(buttons).subspan(kButtonBlockSize * j, kButtonBlockSize);
}

std::span<const uint8_t> DeviceMirror::Block(int j) const {
    return std::span(buttons).subspan(kButtonBlockSize * j, kButtonBlockSize);
}

bool DeviceMirror::SumsAreValid() const {
    // A single wrong sum among the nine rejects the whole mirror, so AdoptMirror takes over all of
    // it or nothing.
    if (!settings.SumIsValid()) {
        return false;
    }
    for (int j = 0; j < kBlockCount; ++j) {
        if (!BlockSumIsValid(Block(j))) {
            return false;
        }
    }
    return true;
}

}  // namespace zk
