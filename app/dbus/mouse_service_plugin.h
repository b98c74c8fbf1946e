// The session-bus service plugged into the program: Install gives the main window the hook that
// reports automatic switches, Start (once the window runs) offers the service on the session bus
// for every device of the table. Without a session bus the program runs as before, and the
// command line opens the mouse itself.
#pragma once

#include <memory>

#include "app/dbus/mouse_service.h"

namespace zk {

class MainWindow;
struct MainWindowPlugins;

class MouseServicePlugin : private MouseServiceHost {
  public:
    MouseServicePlugin();
    ~MouseServicePlugin() override;

    void Install(MainWindowPlugins& plugins);
    // False (the reason logged) when the service could not be offered.
    bool Start(MainWindow& window);
    // Leaves the bus; call before the window goes.
    void Stop() { service_.reset(); }
    MouseService* Service() const { return service_.get(); }

  private:
    // MouseServiceHost
    bool DeviceWorkRunning() const override;
    bool FirmwareUpdateRunning() const override;
    void ProfilesChanged(int index) override;
    void WriteFinished(int index) override;
    void SetWriting(bool on) override;

    MainWindow* window_ = nullptr;
    std::unique_ptr<MouseService> service_;
};

}  // namespace zk
