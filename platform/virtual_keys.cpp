/*
 * Translates between keyboard scan codes and Windows virtual keys by the US layout, using one
 * constant table for both directions. A scan code with its extended flag has at most one row, but
 * some virtual keys have several, so the way back depends on the order of the rows. Both functions
 * search the table from the top and keep no state.
 */
#include "platform/virtual_keys.h"

namespace zk {
namespace {

// One key of the table. The scan code and the extended flag identify it together, so neither is
// enough alone: 0x1C is the main Enter key without the flag and the keypad's Enter with it.
struct VkRow {
    int scanCode;
    bool extended;
    // Letters and digits are written as characters because their virtual key codes equal the ASCII
    // codes of the capital letter or digit.
    int virtualKey;
};

// Plain keys, by US position.
constexpr VkRow kRows[] = {
    {0x01, false, 0x1B},  // Esc
    {0x02, false, '1'},
    {0x03, false, '2'},
    {0x04, false, '3'},
    {0x05, false, '4'},
    {0x06, false, '5'},
    {0x07, false, '6'},
    {0x08, false, '7'},
    {0x09, false, '8'},
    {0x0A, false, '9'},
    {0x0B, false, '0'},
    {0x0C, false, 0xBD},  // OEM minus
    {0x0D, false, 0xBB},  // OEM plus
    {0x0E, false, 0x08},  // Backspace
    {0x0F, false, 0x09},  // Tab
    {0x10, false, 'Q'},
    {0x11, false, 'W'},
    {0x12, false, 'E'},
    {0x13, false, 'R'},
    {0x14, false, 'T'},
    {0x15, false, 'Y'},
    {0x16, false, 'U'},
    {0x17, false, 'I'},
    {0x18, false, 'O'},
    {0x19, false, 'P'},
    {0x1A, false, 0xDB},  // [
    {0x1B, false, 0xDD},  // ]
    {0x1C, false, 0x0D},  // Enter
    {0x1D, false, kVkLControl},
    {0x1E, false, 'A'},
    {0x1F, false, 'S'},
    {0x20, false, 'D'},
    {0x21, false, 'F'},
    {0x22, false, 'G'},
    {0x23, false, 'H'},
    {0x24, false, 'J'},
    {0x25, false, 'K'},
    {0x26, false, 'L'},
    {0x27, false, 0xBA},  // ;
    {0x28, false, 0xDE},  // '
    {0x29, false, 0xC0},  // `
    {0x2A, false, kVkLShift},
    {0x2B, false, 0xDC},  // backslash
    {0x2C, false, 'Z'},
    {0x2D, false, 'X'},
    {0x2E, false, 'C'},
    {0x2F, false, 'V'},
    {0x30, false, 'B'},
    {0x31, false, 'N'},
    {0x32, false, 'M'},
    {0x33, false, 0xBC},  // ,
    {0x34, false, 0xBE},  // .
    {0x35, false, 0xBF},  // /
    {0x36, false, kVkRShift},
    {0x37, false, 0x6A},  // keypad *
    {0x38, false, kVkLMenu},
    {0x39, false, 0x20},  // space
    {0x3A, false, 0x14},  // caps lock
    {0x3B, false, 0x70},
    {0x3C, false, 0x71},
    {0x3D, false, 0x72},
    {0x3E, false, 0x73},
    {0x3F, false, 0x74},
    {0x40, false, 0x75},
    {0x41, false, 0x76},
    {0x42, false, 0x77},
    {0x43, false, 0x78},
    {0x44, false, 0x79},  // F1..F10
    {0x45, false, 0x13},  // Pause
    {0x46, false, 0x91},  // Scroll lock
    {0x47, false, 0x67},
    {0x48, false, 0x68},
    {0x49, false, 0x69},  // keypad 7 8 9
    {0x4A, false, 0x6D},  // keypad -
    {0x4B, false, 0x64},
    {0x4C, false, 0x65},
    {0x4D, false, 0x66},  // keypad 4 5 6
    {0x4E, false, 0x6B},  // keypad +
    {0x4F, false, 0x61},
    {0x50, false, 0x62},
    {0x51, false, 0x63},  // keypad 1 2 3
    {0x52, false, 0x60},  // keypad 0
    {0x53, false, 0x6E},  // keypad .
    {0x56, false, 0xE2},  // OEM 102
    {0x57, false, 0x7A},
    {0x58, false, 0x7B},  // F11 F12
    {0x64, false, 0x7C},
    {0x65, false, 0x7D},
    {0x66, false, 0x7E},
    {0x67, false, 0x7F},
    {0x68, false, 0x80},
    {0x69, false, 0x81},
    {0x6A, false, 0x82},
    {0x6B, false, 0x83},
    {0x6C, false, 0x84},
    {0x6D, false, 0x85},
    {0x6E, false, 0x86},
    {0x76, false, 0x87},  // F13..F24
    {0x70, false, 0x15},  // Kana
    {0x73, false, 0xC1},  // ABNT C1 / Ro
    {0x79, false, 0x1C},  // Convert
    {0x7B, false, 0x1D},  // NonConvert
    {0x7D, false, 0xDC},  // Yen
    // Extended keys.
    {0x1C, true, 0x0D},  // keypad Enter
    {0x1D, true, kVkRControl},
    {0x35, true, 0x6F},  // keypad /
    {0x37, true, 0x2C},  // Print screen
    {0x38, true, kVkRMenu},
    {0x45, true, 0x90},  // Num lock
    {0x47, true, 0x24},
    {0x48, true, 0x26},
    {0x49, true, 0x21},
    {0x4B, true, 0x25},
    {0x4D, true, 0x27},
    {0x4F, true, 0x23},
    {0x50, true, 0x28},
    {0x51, true, 0x22},
    {0x52, true, 0x2D},
    {0x53, true, 0x2E},  // Home Up PgUp Left Right End Down PgDn Ins Del
    {0x5B, true, 0x5B},
    {0x5C, true, 0x5C},
    {0x5D, true, 0x5D},  // Windows keys, menu
    {0x5F, true, 0x5F},  // sleep
    {0x71, true, 0x19},  // Hanja
    {0x72, true, 0x15},  // Hangul
    {0x10, true, 0xB1},
    {0x19, true, 0xB0},
    {0x20, true, 0xAD},
    {0x21, true, 0xB7},
    {0x22, true, 0xB3},
    {0x24, true, 0xB2},
    {0x2E, true, 0xAE},
    {0x30, true, 0xAF},
    {0x32, true, 0xAC},
    {0x65, true, 0xAA},
    {0x66, true, 0xAB},
    {0x67, true, 0xA8},
    {0x68, true, 0xA9},
    {0x69, true, 0xA7},
    {0x6A, true, 0xA6},
    {0x6B, true, 0xB6},
    {0x6C, true, 0xB4},
    {0x6D, true, 0xB5},  // media and browser keys
};

}  // namespace

// Tells left and right modifiers apart through the table: 0x1D gives kVkLControl when plain and
// kVkRControl when extended. The general codes kVkShift, kVkControl and kVkMenu have no rows, so
// they do not come from here.
int VirtualKeyOfScanCode(int scanCode, bool extended) {
    for (const VkRow& row : kRows) {
        if (row.scanCode == scanCode && row.extended == extended)
            return row.virtualKey;
    }
    // No row has the virtual key 0, so 0 clearly means an unknown key, for example the plain scan
    // code 0x54.
    return 0;
}

std::optional<ScanKey> ScanCodeOfVirtualKeyUs(int virtualKey) {
    // The table has rows only for the sided modifiers, so without this switch the general codes
    // would find nothing. They stand for the left-hand key, such as 0x2A for Shift.
    switch (virtualKey) {
        case kVkShift:
            return ScanKey{0x2A, false};
        case kVkControl:
            return ScanKey{0x1D, false};
        case kVkMenu:
            return ScanKey{0x38, false};
        default:
            break;
    }
    // The first row wins where a virtual key occurs twice, so the order of kRows matters. 0x0D
    // gives the main Enter key (0x1C, plain) and not the keypad's, 0xDC gives 0x2B and not the Yen
    // key 0x7D, and 0x15 gives 0x70 and not the extended 0x72. A row moved above its twin would
    // change the key returned.
    for (const VkRow& row : kRows) {
        if (row.virtualKey == virtualKey)
            return ScanKey{row.scanCode, row.extended};
    }
    // Reached for codes that have no scan code here, such as the mouse button code 0x01, and also
    // for 0, the "unknown" result of VirtualKeyOfScanCode.
    return std::nullopt;
}

}  // namespace zk
