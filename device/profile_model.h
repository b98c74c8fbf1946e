// The profile model of the mouse: five `ProfileImage`s, the `DeviceMirror` of the mouse's memory,
// the active, shown and home profile indexes, and the rules that move data between them.
// The mouse driver owns one `ProfileModel`; windows and editors reach it through the driver.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "device/profile_image.h"

namespace zk {

using ProfileSet = std::array<ProfileImage, kProfileCount>;

// Applies a profile's double-click time and wheel lines to the desktop. The driver provides it;
// the model calls it after rebuilding the device images (for the shown profile).
class HostSettingsApplier {
  public:
    virtual ~HostSettingsApplier() = default;
    virtual void ApplyHostSettings(int profile) = 0;
};

// Lets the macro store take over a macro found on the mouse and name the slot after it.
class DeviceMacroImporter {
  public:
    virtual ~DeviceMacroImporter() = default;
    virtual void ImportDeviceMacro(AssignmentSlot& slot) = 0;
};

// One factory profile (index 0..4 names it PROFILE1..PROFILE5), with its sums.
ProfileImage MakeFactoryImage(int index);

// Makes a profile what the mouse and its file receive: pad := 0, settings sum, device blocks
// from the slots with their sums, image sum.
void SealProfileImage(ProfileImage& p);

// Gives a record read from the mouse with function code 0 its function code from the first
// matching preset of the assignment menu, or turns it into "Button off" when none matches.
// Returns true when it changed the record.
bool RepairAssignment(ButtonAssignment& record);

class ProfileModel {
  public:
    ProfileModel();

    ProfileSet profiles;
    DeviceMirror mirror;
    int activeProfile = 0;
    int shownProfile = 0;
    int homeProfile = 0;
    // A digest of what each profile's file holds (0: not known), kept by LoadProfiles and
    // SaveProfiles so that a write saves only the profiles that changed.
    std::array<std::uint64_t, kProfileCount> storedDigest{};

    void SetHostSettingsApplier(HostSettingsApplier* applier) { hostApplier_ = applier; }
    void SetMacroImporter(DeviceMacroImporter* importer) { macroImporter_ = importer; }

    // -1 stands for the shown profile; returns -1 for anything outside 0..4 after that.
    int ResolveProfile(int profile) const;

    // Rebuilds one profile (0..4) from the factory values, or all five for a negative index.
    // An index above 4 does nothing.
    void MakeFactoryProfile(int index);

    // For all five profiles: pad := 0, settings sum, device blocks from the slots with their sums,
    // image sum. Then applies the shown profile's host settings through the applier.
    void RebuildDeviceImages();

    // Checks the mirror's sums; when right, makes it the active profile's content, repairs records
    // with unknown function codes, lets macros and shortcuts fill their slot headers, and saves
    // the active profile to its file in `configDir`. Returns true only when the sums were right
    // and no record needed repair (false means the profile must be written back to the mouse).
    // `saveFailed` (when given) receives the profile file that could not be written, if any.
    bool AdoptMirror(const std::filesystem::path& configDir,
                     std::vector<std::filesystem::path>* saveFailed = nullptr);

    // The mirror := profile's settings and button memory (0..4 or -1).
    void SetMirrorFromProfile(int profile);

    // Accessors: nothing for a button outside 0..15 or a profile outside 0..4 (-1 is the shown
    // profile).
    AssignmentSlot* ButtonSlot(int button, int profile = -1);
    ProfileImage::TextField* LaunchPath(int button, int profile = -1);
    ProfileImage::TextField* SendText(int button, int profile = -1);
    ProfileImage* ProfileRef(int profile, ProfileImage::TextField** programPath = nullptr);

    // One of buttons 1-8 must keep "Click": a button's assignment may change only when some other
    // button among indexes 0..7 has function code 13.
    bool CanReassignButton(int button, int profile = -1) const;

  private:
    HostSettingsApplier* hostApplier_ = nullptr;
    DeviceMacroImporter* macroImporter_ = nullptr;
};

}  // namespace zk
