// One HID interface as the controller lists it. The object stays valid while it is checked out,
// even after it was unplugged (then every I/O fails); a free device that disappears is dropped
// by the controller at the next enumeration.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/hid/hid_backend.h"
#include "platform/hid/hid_types.h"

namespace zk {

class HidController;

class HidDevice {
  public:
    HidDevice(HidBackend& backend, HidDeviceInfo info, HidCaps caps, bool capsValid);

    const std::string& Path() const { return info_.path; }
    const HidAttributes& Attributes() const { return info_.attributes; }
    // Capabilities from the report descriptor; all zero when the descriptor could not be parsed.
    const HidCaps& Caps() const { return caps_; }
    bool HasValidCaps() const { return capsValid_; }
    const std::string& ProductName() const { return info_.product; }
    const std::vector<std::uint8_t>& ReportDescriptor() const { return info_.reportDescriptor; }

    bool IsPluggedIn() const { return plugged_; }
    bool IsCheckedOut() const { return checkedOut_; }
    // The last try to check the device out was refused by the system for lack of access rights.
    bool AccessRefused() const { return accessRefused_; }
    // The last try to check the device out found it held by another program (which keeps it
    // for itself until it lets it go); a later try may succeed.
    bool HeldElsewhere() const { return heldElsewhere_; }

    // `report` begins with the report id. Results as in the backend's transport contract;
    // every call fails at once while the device is unplugged or not checked out.
    int WriteOutputReport(std::span<const std::uint8_t> report);
    bool SetFeature(std::span<const std::uint8_t> report);
    int GetFeature(std::span<std::uint8_t> report);
    std::optional<std::string> IndexedString(int index);
    // The same without blocking: `done` runs from the event loop (kNone when the device is not
    // usable).
    void RequestIndexedString(int index, std::function<void(const HidStringResult&)> done);
    // The device belongs to the simulated mouse.
    bool IsSimulated() const;

  private:
    friend class HidController;
    bool Usable() const { return plugged_ && checkedOut_; }

    // Numbers every device object the controller creates, so a queued report finds the very
    // object it was read for (a replugged device gets a new object under the same path).
    std::uint64_t serial_ = 0;

    HidBackend* backend_;
    HidDeviceInfo info_;
    HidCaps caps_;
    bool capsValid_;
    bool plugged_ = true;
    bool heldElsewhere_ = false;
    bool checkedOut_ = false;
    bool accessRefused_ = false;
};

// Free helpers over a possibly absent device.
inline bool HidIsPlugged(const HidDevice* d) {
    return d != nullptr && d->IsPluggedIn();
}
inline bool HidIsUsable(const HidDevice* d) {
    return HidIsPlugged(d) && d->IsCheckedOut();
}
inline bool HidIsSame(const HidDevice* d, const HidDevice* other) {
    return d == other && HidIsUsable(d);
}
// Number of value capabilities (buttons excluded) of one report type.
int HidValueCapCount(const HidDevice* d, HidReportType type);
// Some capability of that type carries `reportId`.
bool HidHasReport(const HidDevice* d, std::uint8_t reportId, HidReportType type);
inline bool HidHasInputReport(const HidDevice* d, std::uint8_t id) {
    return HidHasReport(d, id, HidReportType::Input);
}
inline bool HidHasOutputReport(const HidDevice* d, std::uint8_t id) {
    return HidHasReport(d, id, HidReportType::Output);
}

}  // namespace zk
