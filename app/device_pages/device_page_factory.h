// BuildPages of the device objects: each model's pages are widgets, so the windows build them
// and hand them to the device object, which keeps the bookkeeping.
#pragma once

#include <filesystem>

#include "app/device_pages/device_page_hooks.h"

class QWidget;

namespace zk {

class DeviceDriver;

// Builds the pages of `device` on `owner` at (x, y). Returns the page mask (bit i: page i
// exists); 0 when a page that the model needs could not be built. A model without pages of its
// own keeps none and answers 1, as the base device does.
int BuildDevicePages(DeviceDriver& device, const std::filesystem::path& skinDir, QWidget* owner,
                     int x, int y, const DevicePageHooks& hooks);

}  // namespace zk
