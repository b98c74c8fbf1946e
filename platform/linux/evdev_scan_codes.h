// The PC set-1 scan code (with the E0 prefix as the extended flag) of each Linux input key code,
// and back. X servers with the evdev key codes number a key as its Linux code + 8.
#pragma once

#include <optional>

namespace zk {

struct Set1Key {
    int scanCode = 0;
    bool extended = false;
    // Media and browser keys: the desktop reports them as extended and injected keys.
    bool media = false;
    bool operator==(const Set1Key&) const = default;
};

// Linux key code (KEY_*) to set-1; empty for keys without a scan code.
std::optional<Set1Key> Set1OfLinuxKey(int linuxKey);

// Set-1 scan code and extended flag to the Linux key code; empty when no key has it. The Korean
// keys answer to both their row (0x71, 0x72) and their recorded form (0xF1, 0xF2).
std::optional<int> LinuxKeyOfSet1(int scanCode, bool extended);

inline constexpr int kEvdevKeycodeOffset = 8;

}  // namespace zk
