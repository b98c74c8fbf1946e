// encodeCurrent: builds the current slot's ButtonAssignment from the dialog's values.
#include <algorithm>
#include <charconv>

#include "macro/macro_store.h"

namespace zk {

namespace {

// The number an edit holds, or nothing when its text is not a whole decimal number.
std::optional<long> EditNumber(const std::string& text) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12" gives 12, while "12ms" stops before the end and is
    // refused. An empty text and a number too large for long are refused too. A minus sign is
    // accepted, so callers must deal with negative values.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Speed and times of the fire button and keyboard repeat: 0 for a non-number, at most 255.
uint8_t CappedByte(const std::string& text) {
    // "300" gives 255, "-5" gives 0 and "fast" gives 0.
    long v = EditNumber(text).value_or(0);
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

// Writes all three flags each time, so choosing one mode clears the other two.
void SetPlayback(SlotHeader& h, MacroPlayback playback) {
    h.At(SlotHeader::kRepeatTimes) = playback == MacroPlayback::kLoopTimes ? 1 : 0;
    h.At(SlotHeader::kRepeatUntilPress) = playback == MacroPlayback::kUntilPressedAgain ? 1 : 0;
    h.At(SlotHeader::kRepeatUntilRelease) = playback == MacroPlayback::kUntilReleased ? 1 : 0;
}

}  // namespace

bool MacroStore::EncodeCurrent(const MacroEncodeInputs& in, bool final) {
    ButtonAssignment& a = current.assignment;
    SlotHeader& h = current.header;
    // Done before the switch because the macro case reads these header flags to choose the repeat
    // count. The flags therefore change even when the encoding below is refused.
    if (in.playback) {
        SetPlayback(h, *in.playback);
    }
    switch (a.Category()) {
        case kCategoryFireButton: {
            // Items 0, 1 and 2 are left, right and middle; an index outside that range, such as
            // -1, falls back to the left button.
            static constexpr uint8_t kButtons[3] = {kMouseLeft, kMouseRight, kMouseMiddle};
            const uint8_t bits = in.mouseButtonItem >= 0 && in.mouseButtonItem < 3
                                     ? kButtons[in.mouseButtonItem]
                                     : kMouseLeft;
            const uint8_t speed = CappedByte(in.speedText);
            // One click is four events: press, delay, release, delay. A speed of "20" puts 20 into
            // both delays.
            a.SetEvent(0, static_cast<MacroEvent>(kEventMouse | bits));
            a.SetEvent(1, MakeDelayEvent(speed));
            a.SetEvent(2, static_cast<MacroEvent>(kEventRelease | kEventMouse | bits));
            a.SetEvent(3, MakeDelayEvent(speed));
            a.SetEventCount(4);
            a.SetRepeatCount(CappedByte(in.timesText));
            return true;
        }
        case kCategoryKeyRepeat: {
            // Refused before any event is written, so the assignment keeps its earlier events.
            if (in.keyCode == 0) {
                return false;
            }
            const uint8_t speed = CappedByte(in.speedText);
            a.SetEvent(0, in.keyCode);
            a.SetEvent(1, MakeDelayEvent(speed));
            a.SetEvent(2, ReleaseOf(in.keyCode));
            a.SetEvent(3, MakeDelayEvent(speed));
            a.SetEventCount(4);
            a.SetRepeatCount(CappedByte(in.timesText));
            return true;
        }
        case kCategoryShortcut: {
            const bool on[4] = {in.ctrl, in.shift, in.alt, in.win};
            static constexpr MacroEvent kWords[4] = {kModifierCtrl, kModifierShift, kModifierAlt,
                                                     kModifierWin};
            static constexpr size_t kHeaderBytes[4] = {SlotHeader::kModCtrl, SlotHeader::kModShift,
                                                       SlotHeader::kModAlt, SlotHeader::kModWin};
            bool anyModifier = false;
            for (size_t i = 0; i < 4; ++i) {
                const bool set = on[i] && !in.noModifier;
                // Each modifier has a fixed place, so an unset one is written as 0 and not left
                // out: Ctrl and Alt with a key give Ctrl, 0, Alt, 0, key.
                a.SetEvent(i, set ? kWords[i] : 0);
                anyModifier = anyModifier || set;
                // Under noModifier the header bytes keep the earlier choice, although the events
                // carry no modifier.
                if (!in.noModifier) {
                    h.At(kHeaderBytes[i]) = on[i] ? 1 : 0;
                }
            }
            a.SetEvent(4, in.keyCode);
            a.SetEventCount(5);
            a.SetRepeatCount(0);
            // Either a key or a modifier alone is enough; only an entirely empty shortcut is
            // refused.
            return in.keyCode != 0 || anyModifier;
        }
        case kCategoryMacro: {
            // The rows must fit into one assignment and the selection must be one of the stored
            // macros; otherwise the slot's events stay as they were.
            bool valid = in.rows.size() <= ButtonAssignment::kMaxEvents && list_.selected >= 0 &&
                         list_.selected < image_.count;
            if (valid) {
                for (size_t i = 0; i < in.rows.size(); ++i) {
                    a.SetEvent(i, in.rows[i]);
                }
                a.SetEventCount(static_cast<uint8_t>(in.rows.size()));
                // Cleared first and set again only for the until-press mode, so the flag does not
                // outlive a change to another mode.
                a.SetKind(a.Kind() & ~kKindRepeatUntilPress);
                // A text that is not a number counts as 1 here, not as 0 as in CappedByte.
                const long loop = EditNumber(in.timesText).value_or(1);
                h.At(SlotHeader::kLoopTimes) = static_cast<uint8_t>(loop & 0xFF);
                if (h.At(SlotHeader::kRepeatTimes) != 0) {
                    a.SetRepeatCount(h.LoopTimes());
                } else if (h.At(SlotHeader::kRepeatUntilPress) != 0) {
                    a.SetKind(a.Kind() | kKindRepeatUntilPress);
                } else {
                    a.SetRepeatCount(0);
                }
                Commit(list_.selected);
            }
            // Runs even when the current macro was refused: the store is still named and saved,
            // and the caller learns of the refusal from the result.
            if (final && in.managerMode) {
                AssignDefaultNames(true);
                Save();
            }
            return valid;
        }
        default:
            return true;
    }
}

}  // namespace zk
