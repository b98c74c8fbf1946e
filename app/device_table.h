// The device objects of the program (at most 32; this program serves one model) and their
// creation at start-up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/device_driver.h"

namespace zk {

inline constexpr int kDeviceMaxCount = 32;

class DesktopMouseSettings;

class DeviceTable {
  public:
    int Count() const { return static_cast<int>(devices_.size()); }
    // The device at `index`, none outside the table.
    DeviceDriver* At(int index) const {
        return index >= 0 && index < Count() ? devices_[static_cast<std::size_t>(index)].get()
                                             : nullptr;
    }
    // Destroys whatever the table holds and creates the device objects of the served models.
    // Returns the plain message of a failure ("deviceMaxCount <= 0" ...), empty on success.
    std::string Create(HidController* hid, const EventWait& wait,
                       const std::filesystem::path& configDir, DesktopMouseSettings* desktop,
                       DeviceHost* host, bool demoMode);
    // Appends a device object; it learns its index in the table.
    void Add(std::unique_ptr<DeviceDriver> device);
    void Clear();

  private:
    std::vector<std::unique_ptr<DeviceDriver>> devices_;
};

}  // namespace zk
