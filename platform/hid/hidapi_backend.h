// The system's HID devices through hidapi, for the systems other than Linux (Linux reads its
// hidraw nodes directly: platform/linux/hidraw_backend.h). One reader thread per open device
// hands its input reports to the GUI thread.
#pragma once

#include <memory>

#include "platform/hid/hid_backend.h"

namespace zk {

std::unique_ptr<HidBackend> CreateHidapiBackend();

}  // namespace zk
