// Choosing a function for one of the mouse's buttons: the assignment menu popped up under the
// button's control on the device page, and what choosing one of its items does to the button's
// slot (copy the item's preset, or open the macro window first).
#pragma once

#include <QPoint>
#include <functional>
#include <memory>
#include <string>

#include "device/assignment_menu.h"
#include "device/assignment_slot.h"
#include "macro/assignment_text.h"

class QAction;
class QMenu;
class QWidget;

namespace zk {

class SkinPage;
class SkinControl;

// Runs the macro window modally on a working slot; 1 means confirmed (the slot holds the result).
using MacroDialogRunner =
    std::function<int(const std::string& skinFile, SetupMode mode, AssignmentSlot& slot)>;

// Applies the menu item `item` (an index into AssignmentMenuItems) to a button's slot (null when
// the button has none). True when the slot changed. Items that copy a preset replace only the
// assignment, never the slot's header; the macro window's items start from the button's own
// assignment when it has the item's function, else from the item's preset, and change the slot
// only when the window is confirmed. The launch and send-string items belong to the editor window
// and change nothing here.
bool ApplyAssignmentChoice(int item, AssignmentSlot* slot, const MacroDialogRunner& runner);

class AssignmentMenuPopup {
  public:
    explicit AssignmentMenuPopup(MacroDialogRunner runner);
    ~AssignmentMenuPopup();

    // The menu tree for a device, captions in the current language; each leaf action's data is
    // its item index.
    std::unique_ptr<QMenu> BuildMenu(const MenuDeviceTraits& traits, QWidget* parent) const;

    // The device page's click on button `button`'s control: when the button may not change (it
    // holds the last "Click" among buttons 1-8) the message box says so and nothing opens;
    // otherwise the menu drops down below the control and the chosen item is applied to `slot`.
    // True when the slot changed (the page then shows the button's new caption).
    bool OpenForButton(int button, AssignmentSlot* slot, bool mayReassign,
                       const MenuDeviceTraits& traits, SkinPage& page, SkinControl& control);

    // Replaces the popup (tests choose an item instead of the user).
    void SetChooser(std::function<QAction*(QMenu* menu, const QPoint& at)> chooser) {
        chooser_ = std::move(chooser);
    }
    // The editor of the "Launch Program" and "Assign a string" items: given the item, the button
    // and its slot, true when the button changed. Without it those items change nothing.
    using TextEditor = std::function<bool(int item, int button, AssignmentSlot* slot)>;
    void SetTextEditor(TextEditor editor) { textEditor_ = std::move(editor); }
    // The button the menu was last opened for (-1 before the first).
    int Button() const { return button_; }

  private:
    MacroDialogRunner runner_;
    std::function<QAction*(QMenu*, const QPoint&)> chooser_;
    TextEditor textEditor_;
    int button_ = -1;
};

}  // namespace zk
