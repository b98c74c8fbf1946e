// The button-assignment menu as data: every item with its parent, caption TextId, preset row,
// visibility rule and what choosing it does.
//
// The tree lives in the device layer, not in app/, because the profile model's repair of records
// read from the mouse (`RepairAssignment`) searches it in menu order, and a layer reaches only
// down. The popup menu of the main window builds its widgets from this table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "device/assignment_slot.h"

namespace zk {

enum class MenuVisibility : uint8_t {
    kAlways,
    kHidden,           // present but never shown in this program
    kWithGroup,        // shown with its (possibly hidden) parent group
    kFunctionGroups,   // device: HasFunctionGroups
    kDpiGroup,         // device: HasFunctionGroups and ShowsDpiGroup
    kReportRateGroup,  // device: HasFunctionGroups and ShowsReportRateGroup
    kShiftItem,        // device: HasFunctionGroups and ShowsShiftItem
};

enum class MenuAction : uint8_t {
    kSubmenu,
    kCopyPreset,    // copy the preset into the button's assignment
    kMacroDialog,   // open the macro dialog in `dialogMode` with `skinFile`
    kLaunchEditor,  // launch-program editor
    kStringEditor,  // send-string editor
};

struct AssignmentMenuItem {
    const char* name;  // the item's name ("MacroManagement", "Copy" ...)
    int parent;        // index of the parent group in the table, -1 for the menu itself
    int textId;        // caption
    int preset;        // the PresetAssignment row the item copies, -1 for a group
    MenuVisibility visibility;
    MenuAction action;
    int dialogMode;        // macro dialog mode, -1 when none
    const char* skinFile;  // skin page of the editor or dialog, nullptr when none
};

// The items in display order (a group is followed by its items).
std::span<const AssignmentMenuItem> AssignmentMenuItems();

// Index of the item with that name, -1 when there is none.
int FindAssignmentMenuItem(const char* name);

// What the current device offers; decides the "device" rows.
struct MenuDeviceTraits {
    bool hasFunctionGroups = true;
    bool showsDpiGroup = false;
    bool showsReportRateGroup = false;
    bool showsShiftItem = false;
};

// Whether an item is shown (for items inside a group: whether the group allows it and the item
// itself is not hidden).
bool IsAssignmentMenuItemVisible(int index, const MenuDeviceTraits& traits);

// The preset search: walks the menu depth first in menu order (a group's items before the group)
// and returns the first preset row whose category (bits 0-6 of kind) equals the record's and that
// either is a macro or has the same repeat count, event count and used events. Hidden items take
// part. Nothing when no item matches.
std::optional<int> FindPresetForRecord(const ButtonAssignment& record);

}  // namespace zk
