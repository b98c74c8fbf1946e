// What a device page asks of the windows around it: the assignment menu of a button, the notice
// that a button must keep "Click", the caption of an assignment, and the font of the window.
// Empty hooks do nothing (the caption hook falls back to the function's own text).
#pragma once

#include <QString>
#include <functional>

namespace zk {

struct AssignmentSlot;
class SkinPage;
class SkinControl;

struct DevicePageHooks {
    // Opens the assignment menu of `button` (0..15) at its control. Returns true when the
    // assignment changed (the page then refreshes that button's caption).
    std::function<bool(int button, SkinPage& page, SkinControl& control)> assignButton;
    // Shows the notice of a refused reassignment (the hint box with the given TextId).
    std::function<void(int textId)> showRefusal;
    // The caption of a fire-button (mode 1), shortcut (0), keyboard-repeat (2) or macro (5)
    // assignment; empty: the page uses the macro's name or the function's text.
    std::function<QString(const AssignmentSlot& slot, int mode)> describeAssignment;
};

}  // namespace zk
