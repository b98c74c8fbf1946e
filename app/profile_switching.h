// Automatic profile switching: while a mouse is connected, a window of a program that a profile
// names switches the mouse to that profile, and the closing of such a window brings the mouse back
// to its home profile (the profile the user last applied by hand). The switching itself is the
// owner's: this class only watches the desktop's windows and reports what to select, one request
// per matching profile in device and profile order, so with several matches the last one wins.
//
// The owner posts each request to itself (it writes to the mouse), checks it against its device
// table when it arrives, and suspends switching around its own device writes.
#pragma once

#include <functional>
#include <string>

#include "platform/window_watcher.h"

namespace zk {

struct ProfileSwitchRequest {
    int device = 0;     // index in the device table
    int profile = 0;    // the profile to select
    bool home = false;  // a closed window: `profile` is the device's home profile

    bool operator==(const ProfileSwitchRequest&) const = default;
};

class ProfileSwitching {
  public:
    // Number of devices in the device table.
    using DeviceCount = std::function<int()>;
    // The device's home profile when `path` is the program that `profile` names (letter case
    // ignored), else -1 (the device's MatchProgram).
    using ProgramMatcher = std::function<int(int device, int profile, const std::u16string& path)>;
    using RequestHandler = std::function<void(const ProfileSwitchRequest&)>;
    // The program path that `profile` of `device` names (empty: none). Given, a window's program
    // is matched as Linux runs it (a Wine game by its .exe, an AppImage by its image, a Flatpak
    // by its id, a script, a link), and the matcher is asked with the profile's own path; and a
    // watcher that has to look for programs learns which ones.
    using ProfilePathOf = std::function<std::u16string(int device, int profile)>;

    static constexpr int kProfilesPerDevice = 5;

    ProfileSwitching(WindowWatcher& watcher, DeviceCount deviceCount, ProgramMatcher matcher,
                     RequestHandler onRequest, ProfilePathOf profilePath = {});
    ~ProfileSwitching();
    ProfileSwitching(const ProfileSwitching&) = delete;
    ProfileSwitching& operator=(const ProfileSwitching&) = delete;

    // With `remember` the wanted state becomes `on` (the device handling: on while a mouse is
    // available, off when none is or the program ends). Then switching runs when `on` is true and
    // wanted, and stops when `on` is false: busy mode and the windows that change profiles
    // suspend it with (false, false) and resume it with (true, false).
    void SetProfileSwitching(bool on, bool remember);

    // The profiles' program paths changed (names and paths applied, a profile imported).
    void ProgramsChanged();

    bool IsWanted() const { return wanted_; }
    bool IsActive() const { return active_; }
    // Empty while watching works; otherwise why this desktop cannot be watched.
    const std::string& UnavailableReason() const { return unavailable_; }

  private:
    void OnWindow(WindowChange change, const TopLevelWindow& window);

    WindowWatcher& watcher_;
    DeviceCount deviceCount_;
    ProgramMatcher matcher_;
    RequestHandler onRequest_;
    ProfilePathOf profilePath_;
    bool wanted_ = false;
    bool active_ = false;
    std::string unavailable_;
};

}  // namespace zk
