// The text by which the device page names a fire-button, shortcut, keyboard-repeat or macro
// assignment, in the current language.
#pragma once

#include <string>

#include "device/assignment_slot.h"

namespace zk {

// The dialog modes of the macro window.
enum class SetupMode : int {
    kShortcut = 0,
    kFireButton = 1,
    kKeyRepeat = 2,
    kManager = 3,
    kEmbeddedManager = 4,
    kSelect = 5,
};

// Mode 3 and 5: the slot's name; mode 1: "LB Click", "RB Click" or "MB Click" by the first
// event's button; mode 2: the key's name; mode 0: the switched-on modifiers ("Ctrl", "Shift",
// "Alt", "Win"; none when "None" is on) followed by the key's name, joined by "+". UTF-8.
std::string DescribeAssignment(SetupMode mode, const AssignmentSlot& slot);

// The chooser item of a fire button (0 left, 1 right, 2 middle) as the dialog shows it: right
// when event 0 has the right bit, middle when it has the middle bit, else left.
int FireButtonItemOf(const ButtonAssignment& assignment);

}  // namespace zk
