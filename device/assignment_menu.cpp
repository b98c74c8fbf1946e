#include "device/assignment_menu.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "device/preset_assignments.h"

namespace zk {

namespace {

using V = MenuVisibility;
using A = MenuAction;

// Group indexes in kItems (checked by FindAssignmentMenuItem in the tests).
constexpr int kMacroGroup = 0;
constexpr int kMultiMedia = 5;
constexpr int kProfileGroup = 14;
constexpr int kDpiGroup = 18;
constexpr int kReportRateGroup = 22;
constexpr int kWindowGroup = 26;
constexpr int kEditorGroup = 43;

const AssignmentMenuItem kItems[] = {
    {"Macro", -1, 7, -1, V::kHidden, A::kSubmenu, -1, nullptr},  // 0
    {"MacroSelect", kMacroGroup, 55, 0, V::kWithGroup, A::kMacroDialog, 5, "skin_select_macro.ini"},
    {"MacroManagement", -1, 54, 0, V::kAlways, A::kMacroDialog, 3, "skin_macro_manager.ini"},
    {"AssignLaunch", -1, 76, 63, V::kHidden, A::kLaunchEditor, -1, "skin_lanuch_program.ini"},
    {"AssignString", -1, 101, 64, V::kHidden, A::kStringEditor, -1, "skin_send_string.ini"},
    {"MultiMedia", -1, 8, -1, V::kAlways, A::kSubmenu, -1, nullptr},  // 5
    {"MediaCenter", kMultiMedia, 22, 15, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"PreviousTrack", kMultiMedia, 23, 16, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"NextTrack", kMultiMedia, 24, 17, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"PlayPause", kMultiMedia, 25, 18, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Stop", kMultiMedia, 26, 19, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Mute", kMultiMedia, 27, 20, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"VolInc", kMultiMedia, 28, 21, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"VolDec", kMultiMedia, 29, 22, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Profile", -1, 72, -1, V::kHidden, A::kSubmenu, -1, nullptr},  // 14
    {"ProfileCycle", kProfileGroup, 73, 60, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"ProfileUp", kProfileGroup, 74, 61, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"ProfileDown", kProfileGroup, 75, 62, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"Dpi", -1, 9, -1, V::kDpiGroup, A::kSubmenu, -1, nullptr},  // 18
    {"DpiCycle", kDpiGroup, 30, 50, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"DpiInc", kDpiGroup, 31, 51, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"DpiDec", kDpiGroup, 32, 52, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"ReportRate", -1, 10, -1, V::kReportRateGroup, A::kSubmenu, -1, nullptr},  // 22
    {"ReportRateCycle", kReportRateGroup, 33, 53, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"ReportRateInc", kReportRateGroup, 34, 54, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"ReportRateDec", kReportRateGroup, 35, 55, V::kWithGroup, A::kCopyPreset, -1, nullptr},
    {"Window", -1, 12, -1, V::kAlways, A::kSubmenu, -1, nullptr},  // 26
    {"Calculator", kWindowGroup, 63, 42, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Email", kWindowGroup, 64, 43, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Favorites", kWindowGroup, 65, 44, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebForward", kWindowGroup, 66, 45, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebBackward", kWindowGroup, 67, 46, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebStop", kWindowGroup, 68, 47, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"MyComputer", kWindowGroup, 46, 34, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebRefresh", kWindowGroup, 69, 48, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"ACHome", kWindowGroup, 47, 35, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"WebSearch", kWindowGroup, 70, 49, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Desktop", kWindowGroup, 52, 40, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Execute", kWindowGroup, 53, 41, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"CloseWindow", kWindowGroup, 48, 36, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"Max", kWindowGroup, 50, 38, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"Min", kWindowGroup, 51, 39, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"SwitchWindow", kWindowGroup, 78, 37, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Editor", -1, 11, -1, V::kAlways, A::kSubmenu, -1, nullptr},  // 43
    {"Cut", kEditorGroup, 37, 24, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Copy", kEditorGroup, 36, 23, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Paste", kEditorGroup, 40, 27, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Cancel", kEditorGroup, 45, 32, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Repeat", kEditorGroup, 42, 29, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"SelectAll", kEditorGroup, 44, 31, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Search", kEditorGroup, 49, 33, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"New", kEditorGroup, 38, 25, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Save", kEditorGroup, 43, 30, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Open", kEditorGroup, 39, 26, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"Print", kEditorGroup, 41, 28, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"MouseBtnLeft", -1, 13, 4, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtnRight", -1, 14, 5, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtnMid", -1, 15, 6, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtn4B", -1, 20, 7, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtn5F", -1, 21, 8, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"TiltLeft", -1, 57, 10, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"TiltRight", -1, 58, 11, V::kAlways, A::kCopyPreset, -1, nullptr},
    {"MouseBtnLDBClick", -1, 16, 9, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"FireButton", -1, 61, 12, V::kFunctionGroups, A::kCopyPreset, -1, nullptr},
    {"MouseBtnRepeat", -1, 18, 2, V::kFunctionGroups, A::kMacroDialog, 1, "skin_fire_button.ini"},
    {"KeyboardRepeat", -1, 17, 1, V::kAlways, A::kMacroDialog, 2, "skin_fire_keyboard.ini"},
    {"HotKey", -1, 19, 3, V::kAlways, A::kMacroDialog, 0, "skin_shortcut.ini"},
    {"ScrollUp", -1, 59, 13, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"ScrollDown", -1, 60, 14, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"WindowsKey", -1, 62, 58, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"Shift", -1, 56, 56, V::kShiftItem, A::kCopyPreset, -1, nullptr},
    {"OpenDriver", -1, 71, 59, V::kHidden, A::kCopyPreset, -1, nullptr},
    {"KeyDisabled", -1, 77, 57, V::kAlways, A::kCopyPreset, -1, nullptr},
};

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

int FindAssignmentMenuItem(const char* name) {
    for (size_t i = 0; i < std::size(kItems); ++i) {
        if (std::strcmp(kItems[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsAssignmentMenuItemVisible(int index, const MenuDeviceTraits& traits) {
    if (index < 0 || index >= static_cast<int>(std::size(kItems))) {
        return false;
    }
    const AssignmentMenuItem& item = kItems[index];
    if (!OwnRuleAllows(item.visibility, traits)) {
        return false;
    }
    return item.parent < 0 || IsAssignmentMenuItemVisible(item.parent, traits);
}

std::optional<int> FindPresetForRecord(const ButtonAssignment& record) {
    const int count = static_cast<int>(std::size(kItems));
    // Depth first: the children of `parent` in order, each group's items before the group itself.
    std::function<std::optional<int>(int)> walk = [&](int parent) -> std::optional<int> {
        for (int i = 0; i < count; ++i) {
            if (kItems[i].parent != parent) {
                continue;
            }
            if (auto inside = walk(i)) {
                return inside;
            }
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
