/*
 * Turns window events into requests to select a profile. The watcher reports each change to
 * OnWindow, which keeps the open windows and their matching profiles in open_ and calls Request:
 * for the matches of a window that opens, or for the home profile when the last window matching a
 * profile closes. Request issues, parks or drops the request, depending on active_ and writing_,
 * and parked ones leave through IssuePending. Nothing is issued until SetProfileSwitching has been
 * called with both arguments true.
 */
#include "app/profile_switching.h"

#include <unistd.h>

#include <QLoggingCategory>
#include <QString>
#include <algorithm>

#include "platform/program_identity.h"

namespace zk {
namespace {

Q_LOGGING_CATEGORY(lcSwitching, "zk.app.switching", QtWarningMsg)

bool IsOwnWindow(const TopLevelWindow& window) {
    return window.processId == static_cast<int64_t>(::getpid());
}

}  // namespace

ProfileSwitching::ProfileSwitching(WindowWatcher& watcher, DeviceCount deviceCount,
                                   ProgramMatcher matcher, RequestHandler onRequest,
                                   ProfilePathOf profilePath)
    : watcher_(watcher),
      deviceCount_(std::move(deviceCount)),
      matcher_(std::move(matcher)),
      onRequest_(std::move(onRequest)),
      profilePath_(std::move(profilePath)) {}

// Matching the open windows again issues no request; the new matches count when a window closes.
void ProfileSwitching::ProgramsChanged() {
    // The open windows' programs are matched against the new paths.
    for (auto& [id, tracked] : open_)
        tracked.matches = MatchesOf(tracked.window);
    if (!profilePath_)
        return;
    std::vector<std::u16string> paths;
    const int devices = deviceCount_ ? deviceCount_() : 0;
    for (int device = 0; device < devices; ++device) {
        for (int profile = 0; profile < kProfilesPerDevice; ++profile) {
            std::u16string path = profilePath_(device, profile);
            // A path of fewer than two characters counts as naming no program, the same limit that
            // MatchesOf sets for a window's path.
            if (path.size() >= 2)
                paths.push_back(std::move(path));
        }
    }
    watcher_.SetWantedPrograms(std::move(paths));
}

ProfileSwitching::~ProfileSwitching() {
    // The watcher is only referenced here and may live longer, and its callback holds `this`.
    if (watcher_.IsActive()) {
        watcher_.Stop();
    }
}

void ProfileSwitching::SetProfileSwitching(bool on, bool remember) {
    if (remember) {
        wanted_ = on;
    }
    // After (false, true) a later (true, false) leaves this false, because wanted_ is false: a
    // window that ends its pause after the last mouse has gone cannot turn switching on.
    active_ = on && wanted_;
    // The watcher runs while switching is wanted; a suspension only closes the gate, so the
    // windows that exist when it opens again are known and their closing is still seen.
    if (wanted_ && !watcher_.IsActive()) {
        // Tells the watcher the wanted programs before it starts.
        ProgramsChanged();
        open_.clear();
        pending_.clear();
        if (watcher_.Start([this](WindowChange change, const TopLevelWindow& window) {
                OnWindow(change, window);
            })) {
            unavailable_.clear();
            // The windows open now switch nothing, but they tell whether a closing window is its
            // program's last.
            for (const TopLevelWindow& window : watcher_.CurrentWindows()) {
                // A window that the callback has already tracked keeps its entry.
                if (open_.count(window.window) == 0)
                    Track(window);
            }
            qCDebug(lcSwitching) << "watching program windows";
        } else if (unavailable_ != watcher_.UnavailableReason()) {
            // While the watcher is not active, each call with switching wanted tries to start it
            // again. Remembering the reason keeps the same warning from being logged every time.
            unavailable_ = watcher_.UnavailableReason();
            qCWarning(lcSwitching)
                << "automatic profile switching is unavailable:" << unavailable_.c_str();
        }
    } else if (!wanted_ && watcher_.IsActive()) {
        watcher_.Stop();
        open_.clear();
        pending_.clear();
        qCDebug(lcSwitching) << "stopped watching program windows";
    }
    if (!active_) {
        // Paused or not wanted: what the windows asked for during a write is not wanted either.
        pending_.clear();
    } else if (!writing_) {
        IssuePending();
    }
}

void ProfileSwitching::SetWriting(bool writing) {
    writing_ = writing;
    if (!writing_ && active_)
        IssuePending();
}

std::vector<ProfileSwitching::ProfileRef> ProfileSwitching::MatchesOfIdentity(
    const ProgramIdentity& program, const std::u16string& path) const {
    // The matcher's answer serves only as yes or no here. The home profile it returns is not kept,
    // because it may change before the window closes.
    std::vector<ProfileRef> matches;
    const int devices = deviceCount_ ? deviceCount_() : 0;
    for (int device = 0; device < devices; ++device) {
        for (int profile = 0; profile < kProfilesPerDevice; ++profile) {
            int home = -1;
            if (profilePath_) {
                const std::u16string named = profilePath_(device, profile);
                if (ProgramMatchesPath(named, program))
                    home = matcher_(device, profile, named);
            } else {
                home = matcher_(device, profile, path);
            }
            if (home >= 0)
                matches.push_back({device, profile});
        }
    }
    return matches;
}

std::vector<ProfileSwitching::ProfileRef> ProfileSwitching::MatchesOf(
    const TopLevelWindow& window) const {
    const std::u16string path = QString::fromStdString(window.programPath).toStdU16String();
    if (path.size() < 2 || IsOwnWindow(window))
        return {};
    std::vector<ProfileRef> matches = MatchesOfIdentity(IdentityOf(window), path);
    if (!matches.empty() || !profilePath_)
        return matches;
    // Not named itself: the program that started it may be (a script's child).
    for (const ProgramIdentity& ancestor : window.ancestors) {
        // A program started from this one has this process among its ancestors. The search ends
        // here, so that whatever started this program is not taken for the window's program.
        if (ancestor.processId == static_cast<int64_t>(::getpid()))
            break;
        const std::u16string ancestorPath =
            QString::fromStdString(ancestor.executable).toStdU16String();
        matches = MatchesOfIdentity(ancestor, ancestorPath);
        if (!matches.empty())
            break;
    }
    return matches;
}

// Asks for the home profile at closing time, so one applied while the window was open counts. The
// result is negative when the profile no longer names the program.
int ProfileSwitching::HomeOf(const ProfileRef& ref, const TopLevelWindow& window) const {
    const std::u16string path = profilePath_
                                    ? profilePath_(ref.device, ref.profile)
                                    : QString::fromStdString(window.programPath).toStdU16String();
    return matcher_(ref.device, ref.profile, path);
}

// Looks for the profile, not the program: a window of another program that matches the same
// profile also keeps it in use.
bool ProfileSwitching::StillOpen(const ProfileRef& ref) const {
    return std::any_of(open_.begin(), open_.end(), [&](const auto& entry) {
        const auto& matches = entry.second.matches;
        return std::find(matches.begin(), matches.end(), ref) != matches.end();
    });
}

void ProfileSwitching::Track(const TopLevelWindow& window) {
    if (window.transient || IsOwnWindow(window))
        return;
    open_[window.window] = TrackedWindow{window, MatchesOf(window)};
}

void ProfileSwitching::Request(const ProfileSwitchRequest& request, const std::string& program) {
    qCDebug(lcSwitching) << (request.home ? "closed last window of" : "window of")
                         << program.c_str() << "-> device" << request.device << "profile"
                         << request.profile
                         << (!active_   ? "(paused)"
                             : writing_ ? "(after the write)"
                                        : "");
    if (!active_) {
        return;
    }
    if (writing_) {
        // A later request replaces the earlier one. If a window asks for profile 2 of device 0
        // during a write and then closes with home profile 1, the entry goes from {0, 2, false} to
        // {0, 1, true}, and only the second is issued.
        pending_[request.device] = request;
        return;
    }
    // An older parked request must not be issued after this newer one.
    pending_.erase(request.device);
    if (onRequest_)
        onRequest_(request);
}

void ProfileSwitching::IssuePending() {
    // The exchange empties pending_ before the first handler runs, so a request made from within a
    // handler goes into a new map and not into the one being walked.
    for (const auto& [device, request] : std::exchange(pending_, {})) {
        if (onRequest_)
            onRequest_(request);
    }
}

void ProfileSwitching::OnWindow(WindowChange change, const TopLevelWindow& window) {
    // Our own windows and dialogs never switch (the watcher leaves our windows out too).
    if (window.transient || IsOwnWindow(window)) {
        if (window.transient)
            qCDebug(lcSwitching) << "transient window of" << window.programPath.c_str()
                                 << (change == WindowChange::Created ? "opened" : "closed")
                                 << ": no switch";
        return;
    }
    if (change == WindowChange::Created) {
        Track(window);
        for (const ProfileRef& ref : open_[window.window].matches)
            Request({ref.device, ref.profile, false}, window.programPath);
        return;
    }
    const auto it = open_.find(window.window);
    // A window that was never seen (it opened before watching started, when the watcher could
    // not list it) is matched now.
    const std::vector<ProfileRef> matches =
        it != open_.end() ? it->second.matches : MatchesOf(window);
    // Erased before the loop, since StillOpen would otherwise find the closing window itself and
    // the home request would never go out. With two windows matching one profile, closing the
    // first requests nothing and closing the second requests the home profile.
    if (it != open_.end())
        open_.erase(it);
    for (const ProfileRef& ref : matches) {
        if (StillOpen(ref))
            continue;  // another window of the program is still open
        const int home = HomeOf(ref, window);
        if (home >= 0)
            Request({ref.device, home, true}, window.programPath);
    }
}

}  // namespace zk
