// `DeviceDriver`, the base class of a served HID device: one object per supported model for the
// whole run. It checks a matching device out of the HID controller when one arrives, hands it
// back when it is gone, sends commands as output reports and waits for their echo in input
// reports, and sends feature reports. Model-specific behaviour lives in virtual operations with
// safe defaults.
//
// Waits (`WaitIdle`, the echo of `SendCommand`) go through the wait-with-events service: events
// keep flowing, nothing spins or sleeps, and the clock is injectable. A wait ends early when the
// device is unplugged or reconnected (connectionCount changes), and the exchange then fails.
// Everything runs on the GUI thread; do not start a second exchange from an event handler while
// one waits (`IsBusy`).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/color_request.h"
#include "device/device_events.h"
#include "device/device_host.h"
#include "device/device_page_set.h"
#include "device/light_sync_data.h"
#include "device/profile_image.h"
#include "platform/event_wait.h"
#include "platform/hid/hid_controller.h"
#include "qorlib/text_ids.h"

namespace zk {

// Longest time an exchange waits for its echo.
inline constexpr std::int64_t kEchoTimeoutMs = 5000;
// Largest data length of one command (the 256-byte command buffer less its 5 header bytes).
inline constexpr int kMaxCommandLength = 251;

class DeviceDriver {
  public:
    // Negative ids make a device object that serves no physical device (always virtual).
    DeviceDriver(int vendorId, int productId, HidController* hid, EventWait wait,
                 DeviceHost* host = nullptr);
    virtual ~DeviceDriver();
    DeviceDriver(const DeviceDriver&) = delete;
    DeviceDriver& operator=(const DeviceDriver&) = delete;

    // Called for every device object on each HID device change: 1 when a device arrived (or a
    // virtual device was set up), -1 when the device was removed, 0 when nothing changed.
    int CheckDevice();
    // One output report and its echo. `data` may be empty (then `length` zeros are sent).
    bool SendCommand(std::uint8_t command, std::uint16_t address = 0,
                     std::span<const std::uint8_t> data = {}, int length = -1);
    bool SendFeature(std::uint8_t reportId, std::span<const std::uint8_t> data);
    // The 4-byte tick count as a feature report, when the model has a tick report.
    bool SendTick();
    // The controller's data event: true when this object took the report.
    bool DispatchInput(const HidDevice* device, std::uint8_t reportId,
                       std::span<const std::uint8_t> data);

    bool IsVirtual() const { return virtualMode_ || vendorId_ < 0 || productId_ < 0; }
    void SetVirtual(bool on);
    bool IsPlugged() const { return HidIsUsable(hidDevice_); }
    bool IsAvailable(bool requireLoaded) const;
    bool IsSupported() const { return supported_; }
    bool IsBusy() const { return busy_; }
    bool IsInitialised() const { return initialised_; }
    bool IsProfileLoaded() const { return profileLoaded_; }
    int Version() const { return version_; }
    const std::string& ProductName() const { return productName_; }
    int VendorId() const { return vendorId_; }
    int ProductId() const { return productId_; }
    int ConnectionCount() const { return connectionCount_; }
    HidDevice* Device() const { return hidDevice_; }
    // Observers of plugging, status reports and writes (see DeviceEvents); not owned, and
    // removed by their owner before they go.
    void AddObserver(DeviceEvents* observer);
    void RemoveObserver(DeviceEvents* observer);
    // Index of this object in the program's device table (used by button-action messages).
    int TableIndex() const { return tableIndex_; }
    void SetTableIndex(int index) { tableIndex_ = index; }

    int SelectProfile(int i);
    int ActiveProfile() const { return const_cast<DeviceDriver*>(this)->ActiveProfileRef(); }
    int ShownProfile() const { return const_cast<DeviceDriver*>(this)->ShownProfileRef(); }
    int HomeProfile() const { return const_cast<DeviceDriver*>(this)->HomeProfileRef(); }

    // Model-specific operations.
    virtual void OnRemoved() {}
    virtual void OnArrived() {}
    virtual bool HandleInput(std::uint8_t /*reportId*/, std::span<const std::uint8_t> /*data*/) {
        return false;
    }
    // Sets the built-in firmware; the base has none.
    virtual void PrepareBuiltInFirmware() { builtInFirmware_ = BuiltInFirmware{}; }
    virtual std::uint8_t GuardReportId() const { return 0; }
    virtual std::uint8_t LoaderReportId() const { return 0; }
    virtual std::uint8_t TickReportId() const { return 0; }
    virtual std::uint8_t OutputReportId() const = 0;
    virtual bool Matches(const HidDevice& /*device*/) const { return false; }
    virtual int MapProfileIndex(int i) const { return i; }
    virtual void OnProfileShown(int /*i*/) {}
    virtual void ShowActiveProfile(bool windowWasVisible);
    virtual void DiscardEdits(bool /*programEnds*/) {}
    virtual bool ApplyEdits(bool makeHome);
    virtual bool ResetToFactory() { return false; }
    virtual bool IsFreeProfileFileName(const std::filesystem::path& /*path*/) const { return true; }
    virtual bool TransferProfileFile(bool /*import*/, int /*profile*/,
                                     const std::filesystem::path& /*path*/) {
        return false;
    }
    virtual AssignmentSlot* ButtonSlot(int /*button*/, int /*profile*/) { return nullptr; }
    virtual ProfileImage::TextField* LaunchPath(int /*button*/, int /*profile*/) { return nullptr; }
    virtual ProfileImage::TextField* SendText(int /*button*/, int /*profile*/) { return nullptr; }
    virtual ProfileImage* ProfileRef(int /*profile*/) { return nullptr; }
    // Page tabs: (tab caption, page caption) TextIds per page.
    virtual std::vector<std::pair<int, int>> PageTable() const {
        return {{kTextMainControl, kTextMainControl}};
    }
    // `HomeProfile` when `path` equals, ignoring case, the profile's program path; else -1.
    virtual int MatchProgram(int profile, const std::u16string& path);
    // Shows a light-sync record on the device: a preview (final 0, detail 1) or the saved record
    // (final 1); no record ends the synchronised effect. Only devices that support light sync
    // are sent to.
    virtual void SendLightSync(const LightSyncData* /*record*/, int /*final*/, int /*detail*/) {}
    // Shows the colour dialog's colour live while it is chosen.
    virtual void PreviewColor(const ColorRequest& /*request*/) {}
    virtual bool SupportsLightSync() const { return true; }
    virtual bool HasFunctionGroups() const { return true; }
    virtual bool ShowsDpiGroup() const { return true; }
    virtual bool ShowsReportRateGroup() const { return true; }
    virtual bool ShowsShiftItem() const { return false; }
    virtual std::string FirmwareFileCaption() const { return "Hex file"; }

    // Page bookkeeping. The window builds the pages (BuildPages lives with the widgets) and hands
    // them over; currentPage starts at 0 then.
    void SetPages(std::unique_ptr<DevicePageSet> pages);
    DevicePageSet* Pages() const { return pages_.get(); }
    void DestroyPages();
    // i := MapPageIndex(i); a negative result does nothing; otherwise requestedPage := i, and
    // when that page exists it comes to the front, currentPage := i and OnPageShown(i) runs.
    void ShowPage(int i);
    void RedrawPages();
    int CurrentPage() const { return currentPage_; }
    int RequestedPage() const { return requestedPage_; }
    // The tab and title TextIds of page i, -1 outside the page table.
    int PageTabCaption(int i) const;
    int PageCaption(int i) const;
    virtual int MapPageIndex(int i) { return i; }
    virtual void OnPageShown(int /*i*/) {}
    virtual void SetPagesFont(const std::string& family, int charset);
    virtual void RefreshTexts();
    virtual void OnWindowMoved() {}

    // Required of every model.
    virtual void DeleteOwnFiles() = 0;
    virtual std::string DeviceImageFile() const = 0;
    virtual std::string DisplayName() const = 0;
    virtual int LightSyncMask() const = 0;
    virtual std::uint16_t MinFirmwareVersion() const = 0;
    virtual std::uint16_t MaxFirmwareVersion() const = 0;
    virtual std::string ProfileFileExt() const = 0;
    virtual std::string ProfileFileCaption() const = 0;
    virtual bool SupportsFirmwareUpdate() const = 0;
    virtual int FirmwareLoaderKind() const = 0;
    virtual std::string FirmwareFileMask() const = 0;
    virtual std::string FirmwareImageTag() const = 0;
    // Version and image sum from a firmware file name (without folder); either output may be
    // null, both start at -1.
    virtual bool ParseFirmwareFileName(std::string_view name, int* version, int* sum) const = 0;

    // The firmware that ships with the program: a binary image placed at address 0 (the image
    // is not owned), or HEX text lines when `useLines` is set.
    struct BuiltInFirmware {
        std::string name;
        std::vector<std::string> lines;
        int version = -1;
        std::span<const std::uint8_t> image;
        bool useLines = false;
    };
    const BuiltInFirmware& BuiltIn() const { return builtInFirmware_; }

  protected:
    // The profile indexes; a model with a profile model keeps them there.
    virtual int& ActiveProfileRef() { return activeProfile_; }
    virtual int& ShownProfileRef() { return shownProfile_; }
    virtual int& HomeProfileRef() { return homeProfile_; }

    // The traffic of one write or read: whether the loader holds the device is asked once, when
    // the outermost scope begins, and every command and feature report inside follows that
    // answer (a firmware update cannot start while a write runs: busy mode keeps the window's
    // controls off).
    class TrafficScope {
      public:
        explicit TrafficScope(DeviceDriver& device);
        ~TrafficScope();
        TrafficScope(const TrafficScope&) = delete;
        TrafficScope& operator=(const TrafficScope&) = delete;

      private:
        DeviceDriver& device_;
        bool outermost_;
    };

    DeviceHost& Host() const { return *host_; }
    BuiltInFirmware& BuiltInRef() { return builtInFirmware_; }
    const EventWait& Waiter() const { return wait_; }
    void SetProfileLoaded(bool loaded) { profileLoaded_ = loaded; }
    // Calls `call` for each observer (one may remove itself meanwhile).
    template <typename Call>
    void NotifyObservers(Call call) {
        const std::vector<DeviceEvents*> targets = observers_;
        for (DeviceEvents* o : targets) {
            if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) {
                call(*o);
            }
        }
    }
    // Called after the pages were destroyed (not from the base destructor).
    virtual void OnPagesDestroyed() {}

  private:
    bool WaitIdle();
    // The loader holds this device: its normal traffic is refused.
    bool HeldByLoader() const {
        return loaderHold_.has_value() ? *loaderHold_ : host_->IsHeldByLoader(*this);
    }
    bool ExchangeIntact() const {
        return connectionCount_ == exchangeMark_ && HidIsUsable(hidDevice_);
    }

    int vendorId_;
    int productId_;
    HidController* hid_;
    EventWait wait_;
    DeviceHost* host_;
    HidDevice* hidDevice_ = nullptr;
    int version_ = -1;
    std::string productName_;
    bool supported_ = true;
    bool virtualMode_ = false;
    bool busy_ = false;
    int echo_ = -1;
    std::int64_t lastTraffic_ = 0;
    int connectionCount_ = 0;
    int exchangeMark_ = 0;
    bool initialised_ = false;
    bool profileLoaded_ = false;
    int activeProfile_ = 0;
    int homeProfile_ = 0;
    int shownProfile_ = 0;
    int tableIndex_ = 0;
    std::vector<DeviceEvents*> observers_;
    BuiltInFirmware builtInFirmware_;
    std::unique_ptr<DevicePageSet> pages_;
    int currentPage_ = 0;
    int requestedPage_ = -1;
    // The answer of the loader question inside a TrafficScope.
    std::optional<bool> loaderHold_;
};

}  // namespace zk
