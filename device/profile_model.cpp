/*
 * Builds, seals and looks up the profiles, and carries assignments between a profile's slots and
 * its device image. SealProfileImage copies slots into the device image, while AdoptMirror goes
 * the other way, from the mouse's memory into the active profile and its slots. Methods taking a
 * profile number pass it through ResolveProfile, except MakeFactoryProfile, where a negative
 * number means all profiles. A slot edit reaches the device image only when the profile is sealed,
 * so sealing comes before SetMirrorFromProfile.
 */
#include "device/profile_model.h"

#include <algorithm>
#include <string>

#include "device/assignment_menu.h"
#include "device/preset_assignments.h"
#include "device/profile_files.h"

namespace zk {

ProfileImage MakeFactoryImage(int index) {
    ProfileImage p;
    p.settings = SettingsBlock::Factory();
    for (int j = 0; j < kBlockCount; ++j) {
        const ButtonAssignment& preset = PresetAssignment(FactoryPresetOfButton(j));
        // Buttons j and j + 8 share block j and get the same preset. Both records must be in place
        // before the block is sealed, and the slots get the same values so that a later
        // SealProfileImage changes nothing.
        p.SetDeviceRecord(j, preset);
        p.SetDeviceRecord(j + 8, preset);
        SealBlock(p.Block(j));
        p.slots[j].assignment = preset;
        p.slots[j + 8].assignment = preset;
    }
    std::string name = "PROFILE" + std::to_string(index + 1);
    p.SetNameText(std::u16string(name.begin(), name.end()));
    p.host = HostSettings::Factory();
    // Last, because the image sum also covers the name and host settings set just above.
    p.UpdateSum();
    return p;
}

// The slots win: whatever the device records held is overwritten. Block and settings sums are
// stored first because the image sum includes them.
void SealProfileImage(ProfileImage& p) {
    p.settings.Seal();
    for (int j = 0; j < kBlockCount; ++j) {
        p.SetDeviceRecord(j, p.slots[j].assignment);
        p.SetDeviceRecord(j + 8, p.slots[j + 8].assignment);
        SealBlock(p.Block(j));
    }
    p.UpdateSum();
}

// Returns true when the record was changed. A function code of 0 marks a record to repair: if a
// preset matches, only its code is filled in and the other bytes stay; otherwise the whole record
// becomes the kPresetButtonOff preset.
bool RepairAssignment(ButtonAssignment& record) {
    if (record.FunctionCode() != 0) {
        return false;
    }
    if (std::optional<int> preset = FindPresetForRecord(record)) {
        record.SetFunctionCode(PresetAssignment(*preset).FunctionCode());
    } else {
        record = PresetAssignment(kPresetButtonOff);
    }
    return true;
}

ProfileModel::ProfileModel() {
    MakeFactoryProfile(-1);
}

// Gives 0..4 or -1. The shown profile is range-checked too, so even -1 as input can fail.
int ProfileModel::ResolveProfile(int profile) const {
    if (profile == -1) {
        profile = shownProfile;
    }
    return profile >= 0 && profile < kProfileCount ? profile : -1;
}

// Works in memory only; saving is up to the caller.
void ProfileModel::MakeFactoryProfile(int index) {
    if (index >= kProfileCount) {
        return;
    }
    for (int n = 0; n < kProfileCount; ++n) {
        if (index < 0 || index == n) {
            profiles[n] = MakeFactoryImage(n);
        }
    }
}

void ProfileModel::RebuildDeviceImages() {
    for (ProfileImage& p : profiles) {
        SealProfileImage(p);
    }
    // Host settings are applied for the shown profile alone, after all images are sealed.
    if (hostApplier_ != nullptr && ResolveProfile(-1) >= 0) {
        hostApplier_->ApplyHostSettings(shownProfile);
    }
}

// False means either that nothing was adopted or that a record had to be repaired. A failed save
// does not change the result; it is reported through `saveFailed`.
bool ProfileModel::AdoptMirror(const std::filesystem::path& configDir,
                               std::vector<std::filesystem::path>* saveFailed) {
    const int a = ResolveProfile(activeProfile);
    if (a < 0 || !mirror.SumsAreValid()) {
        return false;
    }
    bool ok = true;
    ProfileImage& p = profiles[a];
    p.settings = mirror.settings;
    p.deviceImage = mirror.buttons;
    // A brightness of 0 is not remembered, so the last nonzero one stays available in the host
    // settings.
    if (p.settings.LightBright() != 0) {
        p.host.SetSavedLightBright(p.settings.LightBright());
    }
    for (int j = 0; j < kBlockCount; ++j) {
        for (int h = 0; h < 2; ++h) {
            const int button = j + 8 * h;
            ButtonAssignment record = p.DeviceRecord(button);
            const bool repaired = RepairAssignment(record);
            if (repaired) {
                p.SetDeviceRecord(button, record);
            }
            AssignmentSlot& slot = p.slots[button];
            if (slot.assignment != record) {
                slot.assignment = record;
            }
            // The top bit is masked off, so kinds 0x01 and 0x81 are treated alike. The slot
            // already holds the new assignment here, which the macro import and shortcut decoding
            // work from.
            const uint8_t kind = record.Kind() & 0x7F;
            if (kind == kCategoryMacro) {
                if (macroImporter_ != nullptr) {
                    macroImporter_->ImportDeviceMacro(slot);
                }
            } else if (kind == kCategoryShortcut) {
                DecodeShortcutModifiers(slot);
            }
            ok = ok && !repaired;
        }
    }
    p.UpdateSum();
    SaveProfiles(*this, configDir, a, saveFailed);
    return ok;
}

// Copies the stored bytes with their sums and seals nothing. An unresolved profile leaves the
// mirror as it was.
void ProfileModel::SetMirrorFromProfile(int profile) {
    const int p = ResolveProfile(profile);
    if (p < 0) {
        return;
    }
    mirror.settings = profiles[p].settings;
    mirror.buttons = profiles[p].deviceImage;
}

// Points into the model itself, so writes change the profile directly; null for a bad button or
// profile.
AssignmentSlot* ProfileModel::ButtonSlot(int button, int profile) {
    const int p = ResolveProfile(profile);
    if (p < 0 || button < 0 || button >= kButtonCount) {
        return nullptr;
    }
    return &profiles[p].slots[button];
}

ProfileImage::TextField* ProfileModel::LaunchPath(int button, int profile) {
    const int p = ResolveProfile(profile);
    if (p < 0 || button < 0 || button >= kButtonCount) {
        return nullptr;
    }
    return &profiles[p].launchPaths[button];
}

ProfileImage::TextField* ProfileModel::SendText(int button, int profile) {
    const int p = ResolveProfile(profile);
    if (p < 0 || button < 0 || button >= kButtonCount) {
        return nullptr;
    }
    return &profiles[p].sendTexts[button];
}

// On failure `programPath` is left untouched, so check the result before using it.
ProfileImage* ProfileModel::ProfileRef(int profile, ProfileImage::TextField** programPath) {
    const int p = ResolveProfile(profile);
    if (p < 0) {
        return nullptr;
    }
    if (programPath != nullptr) {
        *programPath = &profiles[p].programPath;
    }
    return &profiles[p];
}

bool ProfileModel::CanReassignButton(int button, int profile) const {
    const int p = ResolveProfile(profile);
    if (p < 0 || button < 0 || button >= kButtonCount) {
        return false;
    }
    // Some other button among the first eight must keep the click function. If only button 0 has
    // it, button 0 may not be reassigned, but buttons 3 and 8 may.
    for (int other = 0; other < 8; ++other) {
        if (other != button &&
            profiles[p].slots[other].assignment.FunctionCode() == kFunctionClick) {
            return true;
        }
    }
    return false;
}

}  // namespace zk
