// The HID device list of the program: enumeration, check-out of a device by a match callback
// and check-in, device-change events and input reports, all on the GUI thread.
//
// A device-change event follows every change the backend reports, after the list has been
// brought up to date: new devices are added, vanished free devices are dropped, and vanished
// checked-out devices stay listed as unplugged until their owner checks them in. A device is
// known by its path together with its vendor, product and version: a device whose path was
// removed, or now shows other attributes, has vanished, and whatever holds the path now is new.
//
// Delivery is queued: the list is brought up to date when the backend reports the change (so a
// wait that watches a device sees it go at once), but DeviceChange and DeviceData are emitted
// from the event loop, never from inside the backend's callback (a socket's readyRead, a udev
// notifier, a simulated bus call). A handler may therefore wait for the device: the event loop
// it runs keeps delivering the replies. Order is kept: changes and reports come out in the order
// the backend reported them. A report queued for a device that was checked in or dropped before
// delivery is discarded; it never reaches a device object created later for the same path.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "platform/hid/hid_device.h"

namespace zk {

class HidController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kHeldRetryMs = 250;

    explicit HidController(std::unique_ptr<HidBackend> backend, QObject* parent = nullptr);
    ~HidController() override;

    HidBackend& Backend() { return *backend_; }

    // Re-reads the device list; emits DeviceChange when called by the backend's change notice.
    void Enumerate();

    // Offers each free, plugged-in device in list order (enumeration order) to `match` and
    // checks out the first it accepts; none when it accepts none or the device cannot be opened.
    // A device the system refuses for lack of access rights is marked (HidDevice::AccessRefused)
    // and announced with DeviceAccessRefused. A device that another program holds is marked
    // (HidDevice::HeldElsewhere), and a DeviceChange follows kHeldRetryMs later so that owners
    // try again: the other program lets it go by closing it, which the system does not announce.
    HidDevice* CheckOutByCallback(const std::function<bool(HidDevice&)>& match);
    // Hands a checked-out device back; an unplugged one is dropped from the list.
    void CheckIn(HidDevice* device);

    // For owners whose own requests (USB control transfers) the system refused: announces it as
    // DeviceAccessRefused does for a refused check-out.
    void ReportAccessRefused();
    // Some listed device was refused at its last check-out.
    bool AnyAccessRefused() const;

    // Every listed device (plugged in or not), for listings and diagnostics.
    std::vector<const HidDevice*> Devices() const;

  Q_SIGNALS:
    void DeviceChange();
    // An input report of a checked-out device: `data` is the report without its id byte.
    void DeviceData(zk::HidDevice* device, quint8 reportId, const QByteArray& data);
    // A device that an owner wanted could not be opened for lack of access rights (queued, once
    // for each listed device).
    void DeviceAccessRefused();

  private:
    // Brings the list up to date; devices at `removedPaths` count as gone.
    void Refresh(const std::vector<std::string>& removedPaths);
    void OnBackendChange();
    void OnBackendInput(const std::string& path, std::span<const std::uint8_t> report);
    // The listed, checked-out and plugged-in device with this serial, or none.
    HidDevice* UsableBySerial(std::uint64_t serial) const;

    std::unique_ptr<HidBackend> backend_;
    std::vector<std::unique_ptr<HidDevice>> devices_;
    std::uint64_t nextSerial_ = 1;
    QTimer heldRetry_;
};

// The backend every program of the project uses: the simulator program when the environment
// variable ZARKEMO_SIM_SOCKET names its socket, else the system's HID devices.
std::unique_ptr<HidBackend> CreateDefaultHidBackend();

}  // namespace zk
