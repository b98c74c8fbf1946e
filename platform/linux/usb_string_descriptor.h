// USB string descriptors of the device behind a hidraw node, asked for with a control transfer
// (libusb) because hidraw can only give the product, manufacturer and serial strings.
#pragma once

#include <string>

#include "platform/hid/hid_backend.h"

namespace zk {

// `devnode` is the hidraw node ("/dev/hidraw3"); the USB device is found through sysfs by its bus
// number and address. Returns the string (UTF-8); kNoAccess when the system refuses this user the
// USB device; kNone when it cannot be found or opened, has no such string, or does not answer
// within 500 ms. Blocks the caller for at most that long: call it off the GUI thread.
HidStringResult UsbStringDescriptorOfHidraw(const std::string& devnode, int index);

}  // namespace zk
