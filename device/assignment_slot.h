// The button assignment records shared by the profiles, the mouse and the macro store.
//
// A `ButtonAssignment` (254 bytes) is what the mouse stores per button: kind, function code,
// repeat count, event count and 125 16-bit `MacroEvent` words. An `AssignmentSlot` (300 bytes)
// pairs it with a 46-byte `SlotHeader` that only the PC keeps: the macro's name and the options of
// the macro and shortcut dialogs. Profiles hold sixteen slots, the macro store a hundred; a slot
// is copied between them byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zk {

// ---- MacroEvent: one 16-bit event word ----------------------------------------------------------
// Bits 15-14: 00 press, 01 release, 11 delay (bits 13-0 in ms), 10 unused. For press and release,
// bits 13-12 select the device: 00 keyboard usage, 01 consumer usage, 10 mouse buttons (bits 7-0;
// bits 8-11 a signed wheel step), 11 a function carried out by the mouse.
using MacroEvent = uint16_t;

inline constexpr MacroEvent kEventTypeMask = 0xC000;
inline constexpr MacroEvent kEventPress = 0x0000;
inline constexpr MacroEvent kEventRelease = 0x4000;
inline constexpr MacroEvent kEventUnused = 0x8000;
inline constexpr MacroEvent kEventDelay = 0xC000;
inline constexpr MacroEvent kEventDeviceMask = 0x3000;
inline constexpr MacroEvent kEventKeyboard = 0x0000;
inline constexpr MacroEvent kEventConsumer = 0x1000;
inline constexpr MacroEvent kEventMouse = 0x2000;
inline constexpr MacroEvent kEventDeviceFunction = 0x3000;
inline constexpr uint16_t kMaxDelayMs = 0x3FFF;

inline constexpr MacroEvent kModifierCtrl = 0x0100;
inline constexpr MacroEvent kModifierShift = 0x0200;
inline constexpr MacroEvent kModifierAlt = 0x0400;
inline constexpr MacroEvent kModifierWin = 0x0800;

// Mouse button bits of a mouse event.
inline constexpr uint8_t kMouseLeft = 0x01;
inline constexpr uint8_t kMouseRight = 0x02;
inline constexpr uint8_t kMouseMiddle = 0x04;
inline constexpr uint8_t kMouseBackward = 0x08;
inline constexpr uint8_t kMouseForward = 0x10;

// Device functions (event 0x3000 + code) that the mouse hands to the PC: the button index is ORed
// into the low bits of the word.
inline constexpr MacroEvent kEventLaunchProgram = 0x3080;
inline constexpr MacroEvent kEventSendText = 0x30C0;

constexpr MacroEvent MakeDelayEvent(uint16_t ms) {
    return static_cast<MacroEvent>(kEventDelay | (ms & kMaxDelayMs));
}
constexpr bool IsDelayEvent(MacroEvent e) {
    return (e & kEventTypeMask) == kEventDelay;
}
constexpr bool IsReleaseEvent(MacroEvent e) {
    return (e & kEventTypeMask) == kEventRelease;
}
// The release word of a press word (bits 15-14 become 01).
constexpr MacroEvent ReleaseOf(MacroEvent press) {
    return static_cast<MacroEvent>((press & 0x3FFF) | kEventRelease);
}

// ---- Assignment categories (low four bits of `kind`)
// ---------------------------------------------
enum AssignmentCategory : uint8_t {
    kCategoryMouse = 0,
    kCategoryFireButton = 2,
    kCategoryShortcut = 3,
    kCategoryKeyRepeat = 4,
    kCategoryMultimedia = 5,
    kCategoryEditing = 6,
    kCategoryWindows = 7,
    kCategoryMacro = 8,
    kCategoryDevice = 9,
};
inline constexpr uint8_t kKindRepeatUntilPress = 0x80;

// ---- ButtonAssignment (254 bytes)
// ----------------------------------------------------------------
struct ButtonAssignment {
    static constexpr size_t kSize = 254;
    static constexpr size_t kKind = 0;
    static constexpr size_t kFunctionCode = 1;
    static constexpr size_t kRepeatCount = 2;
    static constexpr size_t kEventCount = 3;
    static constexpr size_t kEvents = 4;
    static constexpr size_t kMaxEvents = 125;

    std::array<uint8_t, kSize> bytes{};

    uint8_t Kind() const { return bytes[kKind]; }
    uint8_t Category() const { return bytes[kKind] & 0x0F; }
    uint8_t FunctionCode() const { return bytes[kFunctionCode]; }
    uint8_t RepeatCount() const { return bytes[kRepeatCount]; }
    uint8_t EventCount() const { return bytes[kEventCount]; }
    // Event i (0..124), whether or not it lies within eventCount.
    MacroEvent Event(size_t i) const;

    void SetKind(uint8_t v) { bytes[kKind] = v; }
    void SetFunctionCode(uint8_t v) { bytes[kFunctionCode] = v; }
    void SetRepeatCount(uint8_t v) { bytes[kRepeatCount] = v; }
    void SetEventCount(uint8_t v) { bytes[kEventCount] = v; }
    void SetEvent(size_t i, MacroEvent e);

    // The first `eventCount` event bytes (at most 125 events).
    std::span<const uint8_t> UsedEventBytes() const;

    bool operator==(const ButtonAssignment&) const = default;
};
static_assert(sizeof(ButtonAssignment::bytes) == ButtonAssignment::kSize);
static_assert(ButtonAssignment::kEvents + 2 * ButtonAssignment::kMaxEvents ==
              ButtonAssignment::kSize);

// ---- SlotHeader (46 bytes)
// -----------------------------------------------------------------------
struct SlotHeader {
    static constexpr size_t kSize = 46;
    static constexpr size_t kName = 0;  // 32 bytes UTF-16, at most 15 units, unit 15 always 0
    static constexpr size_t kNameBytes = 32;
    static constexpr size_t kMaxNameUnits = 15;
    static constexpr size_t kLoopTimes = 32;
    static constexpr size_t kRecordFlags = 33;
    static constexpr size_t kFixedDelayMs = 34;  // uint32
    static constexpr size_t kRepeatTimes = 38;
    static constexpr size_t kRepeatUntilPress = 39;
    static constexpr size_t kRepeatUntilRelease = 40;
    static constexpr size_t kNoModifier = 41;
    static constexpr size_t kModCtrl = 42;
    static constexpr size_t kModShift = 43;
    static constexpr size_t kModAlt = 44;
    static constexpr size_t kModWin = 45;

    // recordFlags bits
    static constexpr uint8_t kRecordDelays = 0x01;
    static constexpr uint8_t kRecordFixedDelay = 0x02;
    static constexpr uint8_t kRecordAfterRow = 0x04;

    std::array<uint8_t, kSize> bytes{};

    std::u16string Name() const;
    // Clears the 32 name bytes and stores at most 15 units of `text`.
    void SetName(std::u16string_view text);
    std::span<uint8_t> NameBytes() { return std::span(bytes).subspan(kName, kNameBytes); }
    std::span<const uint8_t> NameBytes() const {
        return std::span(bytes).subspan(kName, kNameBytes);
    }
    // Forces the sixteenth code unit to 0.
    void TerminateName();

    uint8_t LoopTimes() const { return bytes[kLoopTimes]; }
    uint8_t RecordFlags() const { return bytes[kRecordFlags]; }
    uint32_t FixedDelayMs() const;
    void SetFixedDelayMs(uint32_t ms);
    uint8_t& At(size_t offset) { return bytes[offset]; }
    uint8_t At(size_t offset) const { return bytes[offset]; }

    // The header of a new macro: empty name, loop 1, flags 5, fixed delay 20, loop mode.
    static SlotHeader Defaults();

    bool operator==(const SlotHeader&) const = default;
};
static_assert(sizeof(SlotHeader::bytes) == SlotHeader::kSize);

// ---- AssignmentSlot (300 bytes)
// ------------------------------------------------------------------
struct AssignmentSlot {
    static constexpr size_t kSize = 300;
    SlotHeader header;
    ButtonAssignment assignment;

    void WriteTo(std::span<uint8_t> out) const;                   // 300 bytes
    static AssignmentSlot ReadFrom(std::span<const uint8_t> in);  // 300 bytes

    bool operator==(const AssignmentSlot&) const = default;
};
static_assert(SlotHeader::kSize + ButtonAssignment::kSize == AssignmentSlot::kSize);

// After a shortcut was read from the mouse: with at least four events, each of modCtrl, modShift,
// modAlt, modWin becomes 1 when the low 12 bits of event 0, 1, 2, 3 are not zero, and noModifier
// becomes 0.
void DecodeShortcutModifiers(AssignmentSlot& slot);

}  // namespace zk
