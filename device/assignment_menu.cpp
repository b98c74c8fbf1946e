#include "device/assignment_menu.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "device/preset_assignments.h"
#include "qorlib/text_ids.h"

namespace zk {

namespace {

using V = MenuVisibility;
using A = MenuAction;

// Group indexes in kItems (checked by FindAssignmentMenuItem in the tests).
constexpr int kMacroGroup = 0;
// Rows 6 to 13 name this row as their parent. Inserting or removing a row above it shifts the
// index, and the constant must move too, or those items would hang under the wrong row.
constexpr int kMultiMedia = 5;
constexpr int kProfileGroup = 14;
constexpr int kDpiGroup = 18;
constexpr int kReportRateGroup = 22;
// Its items run from row 27 to row 42, right up to the next group at 43.
constexpr int kWindowGroup = 26;
constexpr int kEditorGroup = 43;

const AssignmentMenuItem kItems[] = {
    {"Macro", -1, kTextAssignMarco, -1, V::kHidden, A::kSubmenu, -1, nullptr},  // 0
    {"MacroSelect", kMacroGroup, kTextAssignMarco55, 0, V::kWithGroup, A::kMacroDialog, 5,
     "skin_select_macro.ini"},
    {"MacroManagement", -1, kTextMacroManager, 0, V::kAlways, A::kMacroDialog, 3,
     "skin_macro_manager.ini"},
    {"AssignLaunch", -1, kTextLaunchProgram, 63, V::kHidden, A::kLaunchEditor, -1,
     "skin_lanuch_program.ini"},
    {"AssignString", -1, kTextAssignAString, 64, V::kHidden, A::kStringEditor, -1,
     "skin_send_string.ini"},
    {"MultiMedia", -1, kTextMultimedia, -1, V::kAlways, A::kSubmenu, -1, nullptr},  // 5
    {"MediaCenter", kMultiMedia, kTextOpenPlayer, 15, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"PreviousTrack", kMultiMedia, kTextPreTrack, 16, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"NextTrack", kMultiMedia, kTextNextTrack, 17, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"PlayPause", kMultiMedia, kTextPlayPause, 18, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Stop", kMultiMedia, kTextStop, 19, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Mute", kMultiMedia, kTextMute, 20, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"VolInc", kMultiMedia, kTextVolumeUp, 21, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"VolDec", kMultiMedia, kTextVolumeDown, 22, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Profile", -1, kTextProfile, -1, V::kHidden, A::kSubmenu, -1, nullptr},  // 14
    {"ProfileCycle", kProfileGroup, kTextProfileCycle, 60, V::kWithGroup, A::kCopyPreset, -1,
     nullptr},
    {"ProfileUp", kProfileGroup, kTextProfileUp, 61, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"ProfileDown", kProfileGroup, kTextProfileDown, 62, V::kWithGroup, A::kCopyPreset, -1,
     nullptr},
    {"Dpi", -1, kTextDpiSwitch, -1, V::kDpiGroup, A::kSubmenu, -1, nullptr},  // 18
    {"DpiCycle", kDpiGroup, kTextDpiCycle, 50, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"DpiInc", kDpiGroup, kTextDpiUp, 51, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"DpiDec", kDpiGroup, kTextDpiDown, 52, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"ReportRate", -1, kTextReportRate, -1, V::kReportRateGroup, A::kSubmenu, -1, nullptr},  // 22
    {"ReportRateCycle", kReportRateGroup, kTextReportRateCycle, 53, V::kWithGroup, A::kCopyPreset,
     -1, nullptr},
    {"ReportRateInc", kReportRateGroup, kTextReportRate34, 54, V::kWithGroup, A::kCopyPreset, -1,
     nullptr},
    {"ReportRateDec", kReportRateGroup, kTextReportRate35, 55, V::kWithGroup, A::kCopyPreset, -1,
     nullptr},
    {"Window", -1, kTextWindows, -1, V::kAlways, A::kSubmenu, -1, nullptr},  // 26
    {"Calculator", kWindowGroup, kTextCalculator, 42, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Email", kWindowGroup, kTextEmail, 43, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Favorites", kWindowGroup, kTextWwwFavorites, 44, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebForward", kWindowGroup, kTextWwwForward, 45, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebBackward", kWindowGroup, kTextWwwBackward, 46, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebStop", kWindowGroup, kTextWwwStop, 47, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"MyComputer", kWindowGroup, kTextMyComputer, 34, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebRefresh", kWindowGroup, kTextWwwRefresh, 48, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"ACHome", kWindowGroup, kTextWwwHome, 35, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebSearch", kWindowGroup, kTextWwwSearch, 49, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Desktop", kWindowGroup, kTextShowDesktop, 40, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Execute", kWindowGroup, kTextRun, 41, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"CloseWindow", kWindowGroup, kTextCloseWindows, 36, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"Max", kWindowGroup, kTextMaximized, 38, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"Min", kWindowGroup, kTextMinimized, 39, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"SwitchWindow", kWindowGroup, kTextSwitchWindow, 37, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Editor", -1, kTextBasicCommands, -1, V::kAlways, A::kSubmenu, -1, nullptr},  // 43
    {"Cut", kEditorGroup, kTextCut, 24, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Copy", kEditorGroup, kTextCopy, 23, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Paste", kEditorGroup, kTextPaste, 27, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Cancel", kEditorGroup, kTextUndo, 32, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Repeat", kEditorGroup, kTextRedo, 29, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"SelectAll", kEditorGroup, kTextSelectAll, 31, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Search", kEditorGroup, kTextFind, 33, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"New", kEditorGroup, kTextNew, 25, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Save", kEditorGroup, kTextSave, 30, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Open", kEditorGroup, kTextOpen, 26, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Print", kEditorGroup, kTextPrint, 28, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"MouseBtnLeft", -1, kTextClick, 4, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtnRight", -1, kTextMenu, 5, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtnMid", -1, kTextWheelClick, 6, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtn4B", -1, kTextIeBackward, 7, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtn5F", -1, kTextIeForward, 8, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"TiltLeft", -1, kTextTiltWheelLeftClick, 10, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"TiltRight", -1, kTextTiltWheelRightClick, 11, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"MouseBtnLDBClick", -1, kTextDoubleClick, 9, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"FireButton", -1, kTextFireButton, 12, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtnRepeat", -1, kTextMouseClick, 2, V::kFunctionGroups, A::kMacroDialog, 1,
     "skin_fire_button.ini"},
    {"KeyboardRepeat", -1, kTextKeyboardKeys, 1, V::kAlways, A::kMacroDialog, 2,
     "skin_fire_keyboard.ini"},
    {"HotKey", -1, kTextComboKey, 3, V::kAlways, A::kMacroDialog, 0, "skin_shortcut.ini"},
    {"ScrollUp", -1, kTextScrollUp, 13, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"ScrollDown", -1, kTextScrollDown, 14, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"WindowsKey", -1, kTextWindowsKey, 58, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"Shift", -1, kTextShift, 56, V::kShiftItem, A::kCopyPreset, -1, nullptr},
    {"OpenDriver", -1, kTextOpenDriver, 59, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"KeyDisabled", -1, kTextButtonOff, 57, V::kAlways, A::kCopyPreset, -1, nullptr},
};

// Judges an item by its own rule and leaves the parent to the caller. That is why kWithGroup
// passes here just like kAlways: the hiding comes from the group's rule when the caller climbs to
// it.
bool OwnRuleAllows(MenuVisibility v, const MenuDeviceTraits& t) {
    switch (v) {
        case V::kAlways:
        case V::kWithGroup:
            return true;
        case V::kHidden:
            return false;
        case V::kFunctionGroups:
            return t.hasFunctionGroups;
        case V::kDpiGroup:
            return t.hasFunctionGroups && t.showsDpiGroup;
        case V::kReportRateGroup:
            return t.hasFunctionGroups && t.showsReportRateGroup;
        case V::kShiftItem:
            return t.hasFunctionGroups && t.showsShiftItem;
    }
    // Reached only by a value outside the enumerators; such an item stays hidden.
    return false;
}

bool PresetMatches(const ButtonAssignment& preset, const ButtonAssignment& record) {
    if ((preset.Kind() & 0x7F) != (record.Kind() & 0x7F)) {
        return false;
    }
    if ((preset.Kind() & 0x7F) == kCategoryMacro) {
        return true;
    }
    if (preset.RepeatCount() != record.RepeatCount() ||
        preset.EventCount() != record.EventCount()) {
        return false;
    }
    auto a = preset.UsedEventBytes();
    auto b = record.UsedEventBytes();
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

std::span<const AssignmentMenuItem> AssignmentMenuItems() {
    return kItems;
}

// Linear search with an exact, case-sensitive comparison. `name` must not be null, because strcmp
// reads it at once.
int FindAssignmentMenuItem(const char* name) {
    for (size_t i = 0; i < std::size(kItems); ++i) {
        if (std::strcmp(kItems[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An item is shown only if its own rule and those of all its ancestors allow it. DpiCycle (row 19)
// passes its own rule, then row 18 is checked and needs both hasFunctionGroups and showsDpiGroup.
// MacroSelect also passes its own rule but stays hidden because its group, row 0, is kHidden.
bool IsAssignmentMenuItemVisible(int index, const MenuDeviceTraits& traits) {
    // An index outside the table counts as hidden, so the -1 of a failed FindAssignmentMenuItem
    // can be passed straight in.
    if (index < 0 || index >= static_cast<int>(std::size(kItems))) {
        return false;
    }
    const AssignmentMenuItem& item = kItems[index];
    if (!OwnRuleAllows(item.visibility, traits)) {
        return false;
    }
    // The recursion ends because each parent chain in the table leads to -1; a row that became its
    // own ancestor would recurse forever.
    return item.parent < 0 || IsAssignmentMenuItemVisible(item.parent, traits);
}

// The result is a preset row, not a menu index: a match on the "Cut" item gives 24, although the
// item sits in row 44.
std::optional<int> FindPresetForRecord(const ButtonAssignment& record) {
    const int count = static_cast<int>(std::size(kItems));
    // Depth first: the children of `parent` in order, each group's items before the group itself.
    std::function<std::optional<int>(int)> walk = [&](int parent) -> std::optional<int> {
        for (int i = 0; i < count; ++i) {
            if (kItems[i].parent != parent) {
                continue;
            }
            // Every row is searched for children, even a plain item, for which the inner scan
            // finds none and returns nothing. A match inside a group ends the whole search at
            // once.
            if (auto inside = walk(i)) {
                return inside;
            }
            // Group rows carry -1 and must be skipped before the preset is looked up.
            int preset = kItems[i].preset;
            if (preset >= 0 && PresetMatches(PresetAssignment(preset), record)) {
                return preset;
            }
        }
        return std::nullopt;
    };
    return walk(-1);
}

}  // namespace zk
