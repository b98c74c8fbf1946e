#include "update/firmware_update_driver.h"

#include <filesystem>
#include <memory>

#include "device/device_driver.h"
#include "firmware/builtin_firmware.h"
#include "firmware/firmware_validation.h"
#include "qorlib/text_helpers.h"

namespace zk {

bool FirmwareUpdateDriver::BuiltInAllowedFor(const DeviceDriver& device) const {
    if (!BuiltInFirmwareIsStandIn()) {
        return true;
    }
    // A mouse waiting in its loader has no device of its own: the bus decides.
    const HidDevice* hid = device.Device();
    return hid != nullptr ? hid->IsSimulated() : update_.Controller().Backend().IsSimulated();
}

int FirmwareUpdateDriver::RunFirmwareUpdate(DeviceDriver* device, const FirmwarePathView& pathView,
                                            bool showVersion, bool builtIn,
                                            ProgressTarget* target) {
    if (device == nullptr) {
        return -1;
    }
    const auto& firmware = device->BuiltIn();
    std::string path;
    if (builtIn) {
        path = firmware.name;
        if (path.empty()) {
            return -1;
        }
    } else {
        const auto picked = prompts_.pickFile ? prompts_.pickFile(*device) : std::nullopt;
        if (!picked || picked->empty()) {
            return -1;
        }
        path = *picked;
    }

    const auto image = std::make_unique<FirmwareImage>();
    FirmwareCheckResult check;
    if (builtIn && !BuiltInAllowedFor(*device)) {
        check.error = "this build carries no firmware for the mouse";
    } else {
        const FirmwareSource source =
            builtIn
                ? (firmware.useLines ? FirmwareSource::Lines(path, firmware.lines)
                                     : FirmwareSource::Binary(path, firmware.lines, firmware.image))
                : FirmwareSource::File(path);
        const FirmwareRules rules{device->FirmwareLoaderKind(), device->FirmwareImageTag(),
                                  device->MinFirmwareVersion(), device->MaxFirmwareVersion()};
        check = ValidateFirmware(source, std::filesystem::path(path).filename().string(), rules,
                                 *image);
    }

    if (pathView) {
        pathView(builtIn && showVersion
                     ? device->DisplayName() +
                           "(V: " + VersionWordText(static_cast<uint16_t>(firmware.version)) + ")"
                     : path);
    }
    if (!check.ok) {
        if (prompts_.refuse) {
            prompts_.refuse(*device, check.error);
        }
        return 1;
    }
    if (!(builtIn && !showVersion) &&
        !(prompts_.confirm && prompts_.confirm(*device, check.version))) {
        return 1;
    }
    progress_.SetProgressTarget(target);
    update_.Run(*device, *image);
    progress_.ClearProgressTarget();
    return 0;
}

}  // namespace zk
