// Sending the light-sync record to every device that takes part, and which device types are
// present to take part.
#pragma once

#include <span>

#include "device/device_driver.h"
#include "device/light_sync_data.h"

namespace zk {

// For each available device that supports light sync and is addressed (`type` negative: every
// device with a light-sync mask; 0..31: the devices whose mask has that bit): the record when
// none is given or the device's mask shares a bit with the record's device mask, otherwise no
// record, which ends the effect on that device.
void SendLightSyncToDevices(std::span<DeviceDriver* const> devices, const LightSyncData* record,
                            int final, int detail, int type);

// The light-sync masks of the available devices that support light sync, combined.
int LightSyncDeviceTypes(std::span<DeviceDriver* const> devices);

}  // namespace zk
