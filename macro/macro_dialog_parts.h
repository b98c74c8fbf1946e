// What the files of the macro window share: the text lookups, the colours of its captions and
// buttons, the modifier keys and the captions of the insert modes.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/assignment_slot.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk::macro_window {

inline QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}
inline QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline constexpr uint32_t kCaptionColor = 0xE6E6E6;
inline constexpr uint32_t kButtonNormal = 0xFFFFFF;
inline constexpr uint32_t kButtonOver = 0xFFE0A0;
inline constexpr uint32_t kButtonDown = 0xC0C0C0;

// The modifier keys of the shortcut and repeat modes: their controls and their header bytes.
struct ModifierControl {
    std::string_view name;
    std::size_t offset;
};
inline constexpr ModifierControl kModifiers[] = {
    {"Ctrl", SlotHeader::kModCtrl},
    {"Shift", SlotHeader::kModShift},
    {"Alt", SlotHeader::kModAlt},
    {"Win+", SlotHeader::kModWin},
};

// Captions of the insert modes, in the order of InsertMode.
inline constexpr int kInsertModeTexts[] = {kTextStartRecordBefore, kTextStartRecordAfter,
                                           kTextInsertDelayBefore, kTextInsertDelayAfter};

}  // namespace zk::macro_window
