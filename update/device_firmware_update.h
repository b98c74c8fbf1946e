// One firmware update of a device object, for hosts without the main window (zarkemo-ctl) and as
// the core that the main window's update driver runs: the flags that the device layer asks about
// while the update runs (an update runs; this device is being updated; the loader still holds
// it, so its normal traffic is refused), and the loader of the device's kind.
#pragma once

#include <set>

#include "device/device_driver.h"
#include "firmware/firmware_image.h"
#include "platform/event_wait.h"
#include "platform/hid/hid_controller.h"
#include "update/loader_kind2.h"
#include "update/progress_target.h"

namespace zk {

class DeviceFirmwareUpdate {
  public:
    DeviceFirmwareUpdate(HidController& hid, const EventWait& wait, UpdateProgress& progress);

    // The device layer's queries (DeviceHost).
    bool Running() const { return running_; }
    bool IsBeingUpdated(const DeviceDriver& device) const { return running_ && device_ == &device; }
    bool IsHeldByLoader(const DeviceDriver& device) const {
        return loaderHold_ && device_ == &device;
    }

    // Runs the loader of the device's kind (2 or 3) on `image`, with the flags set around it.
    // True when the update succeeded (the state texts say how it went).
    bool Run(DeviceDriver& device, const FirmwareImage& image);

    // The last update of `device` wrote its flash but did not verify it (the mouse may report
    // the new version over a damaged program); a verified update of it clears this.
    bool FlashUnverified(const DeviceDriver& device) const { return unverified_.contains(&device); }

    // The kind 2 loader; its owner connects it to the controller's events (ConnectLoader).
    Kind2Loader& Kind2() { return kind2_; }
    HidController& Controller() { return hid_; }

  private:
    HidController& hid_;
    const EventWait& wait_;
    UpdateProgress& progress_;
    Kind2Loader kind2_;
    bool running_ = false;
    bool loaderHold_ = false;
    const DeviceDriver* device_ = nullptr;
    std::set<const DeviceDriver*> unverified_;
};

}  // namespace zk
