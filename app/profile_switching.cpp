/*
 * Turns window events from the watcher into requests to select a mouse profile.
 * SetProfileSwitching starts or stops the watcher and sets the active_ gate, and OnWindow drops
 * events while that gate is closed. An event that passes is compared with each profile of each
 * device, and every match goes to the request handler. ProgramsChanged gives the watcher the list
 * of programs to look for, and also runs before each start.
 */
#include "app/profile_switching.h"

#include <unistd.h>

#include <QLoggingCategory>
#include <QString>

#include "platform/program_identity.h"

namespace zk {
namespace {

Q_LOGGING_CATEGORY(lcSwitching, "zk.app.switching", QtInfoMsg)

}  // namespace

ProfileSwitching::ProfileSwitching(WindowWatcher& watcher, DeviceCount deviceCount,
                                   ProgramMatcher matcher, RequestHandler onRequest,
                                   ProfilePathOf profilePath)
    : watcher_(watcher),
      deviceCount_(std::move(deviceCount)),
      matcher_(std::move(matcher)),
      onRequest_(std::move(onRequest)),
      profilePath_(std::move(profilePath)) {}

// Rebuilds the whole list on each call. Without a path callback there is nothing to collect, and
// the watcher keeps the list it has.
void ProfileSwitching::ProgramsChanged() {
    if (!profilePath_)
        return;
    std::vector<std::u16string> paths;
    const int devices = deviceCount_ ? deviceCount_() : 0;
    for (int device = 0; device < devices; ++device) {
        for (int profile = 0; profile < kProfilesPerDevice; ++profile) {
            std::u16string path = profilePath_(device, profile);
            // Paths shorter than two characters count as no program, the same limit OnWindow
            // applies to a window's path.
            if (path.size() >= 2)
                paths.push_back(std::move(path));
        }
    }
    watcher_.SetWantedPrograms(std::move(paths));
}

// The watcher is only referenced and may outlive this object, while its callback holds this
// pointer, so watching must end here.
ProfileSwitching::~ProfileSwitching() {
    if (watcher_.IsActive()) {
        watcher_.Stop();
    }
}

void ProfileSwitching::SetProfileSwitching(bool on, bool remember) {
    if (remember) {
        wanted_ = on;
    }
    // Resuming cannot turn on what was never wanted: (true, false) with wanted_ false leaves
    // active_ false. After (true, true), a (false, false) call closes the gate and (true, false)
    // opens it again, with the watcher running throughout.
    active_ = on && wanted_;
    // The watcher runs while switching is wanted; a suspension only closes the gate, so the
    // windows that exist when it opens again are known and their closing is still seen.
    if (wanted_ && !watcher_.IsActive()) {
        ProgramsChanged();
        if (watcher_.Start([this](WindowChange change, const TopLevelWindow& window) {
                OnWindow(change, window);
            })) {
            unavailable_.clear();
            qCDebug(lcSwitching) << "watching program windows";
        } else if (unavailable_ != watcher_.UnavailableReason()) {
            // Every call while switching is wanted and the watcher is inactive tries to start
            // again, so the warning is logged only when the reason differs from the last one.
            unavailable_ = watcher_.UnavailableReason();
            qCWarning(lcSwitching)
                << "automatic profile switching is unavailable:" << unavailable_.c_str();
        }
    } else if (!wanted_ && watcher_.IsActive()) {
        watcher_.Stop();
        qCDebug(lcSwitching) << "stopped watching program windows";
    }
}

void ProfileSwitching::OnWindow(WindowChange change, const TopLevelWindow& window) {
    if (!active_) {
        return;
    }
    // Our own windows never switch (the watcher leaves them out too).
    if (window.processId == static_cast<int64_t>(::getpid())) {
        return;
    }
    const QString path = QString::fromStdString(window.programPath);
    if (path.size() < 2) {
        return;
    }
    const std::u16string widePath = path.toStdU16String();
    const ProgramIdentity program = IdentityOf(window);
    const bool created = change == WindowChange::Created;
    const int devices = deviceCount_ ? deviceCount_() : 0;
    for (int device = 0; device < devices; ++device) {
        for (int profile = 0; profile < kProfilesPerDevice; ++profile) {
            // Stays -1, meaning no match, unless the matcher answers. With a path callback the
            // program identity decides and the matcher receives the profile's own path; without
            // one it receives the window's path.
            int home = -1;
            if (profilePath_) {
                const std::u16string named = profilePath_(device, profile);
                if (ProgramMatchesPath(named, program))
                    home = matcher_(device, profile, named);
            } else {
                home = matcher_(device, profile, widePath);
            }
            if (home < 0) {
                continue;
            }
            // With home profile 0 and a match on profile 3, an opened window requests profile 3
            // with home false, and a closed one requests profile 0 with home true.
            const ProfileSwitchRequest request{device, created ? profile : home, !created};
            qCDebug(lcSwitching) << (created ? "window of" : "closed window of") << path
                                 << "-> device" << device << "profile" << request.profile;
            if (onRequest_) {
                onRequest_(request);
            }
        }
    }
}

}  // namespace zk
