// A window watcher driven by the test: Create/Destroy report windows to the callback while
// watching runs, as the desktop would.
#pragma once

#include "platform/window_watcher.h"

#include <algorithm>

namespace zk {

class FakeWindowWatcher : public WindowWatcher {
  public:
    bool Start(WindowChangeCallback callback) override {
        if (!unavailableReason.empty())
            return false;
        callback_ = std::move(callback);
        active_ = true;
        return true;
    }
    void Stop() override {
        active_ = false;
        callback_ = nullptr;
    }
    bool IsActive() const override { return active_; }
    std::vector<TopLevelWindow> CurrentWindows() override { return windows_; }
    std::string UnavailableReason() const override { return unavailableReason; }

    // A program opens a window; reported only while watching.
    void Create(const TopLevelWindow& window) {
        windows_.push_back(window);
        if (active_ && callback_)
            callback_(WindowChange::Created, window);
    }
    // The window goes away; reported only while watching.
    void Destroy(uint64_t window) {
        const auto it = std::find_if(windows_.begin(), windows_.end(),
                                     [&](const TopLevelWindow& w) { return w.window == window; });
        if (it == windows_.end())
            return;
        const TopLevelWindow gone = *it;
        windows_.erase(it);
        if (active_ && callback_)
            callback_(WindowChange::Destroyed, gone);
    }

    WatchMode Mode() const override { return mode; }
    void SetWantedPrograms(std::vector<std::u16string> paths) override {
        wantedPrograms = std::move(paths);
    }

    // Non-empty: this desktop cannot be watched.
    std::string unavailableReason;
    WatchMode mode = WatchMode::Windows;
    // The program paths the switching asked this watcher to look for.
    std::vector<std::u16string> wantedPrograms;

  private:
    WindowChangeCallback callback_;
    std::vector<TopLevelWindow> windows_;
    bool active_ = false;
};

}  // namespace zk
