// What the update window, its list and its run need from the program's main window.
#pragma once

#include <vector>

class QWidget;

namespace zk {

class DeviceDriver;

class UpdateWindowHost {
  public:
    virtual ~UpdateWindowHost() = default;
    // The device objects, in device-table order.
    virtual std::vector<DeviceDriver*> UpdateDevices() = 0;
    // The device shown in the main window (the one "Borwse" and the internal start flash).
    virtual DeviceDriver* CurrentUpdateDevice() = 0;
    // The number of available updates, for "Update Tool" and "Update Button".
    virtual void SetUpdateCount(int count) = 0;
    // The window the update window is placed over (may be null).
    virtual QWidget* UpdateWindowAnchor() = 0;
};

}  // namespace zk
