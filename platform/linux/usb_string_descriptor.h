// USB string descriptors of the device behind a hidraw node, asked for with a control transfer
// (libusb) because hidraw can only give the product, manufacturer and serial strings.
#pragma once

#include <optional>
#include <string>

namespace zk {

// `devnode` is the hidraw node ("/dev/hidraw3"); the USB device is found through sysfs by its bus
// number and address. Returns the string (UTF-8) or nothing when the device cannot be found,
// opened, or does not answer within 500 ms. Blocks the caller for at most that long.
std::optional<std::string> UsbStringDescriptorOfHidraw(const std::string& devnode, int index);

}  // namespace zk
