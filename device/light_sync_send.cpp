/*
 * Walks a device table, which may hold null entries, and picks devices by availability, light-sync
 * support and mask bits. LightSyncDeviceTypes uses the same first tests to gather the masks.
 */
#include "device/light_sync_send.h"

namespace zk {

void SendLightSyncToDevices(std::span<DeviceDriver* const> devices, const LightSyncData* record,
                            int final, int detail, int type) {
    for (DeviceDriver* device : devices) {
        if (device == nullptr || !device->IsAvailable(false) || !device->SupportsLightSync())
            continue;
        const auto mask = static_cast<uint32_t>(device->LightSyncMask());
        // The range test keeps the shift within the 32 bits of the mask. With mask 6, type 1 gives
        // 6 >> 1 & 1 = 1 and addresses the device; type 0 does not.
        const bool addressed =
            (type < 0 && mask != 0) || (type >= 0 && type <= 31 && (mask >> type & 1u) != 0);
        if (!addressed)
            continue;
        if (record == nullptr || (mask & record->DeviceMask()) != 0)
            device->SendLightSync(record, final, detail);
        else
            device->SendLightSync(nullptr, 0, 0);
    }
}

int LightSyncDeviceTypes(std::span<DeviceDriver* const> devices) {
    int types = 0;
    for (const DeviceDriver* device : devices) {
        if (device != nullptr && device->IsAvailable(false) && device->SupportsLightSync())
            types |= device->LightSyncMask();
    }
    return types;
}

}  // namespace zk
