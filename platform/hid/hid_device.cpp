/*
 * Guards a device's I/O: a call reaches the backend only while the device is plugged in and
 * checked out, and otherwise fails in the way its return type allows. The controller sets those
 * two flags; nothing here changes them. The free helpers at the end answer questions about the
 * parsed capabilities and accept a null device.
 */
#include "platform/hid/hid_device.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "platform/hid/hid_backend.h"

namespace zk {

HidDevice::HidDevice(HidBackend& backend, HidDeviceInfo info, HidCaps caps, bool capsValid)
    : backend_(&backend), info_(std::move(info)), caps_(std::move(caps)), capsValid_(capsValid) {}

// An empty report is refused because the first byte must be the report id, even for a device that
// uses none.
int HidDevice::WriteOutputReport(std::span<const std::uint8_t> report) {
    if (!Usable() || report.empty()) {
        return -1;
    }
    return backend_->Write(info_.path, report);
}

bool HidDevice::SetFeature(std::span<const std::uint8_t> report) {
    return Usable() && !report.empty() && backend_->SetFeature(info_.path, report);
}

int HidDevice::GetFeature(std::span<std::uint8_t> report) {
    if (!Usable() || report.empty()) {
        return -1;
    }
    return backend_->GetFeature(info_.path, report);
}

// A missing string and refused access both come back as nullopt; RequestIndexedString hands over
// the status that tells them apart.
std::optional<std::string> HidDevice::IndexedString(int index) {
    if (!Usable()) {
        return std::nullopt;
    }
    HidStringResult r = backend_->IndexedString(info_.path, index);
    if (r.status != HidStringResult::Status::kOk) {
        return std::nullopt;
    }
    return std::move(r.text);
}

void HidDevice::RequestIndexedString(int index, std::function<void(const HidStringResult&)> done) {
    if (Usable()) {
        backend_->RequestIndexedString(info_.path, index, std::move(done));
        return;
    }
    // The failure is queued as well, so the caller sees the same order either way: its own code
    // finishes first, then the handler runs. The call captures only the handler and does not need
    // this device to survive.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done)] {
            if (done) {
                done(HidStringResult{});
            }
        },
        Qt::QueuedConnection);
}

bool HidDevice::IsSimulated() const {
    return backend_->IsSimulated();
}

int HidValueCapCount(const HidDevice* d, HidReportType type) {
    if (d == nullptr) {
        return 0;
    }
    return static_cast<int>(
        std::count_if(d->Caps().valueCaps.begin(), d->Caps().valueCaps.end(),
                      [type](const HidValueCap& c) { return c.type == type && !c.isButton; }));
}

// Button fields are skipped, so a report made up of buttons alone does not count as present.
bool HidHasReport(const HidDevice* d, std::uint8_t reportId, HidReportType type) {
    if (d == nullptr) {
        return false;
    }
    const auto& caps = d->Caps().valueCaps;
    return std::any_of(caps.begin(), caps.end(), [&](const HidValueCap& c) {
        return c.type == type && c.reportId == reportId && !c.isButton;
    });
}

}  // namespace zk
