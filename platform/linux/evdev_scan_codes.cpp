#include "platform/linux/evdev_scan_codes.h"

namespace zk {
namespace {

struct Row {
    int linuxKey;
    int scanCode;
    bool extended;
    bool media;
};

// Linux codes 1..88 are the set-1 codes themselves, except Num Lock, which a PC keyboard sends
// with the E0 prefix as far as the hook is concerned (plain 0x45 is Pause).
constexpr Row kRows[] = {
    {69, 0x45, true, false},    // Num lock
    {85, 0x29, false, false},   // Zenkaku/Hankaku
    {89, 0x73, false, false},   // Ro
    {93, 0x70, false, false},   // Katakana/Hiragana (the kana key of a Japanese keyboard)
    {90, 0x70, false, false},   // Katakana
    {91, 0x70, false, false},   // Hiragana
    {92, 0x79, false, false},   // Henkan (convert)
    {94, 0x7B, false, false},   // Muhenkan (non-convert)
    {96, 0x1C, true, false},    // keypad Enter
    {97, 0x1D, true, false},    // right Ctrl
    {98, 0x35, true, false},    // keypad /
    {99, 0x37, true, false},    // Print screen / SysRq
    {100, 0x38, true, false},   // right Alt
    {102, 0x47, true, false},   // Home
    {103, 0x48, true, false},   // Up
    {104, 0x49, true, false},   // Page up
    {105, 0x4B, true, false},   // Left
    {106, 0x4D, true, false},   // Right
    {107, 0x4F, true, false},   // End
    {108, 0x50, true, false},   // Down
    {109, 0x51, true, false},   // Page down
    {110, 0x52, true, false},   // Insert
    {111, 0x53, true, false},   // Delete
    {113, 0x20, true, true},    // Mute
    {114, 0x2E, true, true},    // Volume down
    {115, 0x30, true, true},    // Volume up
    {116, 0x5E, true, false},   // Power
    {117, 0x59, false, false},  // keypad =
    {119, 0x45, false, false},  // Pause
    {121, 0x7E, false, false},  // keypad , (Brazilian)
    {122, 0xF2, true, false},   // Hangul
    {123, 0xF1, true, false},   // Hanja
    {124, 0x7D, false, false},  // Yen
    {125, 0x5B, true, false},   // left Windows key
    {126, 0x5C, true, false},   // right Windows key
    {127, 0x5D, true, false},   // Menu
    {128, 0x68, true, true},    // browser stop
    {140, 0x21, true, true},    // Calculator
    {142, 0x5F, true, false},   // Sleep
    {155, 0x6C, true, true},    // Mail
    {156, 0x66, true, true},    // browser favourites
    {157, 0x6B, true, true},    // My computer
    {158, 0x6A, true, true},    // browser back
    {159, 0x69, true, true},    // browser forward
    {163, 0x19, true, true},    // next track
    {164, 0x22, true, true},    // play/pause
    {165, 0x10, true, true},    // previous track
    {166, 0x24, true, true},    // stop
    {172, 0x32, true, true},    // browser home
    {173, 0x67, true, true},    // browser refresh
    {183, 0x64, false, false},  // F13
    {184, 0x65, false, false},  // F14
    {185, 0x66, false, false},  // F15
    {186, 0x67, false, false},  // F16
    {187, 0x68, false, false},  // F17
    {188, 0x69, false, false},  // F18
    {189, 0x6A, false, false},  // F19
    {190, 0x6B, false, false},  // F20
    {191, 0x6C, false, false},  // F21
    {192, 0x6D, false, false},  // F22
    {193, 0x6E, false, false},  // F23
    {194, 0x76, false, false},  // F24
    {217, 0x65, true, true},    // browser search
    {226, 0x6D, true, true},    // media select
};

}  // namespace

std::optional<Set1Key> Set1OfLinuxKey(int linuxKey) {
    for (const Row& row : kRows) {
        if (row.linuxKey == linuxKey)
            return Set1Key{row.scanCode, row.extended, row.media};
    }
    if (linuxKey >= 1 && linuxKey <= 88)
        return Set1Key{linuxKey, false, false};
    return std::nullopt;
}

std::optional<int> LinuxKeyOfSet1(int scanCode, bool extended) {
    if (extended && (scanCode == 0x71 || scanCode == 0x72))
        scanCode |= 0x80;
    if (!extended && scanCode >= 1 && scanCode <= 88 &&
        Set1OfLinuxKey(scanCode) == Set1Key{scanCode, false, false}) {
        return scanCode;
    }
    for (const Row& row : kRows) {
        if (row.scanCode == scanCode && row.extended == extended)
            return row.linuxKey;
    }
    return std::nullopt;
}

}  // namespace zk
