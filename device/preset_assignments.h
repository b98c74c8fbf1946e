// The 65 ready-made button assignments that the button-assignment menu offers, and the factory
// assignment of each button.
#pragma once

#include <array>
#include <cstdint>

#include "device/assignment_slot.h"

namespace zk {

inline constexpr int kPresetCount = 65;

// Preset rows that other code refers to by number.
inline constexpr int kPresetMacro = 0;
inline constexpr int kPresetKeyboardRepeat = 1;
inline constexpr int kPresetMouseRepeat = 2;
inline constexpr int kPresetHotKey = 3;
inline constexpr int kPresetClick = 4;
inline constexpr int kPresetButtonOff = 57;
inline constexpr int kPresetAssignLaunch = 63;
inline constexpr int kPresetAssignString = 64;

// Function codes that the program looks for (also TextIds of their captions).
inline constexpr uint8_t kFunctionMacro = 7;
inline constexpr uint8_t kFunctionClick = 13;
inline constexpr uint8_t kFunctionKeyboardRepeat = 0x11;
inline constexpr uint8_t kFunctionFireButton = 0x12;
inline constexpr uint8_t kFunctionShortcut = 0x13;

// Preset row 0..64 (row 0 for a number outside that range).
const ButtonAssignment& PresetAssignment(int row);

// The preset row of each button's factory assignment (buttons 0..15).
int FactoryPresetOfButton(int button);

}  // namespace zk
