// Window watching on X11, driven by the server's events (no polling). With a window manager the
// managed windows come from the root window's _NET_CLIENT_LIST, whose changes the root reports;
// without one, top-level windows are the root's children, reported when they are first mapped
// and when they are destroyed. Unmapped helper windows (Qt makes several) and override-redirect
// popups are never reported. Each window says whether it is transient (WM_TRANSIENT_FOR) and which
// processes started its program (read once per process while its windows are known).
#pragma once

#include "platform/window_watcher.h"

#include <memory>

namespace zk {

class X11WindowWatcher : public WindowWatcher {
  public:
    X11WindowWatcher();
    ~X11WindowWatcher() override;

    bool Start(WindowChangeCallback callback) override;
    void Stop() override;
    bool IsActive() const override;
    std::vector<TopLevelWindow> CurrentWindows() override;
    std::string UnavailableReason() const override;

    // How often the watcher woke up to read the server's events (a test sees that an idle desktop
    // costs nothing).
    int WakeupCount() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zk
