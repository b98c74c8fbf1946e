// Automatic profile switching: while a mouse is connected, a window of a program that a profile
// names switches the mouse to that profile, and the closing of the program's last such window
// brings the mouse back to its home profile (the profile the user last applied by hand). The
// switching itself is the owner's: this class only watches the desktop's windows and reports
// what to select, one request per matching profile in device and profile order, so with several
// matches the last one wins.
//
// A program is the window's own process, or, when no profile names that, the nearest process
// that started it and that a profile names (a game run by a script that does not `exec`).
// Transient windows (a game's dialogs) never switch: they belong to a window of the program.
//
// The owner posts each request to itself (it writes to the mouse), checks it against its device
// table when it arrives, and holds the requests back during its own device writes. During a write
// the windows are still followed: when it ends, each device whose windows asked for a switch
// meanwhile gets the last request they asked for, so the mouse ends on the profile that the
// windows now ask for. The windows that change profiles themselves (the game profile manager, the
// update window) pause switching instead: what happens while they are open switches nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    // wanted, and stops when `on` is false: the windows that change profiles pause it with
    // (false, false) and resume it with (true, false).
    void SetProfileSwitching(bool on, bool remember);
    // A device write begins (true) or ends (false): requests wait for its end, and only the last
    // per device is issued then.
    void SetWriting(bool writing);

    // The profiles' program paths changed (names and paths applied, a profile imported).
    void ProgramsChanged();

    bool IsWanted() const { return wanted_; }
    // Requests go out now: switching is wanted, not paused and no write runs.
    bool IsActive() const { return active_ && !writing_; }
    // Empty while watching works; otherwise why this desktop cannot be watched.
    const std::string& UnavailableReason() const { return unavailable_; }

  private:
    struct ProfileRef {
        int device = 0;
        int profile = 0;
        bool operator==(const ProfileRef&) const = default;
    };
    struct TrackedWindow {
        TopLevelWindow window;
        std::vector<ProfileRef> matches;  // the profiles that name its program
    };

    void OnWindow(WindowChange change, const TopLevelWindow& window);
    // The profiles that name the window's program (its own process, else the nearest ancestor
    // that a profile names), in device and profile order.
    std::vector<ProfileRef> MatchesOf(const TopLevelWindow& window) const;
    std::vector<ProfileRef> MatchesOfIdentity(const ProgramIdentity& program,
                                              const std::u16string& path) const;
    int HomeOf(const ProfileRef& ref, const TopLevelWindow& window) const;
    bool StillOpen(const ProfileRef& ref) const;
    // Issued at once while active, kept as the device's last pending request during a write,
    // dropped while paused.
    void Request(const ProfileSwitchRequest& request, const std::string& program);
    void Track(const TopLevelWindow& window);
    void IssuePending();

    WindowWatcher& watcher_;
    DeviceCount deviceCount_;
    ProgramMatcher matcher_;
    RequestHandler onRequest_;
    ProfilePathOf profilePath_;
    bool wanted_ = false;
    bool active_ = false;  // wanted and not paused
    bool writing_ = false;
    std::string unavailable_;
    // The windows of other programs that are open now and not transient.
    std::map<uint64_t, TrackedWindow> open_;
    // Per device: the last request the windows asked for during a write.
    std::map<int, ProfileSwitchRequest> pending_;
};

}  // namespace zk
