// The update window plugged into the main window: the update count on "Update Tool" and "Update
// Button", the window itself, the firmware update driver with its loader listening to every
// device change and report, the flags that keep the device being updated available while it is
// a loader, and the online check for a newer program (when built in and switched on).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QTimer>
#include "app/main_window_plugins.h"
#include "platform/event_wait.h"

#include "update/loader_recovery_offer.h"
#include "update/progress_target.h"
#include "update/update_window.h"

namespace zk {

class DeviceFirmwareUpdate;
class FirmwareUpdateDriver;
class OnlineUpdate;

class UpdateWindowPlugin final : public UpdateWindowHost {
  public:
    UpdateWindowPlugin();
    ~UpdateWindowPlugin() override;
    UpdateWindowPlugin(const UpdateWindowPlugin&) = delete;
    UpdateWindowPlugin& operator=(const UpdateWindowPlugin&) = delete;

    // Fills the update hooks of `plugins` (an `attached` or `detached` hook already there still
    // runs).
    void Install(MainWindowPlugins& plugins);

    UpdateWindow* Window() const { return window_.get(); }

  private:
    void Attach(MainWindow& window);
    void Detach();
    void OfferWaitingLoader();

    // UpdateWindowHost
    std::vector<DeviceDriver*> UpdateDevices() override;
    DeviceDriver* CurrentUpdateDevice() override;
    void SetUpdateCount(int count) override;
    QWidget* UpdateWindowAnchor() override;

    MainWindow* main_ = nullptr;
    EventWait wait_;
    UpdateProgress progress_;
    std::unique_ptr<DeviceFirmwareUpdate> update_;
    std::unique_ptr<FirmwareUpdateDriver> driver_;
    std::unique_ptr<OnlineUpdate> online_;
    std::unique_ptr<UpdateWindow> window_;
    LoaderRecoveryOffer loaderOffer_;
    // Tries the loader's offer again while a modal dialog was in its way.
    QTimer loaderRetry_;
    std::function<void()> pendingExit_;
};

}  // namespace zk
