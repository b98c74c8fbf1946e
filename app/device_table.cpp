/*
 * Fills the device table with one Qx740r driver, dropping earlier devices first, and returns a
 * message with the table emptied if an entry is null.
 */
#include "app/device_table.h"

#include "device/mouse_driver.h"

namespace zk {

std::string DeviceTable::Create(HidController* hid, const EventWait& wait,
                                const std::filesystem::path& configDir,
                                DesktopMouseSettings* desktop, DeviceHost* host, bool demoMode) {
    Clear();
    Add(std::make_unique<Qx740rDriver>(hid, wait, configDir, desktop, host));
    for (int i = 0; i < Count(); ++i) {
        if (devices_[static_cast<std::size_t>(i)] == nullptr) {
            Clear();
            return "CreateClassDevice...Fail!!";
        }
        if (demoMode) {
            devices_[static_cast<std::size_t>(i)]->SetVirtual(true);
        }
    }
    return {};
}

void DeviceTable::Add(std::unique_ptr<DeviceDriver> device) {
    if (device != nullptr) {
        // Set before the push, so Count() is still the place the device will take: the first gets
        // 0.
        device->SetTableIndex(Count());
    }
    devices_.push_back(std::move(device));
}

void DeviceTable::Clear() {
    devices_.clear();
}

}  // namespace zk
