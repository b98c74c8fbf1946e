// An in-process HID bus for simulated devices. Device-side objects (the mouse simulator in
// tools/, its loader device) implement SimHidEndpoint and attach to the bus; the host side
// gets an ordinary HidBackend from CreateBackend, so the controller and everything above it run
// unchanged against the simulation.
//
// Everything happens on the calling (GUI) thread: a change notice or an input report a device
// sends is delivered before the call returns. Devices that answer later schedule the answer on
// a clock themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace zk {

class SimHidEndpoint {
  public:
    virtual ~SimHidEndpoint() = default;
    // The device as enumeration shows it; `path` must be unique on the bus.
    virtual HidDeviceInfo Info() const = 0;
    virtual bool IsPlugged() const = 0;
    // Reports begin with the report id; results as in the HidBackend transport contract.
    virtual int OnOutputReport(std::span<const std::uint8_t> report) = 0;
    virtual bool OnSetFeature(std::span<const std::uint8_t>) { return false; }
    virtual int OnGetFeature(std::span<std::uint8_t>) { return -1; }
    virtual std::optional<std::string> OnIndexedString(int) { return std::nullopt; }
};

// What the system lets the host do with the bus's devices: everything; open the HID interfaces
// but not send USB control transfers (string descriptors); or nothing.
enum class SimAccess { kFull, kHidOnly, kNone };

class SimHidBus {
  public:
    SimHidBus();
    ~SimHidBus();
    SimHidBus(const SimHidBus&) = delete;
    SimHidBus& operator=(const SimHidBus&) = delete;

    // Device side. Attach and Detach do not announce anything: call NotifyChange after the
    // device's plugged state changed (a device attached plugged in announces itself that way).
    void Attach(SimHidEndpoint* endpoint);
    void Detach(SimHidEndpoint* endpoint);
    void NotifyChange();
    // Delivers an input report to every host that has the endpoint's device open.
    void SendInput(const SimHidEndpoint& endpoint, std::span<const std::uint8_t> report);

    // Host side: a backend over this bus (any number of them; the bus must outlive them). Each
    // opens a device for itself alone: while one has it open, the others are told it is held.
    std::unique_ptr<HidBackend> CreateBackend();

    // Access rights of the host side, for the tests of a missing udev rule.
    void SetAccess(SimAccess access) { access_ = access; }
    SimAccess Access() const { return access_; }
    // Off, a device may be open in several hosts at once, as a hidraw node is for programs that
    // do not lock it (then their exchanges can interleave).
    void SetExclusiveOpen(bool on) { exclusiveOpen_ = on; }

    // The host whose call reaches a device right now (1, 2 ... in the order the backends were
    // created; 0 outside such a call), so a device can tell its clients apart.
    int CurrentSender() const { return currentSender_; }

    SimHidEndpoint* Find(const std::string& path) const;
    const std::vector<SimHidEndpoint*>& Endpoints() const { return endpoints_; }

  private:
    class Backend;
    friend class Backend;
    std::vector<SimHidEndpoint*> endpoints_;
    std::vector<Backend*> backends_;
    SimAccess access_ = SimAccess::kFull;
    bool exclusiveOpen_ = true;
    int currentSender_ = 0;
    int nextSender_ = 1;
};

}  // namespace zk
