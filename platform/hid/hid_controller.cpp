#include "platform/hid/hid_controller.h"

#include <QLoggingCategory>
#include <algorithm>
#include <utility>

#include "platform/hid/report_descriptor.h"

Q_LOGGING_CATEGORY(lcHid, "zk.hid", QtWarningMsg)

namespace zk {

HidController::HidController(std::unique_ptr<HidBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {
    heldRetry_.setSingleShot(true);
    heldRetry_.setInterval(kHeldRetryMs);
    connect(&heldRetry_, &QTimer::timeout, this, [this] { Q_EMIT DeviceChange(); });
    backend_->Start([this] { OnBackendChange(); },
                    [this](const std::string& path, std::span<const std::uint8_t> report) {
                        OnBackendInput(path, report);
                    });
    Enumerate();
}

HidController::~HidController() {
    for (auto& d : devices_) {
        if (d->checkedOut_) {
            backend_->Close(d->Path());
        }
    }
}

namespace {

// A listed device is the one enumeration shows only when path and attributes both agree: a
// freed path may go to another device (the mouse leaves and its loader appears) at once.
bool SameDevice(const HidDevice& d, const HidDeviceInfo& info) {
    return d.Path() == info.path && d.Attributes() == info.attributes;
}

}  // namespace

void HidController::Enumerate() {
    Refresh({});
}

// Works in three steps whose order matters: mark and close what vanished, erase the free ones
// among them, then add what is new. A vanished device must be closed before its successor is
// listed, because the backend knows both by the same path and a later close would hit the
// successor.
void HidController::Refresh(const std::vector<std::string>& removedPaths) {
    std::vector<HidDeviceInfo> found = backend_->Enumerate();
    // Vanished devices: free ones are dropped, checked-out ones become unplugged. A device whose
    // path was removed has vanished even when a device of the same kind took the path again.
    for (auto& d : devices_) {
        if (!d->plugged_) {
            continue;
        }
        const bool removed =
            std::find(removedPaths.begin(), removedPaths.end(), d->Path()) != removedPaths.end();
        const bool present =
            !removed && std::any_of(found.begin(), found.end(),
                                    [&](const HidDeviceInfo& i) { return SameDevice(*d, i); });
        if (!present) {
            d->plugged_ = false;
            if (d->checkedOut_) {
                backend_->Close(d->Path());
            }
        }
    }
    // Erasing a free device destroys it, so a pointer from Devices() must not be kept across a
    // refresh.
    std::erase_if(devices_, [](const auto& d) { return !d->plugged_ && !d->checkedOut_; });
    for (auto& info : found) {
        // Only plugged-in entries count as known. If a checked-out mouse leaves and an identical
        // one takes its path, the old entry is now unplugged and the newcomer gets an entry of its
        // own. Entries added earlier in this loop count too, so a path enumerated twice with equal
        // attributes is listed once.
        const bool known = std::any_of(devices_.begin(), devices_.end(), [&](const auto& d) {
            return d->plugged_ && SameDevice(*d, info);
        });
        if (known) {
            continue;
        }
        ReportDescriptorResult parsed = ParseReportDescriptor(info.reportDescriptor);
        if (!parsed.caps) {
            qCWarning(lcHid) << "device" << info.path.c_str()
                             << "has a report descriptor we cannot read (the device's fault):"
                             << parsed.error.c_str();
        }
        const bool valid = parsed.caps.has_value();
        // A device with an unreadable descriptor is still listed, with zeroed capabilities. The
        // move empties info, so parsing and the warning have to come first.
        devices_.push_back(std::make_unique<HidDevice>(*backend_, std::move(info),
                                                       valid ? *parsed.caps : HidCaps{}, valid));
        devices_.back()->serial_ = nextSerial_++;
    }
}

HidDevice* HidController::CheckOutByCallback(const std::function<bool(HidDevice&)>& match) {
    for (auto& d : devices_) {
        if (!d->plugged_ || d->checkedOut_ || !match(*d)) {
            continue;
        }
        const HidOpenResult opened = backend_->Open(d->Path());
        if (opened == HidOpenResult::kNoAccess) {
            qCWarning(lcHid) << "no access to" << d->Path().c_str()
                             << "(is the udev rule installed?)";
            if (!std::exchange(d->accessRefused_, true)) {
                ReportAccessRefused();
            }
        }
        d->heldElsewhere_ = opened == HidOpenResult::kHeld;
        if (d->heldElsewhere_ && !heldRetry_.isActive()) {
            heldRetry_.start();
        }
        if (opened != HidOpenResult::kOpened) {
            continue;
        }
        d->accessRefused_ = false;
        d->checkedOut_ = true;
        return d.get();
    }
    return nullptr;
}

void HidController::CheckIn(HidDevice* device) {
    if (device == nullptr || !device->checkedOut_) {
        return;
    }
    device->checkedOut_ = false;
    // An unplugged device was already closed by Refresh. Closing its path again could cut off a
    // newer device there, so it is only erased, and the caller's pointer is invalid afterwards.
    if (device->plugged_) {
        backend_->Close(device->Path());
    } else {
        std::erase_if(devices_, [device](const auto& d) { return d.get() == device; });
    }
}

void HidController::ReportAccessRefused() {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT DeviceAccessRefused(); }, Qt::QueuedConnection);
}

bool HidController::AnyAccessRefused() const {
    return std::any_of(devices_.begin(), devices_.end(),
                       [](const auto& d) { return d->AccessRefused(); });
}

std::vector<const HidDevice*> HidController::Devices() const {
    std::vector<const HidDevice*> out;
    for (const auto& d : devices_) {
        out.push_back(d.get());
    }
    return out;
}

void HidController::OnBackendChange() {
    // The list follows the backend at once; the handlers run from the event loop.
    Refresh(backend_->TakeRemovedPaths());
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT DeviceChange(); }, Qt::QueuedConnection);
}

void HidController::OnBackendInput(const std::string& path, std::span<const std::uint8_t> report) {
    if (report.empty()) {
        return;
    }
    for (auto& d : devices_) {
        if (d->plugged_ && d->checkedOut_ && d->Path() == path) {
            // The queued call carries the serial instead of the pointer, since the device may be
            // destroyed before delivery. The bytes are copied for the same reason: the span need
            // not outlive this call. A report of 05 10 20 is delivered as id 5 with the data 10
            // 20.
            const std::uint64_t serial = d->serial_;
            const quint8 reportId = report[0];
            QByteArray data(reinterpret_cast<const char*>(report.data() + 1),
                            static_cast<qsizetype>(report.size() - 1));
            QMetaObject::invokeMethod(
                this,
                [this, serial, reportId, data = std::move(data)] {
                    if (HidDevice* device = UsableBySerial(serial)) {
                        Q_EMIT DeviceData(device, reportId, data);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
    }
}

HidDevice* HidController::UsableBySerial(std::uint64_t serial) const {
    for (const auto& d : devices_) {
        if (d->serial_ == serial) {
            return d->Usable() ? d.get() : nullptr;
        }
    }
    return nullptr;
}

}  // namespace zk
