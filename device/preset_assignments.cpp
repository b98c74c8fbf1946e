#include "device/preset_assignments.h"

#include <initializer_list>

namespace zk {

namespace {

// One row before expansion. It holds no event count: BuildPresets takes that from the length of
// `events`, so the two cannot disagree.
struct PresetRow {
    uint8_t functionCode;
    uint8_t category;
    uint8_t repeatCount;
    // The words behind this list live as long as the table, because each row is brace-initialised
    // directly inside the namespace-scope array.
    std::initializer_list<MacroEvent> events;
};

// The dialog kinds (rows 0-3) carry a 10 ms delay word in their first event slot although their
// event count is 0; the dialogs replace it.
constexpr MacroEvent kDialogFiller = 0xC00A;

// One row too many would not compile, but a missing row would silently leave a zeroed entry at the
// end. Function codes are decimal here while the header gives some in hexadecimal: the 17 of row 1
// is kFunctionKeyboardRepeat (0x11). They do not follow the row order: row 36 has 48, row 37 has
// 78.
const PresetRow kRows[kPresetCount] = {
    {7, 8, 1, {}},                                                 // 0 macro
    {17, 4, 0, {}},                                                // 1 keyboard keys
    {18, 2, 0, {}},                                                // 2 mouse click
    {19, 3, 0, {}},                                                // 3 combo key
    {13, 0, 0, {0x2001}},                                          // 4 click
    {14, 0, 0, {0x2002}},                                          // 5 menu
    {15, 0, 0, {0x2004}},                                          // 6 wheel click
    {20, 0, 0, {0x2008}},                                          // 7 backward
    {21, 0, 0, {0x2010}},                                          // 8 forward
    {16, 0, 2, {0x2001, 0xC014, 0x6001, 0xC014}},                  // 9 double-click
    {57, 0, 0, {0x2080}},                                          // 10 tilt left
    {58, 0, 0, {0x2040}},                                          // 11 tilt right
    {61, 0, 0, {0x2001, 0x6001}},                                  // 12 fire button
    {59, 0, 1, {0x2100}},                                          // 13 scroll up
    {60, 0, 1, {0x2F00}},                                          // 14 scroll down
    {22, 5, 0, {0x1183}},                                          // 15 player
    {23, 5, 0, {0x10B6}},                                          // 16
    {24, 5, 0, {0x10B5}},                                          // 17
    {25, 5, 0, {0x10CD}},                                          // 18
    {26, 5, 0, {0x10B7}},                                          // 19
    {27, 5, 0, {0x10E2}},                                          // 20
    {28, 5, 0, {0x10E9}},                                          // 21
    {29, 5, 0, {0x10EA}},                                          // 22
    {36, 6, 0, {0x0100, 0x0006}},                                  // 23 copy
    {37, 6, 0, {0x0100, 0x001B}},                                  // 24 cut
    {38, 6, 0, {0x0100, 0x0011}},                                  // 25 new
    {39, 6, 0, {0x0100, 0x0012}},                                  // 26 open
    {40, 6, 0, {0x0100, 0x0019}},                                  // 27 paste
    {41, 6, 0, {0x0100, 0x0013}},                                  // 28 print
    {42, 6, 0, {0x0100, 0x001C}},                                  // 29 redo
    {43, 6, 0, {0x0100, 0x0016}},                                  // 30 save
    {44, 6, 0, {0x0100, 0x0004}},                                  // 31 select all
    {45, 6, 0, {0x0100, 0x001D}},                                  // 32 undo
    {49, 7, 0, {0x0100, 0x0009}},                                  // 33 find
    {46, 7, 0, {0x1194}},                                          // 34
    {47, 7, 0, {0x1223}},                                          // 35
    {48, 7, 1, {0x0400, 0x003D, 0xC00A, 0x403D, 0x4400}},          // 36 close
    {78, 7, 0, {0x0400, 0xC014, 0x002B, 0xC014, 0x402B, 0xC12C}},  // 37 switch
    {50, 7, 1, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x001B, 0xC00A, 0x401B}},  // 38
    {51, 7, 1, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x0011, 0xC00A, 0x4011}},  // 39
    {52, 7, 0, {0x0800, 0x0007}},  // 40 desktop
    {53, 7, 0, {0x0800, 0x0015}},  // 41 run
    {63, 7, 0, {0x1192}},          // 42
    {64, 7, 0, {0x118A}},          // 43
    {65, 7, 0, {0x122A}},          // 44
    {66, 7, 0, {0x1225}},          // 45
    {67, 7, 0, {0x1224}},          // 46
    {68, 7, 0, {0x1226}},          // 47
    {69, 7, 0, {0x1227}},          // 48
    {70, 7, 0, {0x1221}},          // 49
    {30, 9, 1, {0x3004}},          // 50 DPI cycle
    {31, 9, 1, {0x3005}},          // 51
    {32, 9, 1, {0x3006}},          // 52
    {33, 9, 1, {0x3001}},          // 53 report rate
    {34, 9, 1, {0x3002}},          // 54
    {35, 9, 1, {0x3003}},          // 55
    {56, 9, 1, {0x3007}},          // 56 shift
    {77, 7, 1, {}},                // 57 button off
    {62, 7, 0, {0x0800}},          // 58 Windows key
    {71, 9, 1, {0x30F0}},          // 59
    {73, 9, 1, {0x30F1}},          // 60
    {74, 9, 1, {0x30F2}},          // 61
    {75, 9, 1, {0x30F3}},          // 62
    {76, 9, 1, {0x3080}},          // 63 launch
    {101, 9, 1, {0x30C0}},         // 64 string
};

std::array<ButtonAssignment, kPresetCount> BuildPresets() {
    std::array<ButtonAssignment, kPresetCount> presets{};
    for (int i = 0; i < kPresetCount; ++i) {
        const PresetRow& row = kRows[i];
        ButtonAssignment& a = presets[i];
        a.SetKind(row.category);
        a.SetFunctionCode(row.functionCode);
        a.SetRepeatCount(row.repeatCount);
        a.SetEventCount(static_cast<uint8_t>(row.events.size()));
        size_t e = 0;
        for (MacroEvent word : row.events) {
            a.SetEvent(e++, word);
        }
        if (i <= kPresetHotKey) {
            a.SetEvent(0, kDialogFiller);
        }
    }
    return presets;
}

// Positions in kRows, not function codes: button 2 gets row 6, the wheel click.
constexpr int kFactoryPresets[8] = {4, 5, 6, 7, 8, 10, 11, 37};

}  // namespace

// The reference points into the shared array, so a caller that wants to edit an assignment needs
// its own copy.
const ButtonAssignment& PresetAssignment(int row) {
    // Initialised once, on the first call; the language makes this thread-safe.
    static const std::array<ButtonAssignment, kPresetCount> presets = BuildPresets();
    if (row < 0 || row >= kPresetCount) {
        row = 0;
    }
    return presets[static_cast<size_t>(row)];
}

int FactoryPresetOfButton(int button) {
    // Buttons 8 to 15 repeat buttons 0 to 7: 13 becomes 5 and gives row 10. The + 8 and the second
    // % are for negative numbers, because % keeps the sign of its left operand: -1 stays -1, then
    // becomes 7 and gives row 37.
    return kFactoryPresets[((button % 8) + 8) % 8];
}

}  // namespace zk
