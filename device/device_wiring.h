// Connects one device object to the HID controller's events the way the main window does for
// its device table: every device change runs CheckDevice, every input report goes to
// DispatchInput. For programs and tests with a single device object (zarkemo-ctl).
#pragma once

#include <QMetaObject>
#include <functional>

#include "device/device_driver.h"

namespace zk {

struct DeviceWiring {
    QMetaObject::Connection change;
    QMetaObject::Connection data;
    void Disconnect();
};

// `onCheck` (optional) receives each CheckDevice result.
DeviceWiring ConnectDevice(HidController& hid, DeviceDriver& device,
                           std::function<void(int)> onCheck = {});

}  // namespace zk
