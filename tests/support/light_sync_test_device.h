// A device that takes part in light sync, for tests (the supported mouse does not): on the
// simulated HID bus it receives each light-sync record as a feature report
// [id 0x0B, final, detail, has record, 48 record bytes].
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_driver.h"
#include "platform/hid/sim_hid_bus.h"

namespace zk::test {

inline constexpr std::uint8_t kLightSyncReportId = 0x0B;

// The bus side of the test device. It always counts as plugged in and keeps the feature reports it
// receives, so a test can compare what LightSyncTestDevice sent with what arrived.
class LightSyncEndpoint : public SimHidEndpoint {
  public:
    // The product id has to be the one given to LightSyncTestDevice; with the fixed vendor id
    // 0x3C5A it is what Matches compares.
    LightSyncEndpoint(std::uint16_t productId, std::string path)
        : productId_(productId), path_(std::move(path)) {}
    HidDeviceInfo Info() const override {
        HidDeviceInfo info;
        info.path = path_;
        info.attributes = {0x3C5A, productId_, 0x0100};
        info.product = "Light sync test device";
        // A vendor collection with the light-sync feature report (51 data bytes).
        info.reportDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, kLightSyncReportId,
                                 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x33,
                                 0x09, 0x01, 0xB1, 0x02, 0xC0};
        return info;
    }
    bool IsPlugged() const override { return true; }
    // Claims the full length as written, so output reports succeed, but their content is not kept.
    int OnOutputReport(std::span<const std::uint8_t> report) override {
        return static_cast<int>(report.size());
    }
    // Copies the bytes, because the span is only a view of the sender's buffer.
    bool OnSetFeature(std::span<const std::uint8_t> report) override {
        features.emplace_back(report.begin(), report.end());
        return true;
    }

    // The reports in order of arrival, with the report id as the first byte; nothing here clears
    // them between steps.
    std::vector<std::vector<std::uint8_t>> features;

  private:
    std::uint16_t productId_;
    std::string path_;
};

// The program side of the test device: a driver that turns light-sync records into feature reports
// and notes colour previews. Firmware updates and device files are answered with empty or negative
// values.
class LightSyncTestDevice : public DeviceDriver {
  public:
    LightSyncTestDevice(std::uint16_t productId, int mask, HidController* hid, EventWait wait,
                        DeviceHost* host)
        : DeviceDriver(0x3C5A, productId, hid, std::move(wait), host), mask_(mask) {}

    // Both numbers are cut to one byte, so they should lie in 0..255; 256 would arrive as 0. The
    // third byte tells a missing record from one whose bytes are all zero.
    void SendLightSync(const LightSyncData* record, int final, int detail) override {
        std::vector<std::uint8_t> data = {static_cast<std::uint8_t>(final),
                                          static_cast<std::uint8_t>(detail),
                                          static_cast<std::uint8_t>(record != nullptr)};
        // The length is fixed whether or not there is a record: 3 + 48 = 51 bytes, as the
        // endpoint's report descriptor declares. Without a record the rest stays zero, since
        // resize() fills with zeros.
        data.resize(3 + LightSyncData::kSize);
        if (record != nullptr)
            std::copy(record->bytes.begin(), record->bytes.end(), data.begin() + 3);
        SendFeature(kLightSyncReportId, data);
    }
    void PreviewColor(const ColorRequest& request) override { previews.push_back(request); }
    // An unplugged device never matches, even with the right ids.
    bool Matches(const HidDevice& d) const override {
        return d.IsPluggedIn() && d.Attributes().vendorId == VendorId() &&
               d.Attributes().productId == ProductId();
    }
    std::uint8_t OutputReportId() const override { return 4; }
    void DeleteOwnFiles() override {}
    std::string DeviceImageFile() const override { return {}; }
    std::string DisplayName() const override { return "light sync test device"; }
    int LightSyncMask() const override { return mask_; }
    std::uint16_t MinFirmwareVersion() const override { return 0x0100; }
    std::uint16_t MaxFirmwareVersion() const override { return 0x01FF; }
    std::string ProfileFileExt() const override { return ".test"; }
    std::string ProfileFileCaption() const override { return "test"; }
    bool SupportsFirmwareUpdate() const override { return false; }
    int FirmwareLoaderKind() const override { return 0; }
    std::string FirmwareFileMask() const override { return {}; }
    std::string FirmwareImageTag() const override { return {}; }
    bool ParseFirmwareFileName(std::string_view, int*, int*) const override { return false; }

    // Requests are stored in call order and not sent to the endpoint.
    std::vector<ColorRequest> previews;

  private:
    int mask_;
};

}  // namespace zk::test
