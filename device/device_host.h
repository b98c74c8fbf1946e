// What a device object asks of the program that hosts it (the main window, or zarkemo-ctl):
// busy mode around writes, the firmware-update guards, the button-action message and plain
// messages. Every default does nothing, so a host implements only what it offers.
#pragma once

#include <string>

namespace zk {

class DeviceDriver;

class DeviceHost {
  public:
    virtual ~DeviceHost() = default;

    // Nested busy mode around device writes.
    virtual void SetBusy(bool /*on*/) {}
    // A firmware update runs (for any device).
    virtual bool FirmwareUpdateRunning() const { return false; }
    // `device` is the one being updated.
    virtual bool IsBeingUpdated(const DeviceDriver& /*device*/) const { return false; }
    // The loader still holds `device`: normal traffic to it must be refused.
    virtual bool IsHeldByLoader(const DeviceDriver& /*device*/) const { return false; }
    // The mouse asks for a button's launch path or send text: code + 256 x device index. Always
    // called from the event loop (posted by the driver), never inside input-report handling.
    virtual void PostButtonAction(int /*wParam*/) {}
    // A plain message box (start-up style, no skin).
    virtual void ShowPlainMessage(const std::string& /*text*/) {}
    // A profile file could not be saved (a write or an adoption of the mouse's memory went on:
    // the mouse and the other files hold what they should). `path` is the file's full path.
    virtual void ProfileSaveFailed(const std::string& /*path*/) {}
};

}  // namespace zk
