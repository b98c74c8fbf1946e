#include "device/assignment_slot.h"

#include <algorithm>

#include "device/utf16_field.h"
#include "qorlib/byte_order.h"

namespace zk {

MacroEvent ButtonAssignment::Event(size_t i) const {
    if (i >= kMaxEvents) {
        return 0;
    }
    return GetU16LE(bytes, kEvents + 2 * i);
}

void ButtonAssignment::SetEvent(size_t i, MacroEvent e) {
    if (i < kMaxEvents) {
        PutU16LE(bytes, kEvents + 2 * i, e);
    }
}

std::span<const uint8_t> ButtonAssignment::UsedEventBytes() const {
    size_t count = std::min<size_t>(EventCount(), kMaxEvents);
    return std::span(bytes).subspan(kEvents, 2 * count);
}

std::u16string SlotHeader::Name() const {
    return ReadUtf16Field(NameBytes());
}

void SlotHeader::SetName(std::u16string_view text) {
    WriteUtf16Field(NameBytes(), text, kMaxNameUnits);
}

void SlotHeader::TerminateName() {
    PutU16LE(bytes, kName + 2 * kMaxNameUnits, 0);
}

uint32_t SlotHeader::FixedDelayMs() const {
    return GetU32LE(bytes, kFixedDelayMs);
}

void SlotHeader::SetFixedDelayMs(uint32_t ms) {
    PutU32LE(bytes, kFixedDelayMs, ms);
}

SlotHeader SlotHeader::Defaults() {
    SlotHeader h;
    h.bytes[kLoopTimes] = 1;
    h.bytes[kRecordFlags] = kRecordDelays | kRecordAfterRow;
    h.SetFixedDelayMs(20);
    h.bytes[kRepeatTimes] = 1;
    return h;
}

void AssignmentSlot::WriteTo(std::span<uint8_t> out) const {
    std::copy(header.bytes.begin(), header.bytes.end(), out.begin());
    std::copy(assignment.bytes.begin(), assignment.bytes.end(), out.begin() + SlotHeader::kSize);
}

AssignmentSlot AssignmentSlot::ReadFrom(std::span<const uint8_t> in) {
    AssignmentSlot slot;
    std::copy_n(in.begin(), SlotHeader::kSize, slot.header.bytes.begin());
    std::copy_n(in.begin() + SlotHeader::kSize, ButtonAssignment::kSize,
                slot.assignment.bytes.begin());
    return slot;
}

void DecodeShortcutModifiers(AssignmentSlot& slot) {
    const ButtonAssignment& a = slot.assignment;
    if (a.EventCount() < 4) {
        return;
    }
    static constexpr size_t kTargets[4] = {SlotHeader::kModCtrl, SlotHeader::kModShift,
                                           SlotHeader::kModAlt, SlotHeader::kModWin};
    for (size_t i = 0; i < 4; ++i) {
        slot.header.bytes[kTargets[i]] = (a.Event(i) & 0x0FFF) != 0 ? 1 : 0;
    }
    slot.header.bytes[SlotHeader::kNoModifier] = 0;
}

}  // namespace zk
