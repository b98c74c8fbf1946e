// Watches the top-level windows of other programs: a window shown for the first time is reported
// as created, a window that goes away as destroyed, each with the full path of the program that
// owns it. Windows of this program are never reported.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/program_identity.h"

namespace zk {

struct TopLevelWindow {
    uint64_t window = 0;        // the desktop's window id
    int64_t processId = 0;      // the owning process
    std::string programPath;    // full path of the owning program's executable (UTF-8)
    ProgramIdentity program{};  // what the program runs (read when the window was first seen)
    // A dialog or other window that belongs to another window of its program (X11's
    // WM_TRANSIENT_FOR), not a window of its own.
    bool transient = false;
    // The processes that started the owning process (nearest first, within its session; read
    // when the window was first seen): a game started by a script that does not `exec` runs as
    // the script's child.
    std::vector<ProgramIdentity> ancestors{};

    bool operator==(const TopLevelWindow&) const = default;
};

enum class WindowChange { Created, Destroyed };

// How programs are noticed: by their top-level windows, or (on a desktop whose programs have no
// X11 windows) by a light scan of the process list for the programs that profiles name.
enum class WatchMode { Windows, Processes };

using WindowChangeCallback = std::function<void(WindowChange change, const TopLevelWindow&)>;

class WindowWatcher {
  public:
    virtual ~WindowWatcher() = default;

    // Starts reporting changes to `callback` on the GUI thread. Returns false when this desktop
    // offers no window watching (UnavailableReason says why).
    virtual bool Start(WindowChangeCallback callback) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;

    // The top-level windows of other programs that exist now (whether or not watching runs).
    virtual std::vector<TopLevelWindow> CurrentWindows() = 0;

    // Empty while the desktop can be watched; otherwise a sentence for the user.
    virtual std::string UnavailableReason() const = 0;

    virtual WatchMode Mode() const { return WatchMode::Windows; }
    // The program paths that profiles name now. A watcher that has to look for programs (the
    // process list) looks only for these, and not at all while there are none.
    virtual void SetWantedPrograms(std::vector<std::u16string> /*paths*/) {}
};

// What the program's identity is for a reported window (the executable alone when the watcher
// gave nothing more).
ProgramIdentity IdentityOf(const TopLevelWindow& window);

// The desktop's watcher (X11 when a display is found; otherwise one whose Start fails with a
// reason).
std::unique_ptr<WindowWatcher> CreateWindowWatcher();

// The watcher automatic profile switching uses: windows on X11; the process list when no X11
// display can be opened, or when ZARKEMO_PROGRAM_WATCH=processes asks for it.
std::unique_ptr<WindowWatcher> CreateProgramWatcher();

}  // namespace zk
