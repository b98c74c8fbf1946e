// The seam between the HID controller and where devices come from: the system's hidraw devices
// (hidapi and udev), the in-process simulated bus, or the simulator program on a local socket.
//
// Transport contract, the same for every backend:
// - A report buffer starts with the report id (0 when the device uses none), then the data.
// - Write returns the number of bytes the device took (the whole buffer on success) or -1.
// - GetFeature takes the report id in buffer[0] and returns the bytes read (id included) or -1.
// - Input reports and change notices reach the handlers on the GUI thread only, never from a
//   reader thread directly.
// - Calls for a path that is not open (or no longer plugged in) fail without side effects.
// - Nothing blocks the GUI thread for long: string descriptors, which the system can only give
//   through a USB control transfer, are asked for with RequestIndexedString.
// - A path names a device only together with its attributes: the system may give a freed path
//   to the next device plugged in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/hid_types.h"

namespace zk {

// How opening a device ended. kNoAccess: the system refused this user (on Linux, the udev rule
// that gives the logged-in user the mouse is missing or not in effect). kHeld: another process
// holds the device exclusively (every open takes the device for its process alone, as
// flock(LOCK_EX) on the hidraw node does, so two programs never talk to the mouse at once).
enum class HidOpenResult { kOpened, kNoAccess, kHeld, kFailed };

// The answer to a string-descriptor request.
struct HidStringResult {
    enum class Status {
        kOk,        // `text` holds the string (UTF-8)
        kNone,      // no such string, the device left or did not answer
        kNoAccess,  // the system refused this user the device
    };
    Status status = Status::kNone;
    std::string text;
};

class HidBackend {
  public:
    using ChangeHandler = std::function<void()>;
    using InputHandler =
        std::function<void(const std::string& path, std::span<const std::uint8_t> report)>;
    using StringHandler = std::function<void(const HidStringResult&)>;

    virtual ~HidBackend() = default;

    // Installs the handlers and starts watching for devices.
    virtual void Start(ChangeHandler onChange, InputHandler onInput) = 0;
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // The paths of the devices that were removed since the last call (taken once each). A path
    // can be removed and given to another device (or the same one plugged in again) within one
    // change; backends that never reuse a path may keep the default.
    virtual std::vector<std::string> TakeRemovedPaths() { return {}; }

    // Opening starts the delivery of the device's input reports; Close stops it.
    virtual HidOpenResult Open(const std::string& path) = 0;
    virtual void Close(const std::string& path) = 0;

    virtual int Write(const std::string& path, std::span<const std::uint8_t> report) = 0;
    virtual bool SetFeature(const std::string& path, std::span<const std::uint8_t> report) = 0;
    virtual int GetFeature(const std::string& path, std::span<std::uint8_t> report) = 0;
    // A USB string descriptor by index. May wait for the device: the GUI thread asks with
    // RequestIndexedString instead.
    virtual HidStringResult IndexedString(const std::string& path, int index) = 0;
    // Asks for a USB string descriptor without blocking: `done` runs later from the event loop
    // (never inside this call). Requests of one backend are answered in the order asked. The
    // default asks IndexedString, for backends whose answer does not wait on hardware.
    virtual void RequestIndexedString(const std::string& path, int index, StringHandler done);

    // A short word for logs and messages ("hidraw", "simulated", "simulator socket").
    virtual std::string Name() const = 0;
    // The devices are the simulated mouse, not hardware (so a test firmware may be written).
    virtual bool IsSimulated() const { return false; }
};

}  // namespace zk
