// What a device object tells those who follow it besides its host (the session-bus service, a
// watching command): a plug or unplug, a status report from the mouse, and the end of every
// write to the mouse, whoever asked for it. Observers are called on the GUI thread, after the
// device object has done its own work; an observer must not start an exchange from inside the
// call (post it instead).
#pragma once

namespace zk {

class DeviceEvents {
  public:
    virtual ~DeviceEvents() = default;
    // CheckDevice found the device arrived (true; it has been read) or removed (false).
    virtual void OnPlugChanged(bool /*plugged*/) {}
    // The mouse reported its report-rate code and DPI level.
    virtual void OnStatusReport(int /*reportRateCode*/, int /*dpiLevel*/) {}
    // A write of profile 0..4 to the mouse ended; `ok` false when the mouse did not take it all.
    virtual void OnWriteFinished(int /*profile*/, bool /*ok*/) {}
    // The device object is being destroyed (the program ends): forget it.
    virtual void OnDeviceGone() {}
};

}  // namespace zk
