// The system's HID devices on Linux: hidraw through hidapi, hot-plug from a libudev monitor
// (event-driven, no polling), report descriptors read from sysfs, and one reader thread per
// open device that hands its input reports to the GUI thread.
#pragma once

#include <memory>

#include "platform/hid/hid_backend.h"

namespace zk {

std::unique_ptr<HidBackend> CreateHidrawBackend();

}  // namespace zk
