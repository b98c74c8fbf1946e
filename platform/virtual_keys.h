// Windows virtual-key codes of the keys that the key capture reports and IsKeyDown asks about,
// and their relation to PC set-1 scan codes on a US layout (letters and digits follow the layout
// where the platform knows it).
#pragma once

#include <optional>

namespace zk {

inline constexpr int kVkLButton = 0x01;
inline constexpr int kVkRButton = 0x02;
inline constexpr int kVkMButton = 0x04;
inline constexpr int kVkXButton1 = 0x05;
inline constexpr int kVkXButton2 = 0x06;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;
inline constexpr int kVkLShift = 0xA0;
inline constexpr int kVkRShift = 0xA1;
inline constexpr int kVkLControl = 0xA2;
inline constexpr int kVkRControl = 0xA3;
inline constexpr int kVkLMenu = 0xA4;
inline constexpr int kVkRMenu = 0xA5;

struct ScanKey {
    int scanCode = 0;
    bool extended = false;
    bool operator==(const ScanKey&) const = default;
};

// The virtual key of a scan code on a US layout; 0 when none.
int VirtualKeyOfScanCode(int scanCode, bool extended);

// The scan code of a virtual key on a US layout (the left key for the generic shift, control and
// alt keys); empty when the key has no scan code (mouse buttons, unknown codes).
std::optional<ScanKey> ScanCodeOfVirtualKeyUs(int virtualKey);

}  // namespace zk
