/*
 * Replaces a device's pages with newly built ones and, for a mouse with its own page, routes the
 * driver's model changes to that page.
 */
#include "app/device_pages/device_page_factory.h"

#include "app/device_pages/qx740r_page.h"
#include "device/mouse_driver.h"

namespace zk {

int BuildDevicePages(DeviceDriver& device, const std::filesystem::path& skinDir, QWidget* owner,
                     int x, int y, const DevicePageHooks& hooks) {
    device.DestroyPages();
    if (auto* mouse = dynamic_cast<Qx740rDriver*>(&device)) {
        std::unique_ptr<Qx740rPage> page = Qx740rPage::Build(*mouse, skinDir, owner, x, y, hooks);
        if (page == nullptr) {
            return 0;
        }
        // Taken before the move empties the pointer; the listener needs the page's address after
        // the device owns it.
        Qx740rPage* raw = page.get();
        device.SetPages(std::move(page));
        mouse->SetChangeListener([raw](ModelChange change) { raw->OnModelChange(change); });
        return 1;
    }
    device.SetPages(nullptr);
    return 1;
}

}  // namespace zk
