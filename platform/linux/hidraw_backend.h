// The system's HID devices on Linux through the kernel's hidraw interface: a node per device,
// read and written on the GUI thread (a QSocketNotifier wakes it only when a report arrived; no
// reader threads, nothing runs while the mouse is silent), features and the report descriptor
// through the hidraw ioctls, hot-plug from a libudev monitor.
//
// Report shape: hidraw reads carry the report id in front only for devices that number their
// reports. The backend puts a 0 in front of the reports of a device whose descriptor declares no
// report ids, so the controller gets the transport contract's shape from every device. Writes
// and feature reports already start with the report id (0 for none), which is what hidraw asks
// for: nothing is added on output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace zk {

// A udev event about a hidraw node ("add", "remove", "change").
struct HidrawEvent {
    std::string action;
    std::string devnode;
};

// What the backend asks of the system: udev and sysfs for the device list and hot-plug, and the
// device nodes. Tests stand a socket pair in for a node (it keeps report boundaries as a hidraw
// node does) and answer the ioctls themselves.
class HidrawSystem {
  public:
    virtual ~HidrawSystem() = default;
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // A descriptor that becomes readable when hot-plug events wait; -1 when there is none.
    virtual int MonitorFd() = 0;
    virtual std::vector<HidrawEvent> ReceiveEvents() = 0;
    // The node opened for reading and writing without blocking; -1 (errno set) on failure.
    virtual int OpenNode(const std::string& path) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    // A USB string descriptor of the device behind the node (hidraw has no call for it). Runs on
    // the backend's worker thread and may wait for the device.
    virtual HidStringResult IndexedString(const std::string& path, int index) = 0;
};

std::unique_ptr<HidrawSystem> CreateLinuxHidrawSystem();
std::unique_ptr<HidBackend> CreateHidrawBackend(std::unique_ptr<HidrawSystem> system);
// On the system's udev, sysfs and /dev/hidraw* nodes.
std::unique_ptr<HidBackend> CreateHidrawBackend();

}  // namespace zk
