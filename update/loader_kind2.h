// The kind 2 firmware update: the mouse is switched into its loader device by three USB string
// descriptor requests, the loader device (VendorID 0x4B7D, ProductID 0x5E19, usage page 0xFF32,
// usage 0, 37-byte input and output reports) is checked out of the HID controller, the flash
// area is erased, programmed and read back (kind2_protocol.h), and a reboot request sends the
// loader away so that the mouse returns with its new firmware.
//
// The owner of the HID controller calls PollLoaderDevice on every device change (after the
// device objects) and LoaderListener with every input report. All waits go through the
// event-wait service, so those calls arrive while the loader waits. The waits that have no
// natural end are bounded: 30 s for the loader to appear (then text 223), 30 s for it to leave
// and 30 s for the mouse to return (then text 229). A request's wait ends at once when the loader
// leaves; a loader that leaves during the update ends it with the disconnected text, one that
// stops answering with 225.
//
// The string requests run without blocking (the window keeps working while the USB transfers
// wait). When the system refuses the user the mouse's USB device or the loader device (the udev
// rule is missing), the update ends at once with text 275 instead of waiting for a loader that
// cannot come or be opened, and AccessRefused says so.
//
// When the mouse is absent but its loader device is present (a mouse left in its loader by an
// interrupted update), RunLoaderKind2 flashes that loader directly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "firmware/firmware_image.h"
#include "platform/event_wait.h"
#include "platform/hid/hid_controller.h"
#include "update/kind2_protocol.h"
#include "update/progress_target.h"

namespace zk {

inline constexpr int kLoaderAppearWaitMs = 30000;
inline constexpr int kLoaderLeaveWaitMs = 30000;
inline constexpr int kMouseReturnWaitMs = 30000;
// The three string requests together; each transfer gives up after 500 ms.
inline constexpr int kSwitchStringsWaitMs = 5000;

// True for the loader device's HID interface.
bool MatchesLoaderDevice(const HidDevice& device);

class Kind2Loader final : private Kind2Link {
  public:
    Kind2Loader(HidController& controller, const EventWait& wait, UpdateProgress& progress);
    ~Kind2Loader() override;
    Kind2Loader(const Kind2Loader&) = delete;
    Kind2Loader& operator=(const Kind2Loader&) = delete;

    // Called at the reboot request: the owner clears its loader-hold flag.
    void SetReleaseHold(std::function<void()> releaseHold) {
        releaseHold_ = std::move(releaseHold);
    }

    void PollLoaderDevice();
    void LoaderListener(HidDevice* device, uint8_t reportId, std::span<const uint8_t> data);

    // The whole update. `mouse` gives the mouse's current vendor interface (the device object's
    // checked-out device, none while unplugged); `image` is copied before anything is sent.
    // True when the flash verified and the mouse came back.
    bool RunLoaderKind2(const std::function<HidDevice*()>& mouse, const FirmwareImage& image);

    HidDevice* HeldLoader() const { return loader_; }
    bool Searching() const { return searching_; }
    // A loader device is plugged in (held or free): a mouse waits in its loader for firmware.
    bool LoaderWaiting() const;
    // The last update ended because the system refused access to the mouse or its loader.
    bool AccessRefused() const { return accessRefused_; }
    // The last update reached the loader but did not verify its flash: whatever the mouse says
    // of its version afterwards, its program may be damaged.
    bool FlashUnverified() const { return flashUnverified_; }

  private:
    std::optional<Kind2Reply> Request(const Kind2Report& request) override;
    bool Present() const override;
    void Reboot(const std::function<HidDevice*()>& mouse, bool* mouseBack);
    // Sends the three string requests in order and waits for their answers; false when the
    // system refused the transfers.
    bool AskMouseToSwitch(HidDevice& mouse);
    // A loader device is listed that could not be opened for lack of access rights.
    bool LoaderRefused() const;

    HidController& controller_;
    const EventWait& wait_;
    UpdateProgress& progress_;
    std::function<void()> releaseHold_;
    HidDevice* loader_ = nullptr;
    bool searching_ = false;
    bool replyArrived_ = false;
    bool accessRefused_ = false;
    bool flashUnverified_ = false;
    Kind2Reply reply_{};
};

// Connects the loader to the controller's events for programs without a main window (zarkemo-ctl,
// tests, benchmarks): PollLoaderDevice on every device change, LoaderListener with every input
// report. Connect it after the device objects so that it runs after them.
struct LoaderWiring {
    QMetaObject::Connection change;
    QMetaObject::Connection data;
    void Disconnect();
};
LoaderWiring ConnectLoader(HidController& hid, Kind2Loader& loader);

}  // namespace zk
