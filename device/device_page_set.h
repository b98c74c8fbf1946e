// The skin pages of a device as the device object sees them. The pages themselves are widgets and
// live above the device layer (app/device_pages/); the device object owns them through this
// interface and keeps the page bookkeeping (which page is shown, which was asked for).
#pragma once

#include <string>

namespace zk {

inline constexpr int kMaxDevicePages = 4;

class DevicePageSet {
  public:
    virtual ~DevicePageSet() = default;

    // Whether page `index` (0..3) exists.
    virtual bool HasPage(int index) const = 0;
    // Brings page `index` in front of the other pages of the window.
    virtual void BringToFront(int index) = 0;
    // Repaints every page.
    virtual void Redraw() = 0;
    // Gives every page the font of the current language.
    virtual void SetFont(const std::string& family, int charset) = 0;
    // Sets every caption from the current language.
    virtual void RefreshTexts() = 0;
    // Clears the hover look of every page.
    virtual void ClearHover() {}
    // Puts the edits still open on the pages (an entry box not confirmed yet) into the shown
    // profile. The window calls it before it asks the device to write.
    virtual void CommitEdits() {}
    // Closes the open edits without keeping them (another page is shown).
    virtual void DropEdits() {}
};

}  // namespace zk
