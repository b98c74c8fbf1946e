// What a device object asks of the program that hosts it (the main window, or zarkemo-ctl): the
// firmware-update guards, the button-action message and plain messages. Every default does
// nothing, so a host implements only what it offers. (Busy mode around a write is the caller's:
// it holds it while it asks the device to write.)
#pragma once

#include <cstdint>
#include <string>

namespace zk {

class DeviceDriver;

// A button's request to start its program or type its text.
struct ButtonActionRequest {
    // The action byte the mouse reported: bits 0-5 the button, bit 6 set for its send text and
    // clear for its launch path, bit 7 set.
    std::uint8_t action = 0;
    int device = 0;  // the device's index in the device table

    bool operator==(const ButtonActionRequest&) const = default;
};

class DeviceHost {
  public:
    virtual ~DeviceHost() = default;

    // A firmware update runs (for any device).
    virtual bool FirmwareUpdateRunning() const { return false; }
    // `device` is the one being updated.
    virtual bool IsBeingUpdated(const DeviceDriver& /*device*/) const { return false; }
    // The loader still holds `device`: normal traffic to it must be refused.
    virtual bool IsHeldByLoader(const DeviceDriver& /*device*/) const { return false; }
    // The mouse asks for a button's launch path or send text. Always called from the event loop
    // (posted by the driver), never inside input-report handling.
    virtual void PostButtonAction(const ButtonActionRequest& /*request*/) {}
    // A plain message box (start-up style, no skin).
    virtual void ShowPlainMessage(const std::string& /*text*/) {}
    // A profile file could not be saved (a write or an adoption of the mouse's memory went on:
    // the mouse and the other files hold what they should). `path` is the file's full path.
    virtual void ProfileSaveFailed(const std::string& /*path*/) {}
};

}  // namespace zk
