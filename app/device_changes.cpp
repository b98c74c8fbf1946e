/*
 * Keeps the selection on a usable device as mice come and go. OnDeviceChange checks the devices
 * first, then moves the selection through Select and tells the window what follows from it. Select
 * is the one place that changes the current index, and it refuses a device that is not available
 * and loaded.
 */
#include "app/device_changes.h"

#include "app/busy_mode.h"

namespace zk {

bool DeviceChanges::AnyAvailable(bool requireLoaded) const {
    for (int i = 0; i < devices_.Count(); ++i) {
        if (devices_.At(i)->IsAvailable(requireLoaded)) {
            return true;
        }
    }
    return false;
}

int DeviceChanges::AvailableLoadedCount() const {
    int n = 0;
    for (int i = 0; i < devices_.Count(); ++i) {
        n += devices_.At(i)->IsAvailable(true) ? 1 : 0;
    }
    return n;
}

bool DeviceChanges::AnyPlugged() const {
    for (int i = 0; i < devices_.Count(); ++i) {
        if (devices_.At(i)->IsPlugged()) {
            return true;
        }
    }
    return false;
}

bool DeviceChanges::Select(int index, bool force) {
    const DeviceDriver* d = devices_.At(index);
    if (d == nullptr || !d->IsAvailable(true)) {
        return false;
    }
    const bool changed = force || index != current_;
    current_ = index;
    window_.ShowSelectedDevice(index, changed);
    return true;
}

void DeviceChanges::SelectNext() {
    const int n = devices_.Count();
    // The last step comes back to the current device, so a lone usable one is selected again. With
    // an empty table the loop never runs, which also avoids a modulo by zero.
    for (int step = 1; step <= n; ++step) {
        if (Select((current_ + step) % n, false)) {
            return;
        }
    }
}

void DeviceChanges::SelectPrev() {
    const int n = devices_.Count();
    for (int step = 1; step <= n; ++step) {
        // C++ remainders keep the sign of the dividend, hence the added n: with n = 3, current 0
        // and step 1, -1 % 3 is -1, plus 3 gives 2, the last device.
        if (Select(((current_ - step) % n + n) % n, false)) {
            return;
        }
    }
}

void DeviceChanges::OnDeviceChange() {
    // Must be read before the checks below, which can change the plugged state.
    const bool pluggedBefore = AnyPlugged();
    bool arrived = false;
    bool removed = false;
    int candidate = -1;
    {
        const BusyGuard busy(busy_);
        for (int i = 0; i < devices_.Count(); ++i) {
            const int r = devices_.At(i)->CheckDevice();
            if (r > 0) {
                arrived = true;
                // The first arrival that is plugged wins; later ones in the same pass don't
                // replace it.
                if (candidate < 0 && devices_.At(i)->IsPlugged()) {
                    candidate = i;
                }
            } else if (r < 0) {
                removed = true;
            }
        }
    }
    window_.PollLoaderDevice();
    if (AnyAvailable(false)) {
        // A removal elsewhere keeps the current device, which Select shows again; the search
        // starts only when it is gone itself.
        if (removed && !Select(current_, false)) {
            SelectNext();
        }
        if (arrived) {
            window_.SetTrayState(-1);
            if (pluggedBefore) {
                // With a mouse already plugged, a newcomer does not take over the selection; only
                // its active profile is shown.
                if (window_.FirmwareUpdateRunning() || (candidate >= 0 && candidate != current_)) {
                    if (DeviceDriver* d = devices_.At(candidate >= 0 ? candidate : current_)) {
                        d->ShowActiveProfile(window_.IsShown());
                    }
                }
                window_.RefreshHeader();
            } else {
                if (candidate >= 0) {
                    Select(candidate, false);
                }
                window_.ShowForArrival();
            }
        }
        window_.SendTickToDevices(-1);
        window_.SetProfileSwitchingWanted(true);
    } else {
        window_.SetProfileSwitchingWanted(false);
        window_.NoDeviceLeft();
    }
    if (arrived || removed) {
        window_.DevicesChanged();
    }
}

}  // namespace zk
