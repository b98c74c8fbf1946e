#include "update/device_firmware_update.h"

#include <QCoreApplication>

#include "update/loader_kind3.h"

namespace zk {
namespace {

// The device object's checked-out device, as the kind 3 loader sees it. The loader talks to the
// HID device directly: the object itself refuses traffic while the loader holds it.
class Kind3OverDevice final : public Kind3Device {
  public:
    explicit Kind3OverDevice(DeviceDriver& device) : device_(device) {}
    bool Usable() override { return device_.IsPlugged(); }
    int FeatureReportLength() override {
        return Usable() ? device_.Device()->Caps().featureReportByteLength : 0;
    }
    uint8_t GuardReportId() override { return device_.GuardReportId(); }
    uint8_t LoaderReportId() override { return device_.LoaderReportId(); }
    bool SetFeature(std::span<const uint8_t> report) override {
        return Usable() && device_.Device()->SetFeature(report);
    }
    bool GetFeature(std::span<uint8_t> report) override {
        return Usable() && device_.Device()->GetFeature(report) > 0;
    }
    // Every new enumeration is a new check-out, which the connection count numbers.
    uint64_t Identity() override {
        return Usable() ? static_cast<uint64_t>(device_.ConnectionCount()) : 0;
    }

  private:
    DeviceDriver& device_;
};

}  // namespace

DeviceFirmwareUpdate::DeviceFirmwareUpdate(HidController& hid, const EventWait& wait,
                                           UpdateProgress& progress)
    : hid_(hid), wait_(wait), progress_(progress), kind2_(hid, wait, progress) {
    kind2_.SetReleaseHold([this] { loaderHold_ = false; });
}

bool DeviceFirmwareUpdate::Run(DeviceDriver& device, const FirmwareImage& image) {
    device_ = &device;
    running_ = true;
    loaderHold_ = true;
    bool ok = false;
    if (device.FirmwareLoaderKind() == 2) {
        ok = kind2_.RunLoaderKind2([&device] { return device.Device(); }, image);
        if (kind2_.FlashUnverified()) {
            unverified_.insert(&device);
        } else if (ok) {
            unverified_.erase(&device);
        }
    } else if (device.FirmwareLoaderKind() == 3) {
        Kind3OverDevice target(device);
        Kind3Loader loader({target, wait_, progress_, [this] { loaderHold_ = false; },
                            [] { return QCoreApplication::closingDown(); }},
                           image);
        ok = loader.RunLoaderKind3();
    }
    running_ = false;
    loaderHold_ = false;
    device_ = nullptr;
    return ok;
}

}  // namespace zk
