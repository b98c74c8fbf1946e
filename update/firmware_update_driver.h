// The one firmware update operation of the program (RunFirmwareUpdate): takes the device's
// built-in firmware or a file the user picks, validates it, asks for confirmation, points the
// progress at the caller's page and runs the device's loader. The questions and notices go
// through the prompts the window gives it, so the driver itself shows nothing.
//
// The built-in stand-in of a build without real firmware is offered only to the simulated mouse;
// a real mouse is told that this build carries no firmware.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "update/device_firmware_update.h"
#include "update/progress_target.h"

namespace zk {

class DeviceDriver;

struct FirmwarePrompts {
    // The firmware file dialog; nothing when cancelled.
    std::function<std::optional<std::string>(const DeviceDriver&)> pickFile;
    // "Are you sure to update the firmware?" with the new version; true on OK.
    std::function<bool(const DeviceDriver&, int version)> confirm;
    // "Firmware file error!" for the device, with the reason.
    std::function<void(const DeviceDriver&, const std::string& why)> refuse;
};

// Where the chosen file is shown (the window's path edit); may be empty.
using FirmwarePathView = std::function<void(const std::string&)>;

class FirmwareUpdateDriver {
  public:
    FirmwareUpdateDriver(DeviceFirmwareUpdate& update, UpdateProgress& progress,
                         FirmwarePrompts prompts = {})
        : update_(update), progress_(progress), prompts_(std::move(prompts)) {}

    // -1 no device or no file, 0 flashed (the loader ran; its texts say how it went), 1 refused,
    // declined or failed validation.
    int RunFirmwareUpdate(DeviceDriver* device, const FirmwarePathView& pathView, bool showVersion,
                          bool builtIn, ProgressTarget* target);

    // The built-in firmware may be written to this device.
    bool BuiltInAllowedFor(const DeviceDriver& device) const;

    bool Running() const { return update_.Running(); }
    // A mouse waits in its loader for firmware.
    bool LoaderWaiting() const { return update_.Kind2().LoaderWaiting(); }
    // The device's last flash did not verify: it needs firmware whatever its version says.
    bool FlashUnverified(const DeviceDriver& device) const {
        return update_.FlashUnverified(device);
    }
    void SetPrompts(FirmwarePrompts prompts) { prompts_ = std::move(prompts); }

  private:
    DeviceFirmwareUpdate& update_;
    UpdateProgress& progress_;
    FirmwarePrompts prompts_;
};

}  // namespace zk
