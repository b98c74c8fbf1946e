// Watches the top-level windows of other programs: a window shown for the first time is reported
// as created, a window that goes away as destroyed, each with the full path of the program that
// owns it. Windows of this program are never reported.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zk {

struct TopLevelWindow {
    uint64_t window = 0;      // the desktop's window id
    int64_t processId = 0;    // the owning process
    std::string programPath;  // full path of the owning program's executable (UTF-8)

    bool operator==(const TopLevelWindow&) const = default;
};

enum class WindowChange { Created, Destroyed };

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
};

// The desktop's watcher (X11 when a display is found; otherwise one whose Start fails with a
// reason).
std::unique_ptr<WindowWatcher> CreateWindowWatcher();

}  // namespace zk
