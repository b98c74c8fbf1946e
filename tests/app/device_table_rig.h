// Device objects without a window: simulated mice on one bus, a driver for each (in its own
// configuration folder), their input reports routed as the main window routes them, and what
// device changes ask of the window recorded in order.
#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/busy_mode.h"
#include "app/device_changes.h"
#include "device/mouse_driver.h"
#include "support/posted_events.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace zk::test {

// Writes each request of DeviceChanges as a short text in call order, so a test can compare a
// whole sequence at once: ShowSelectedDevice(1, true) becomes "show 1 changed".
class DeviceChangesRecorder : public DeviceChanges::Window {
  public:
    void ShowSelectedDevice(int index, bool changed) override {
        log.push_back("show " + std::to_string(index) + (changed ? " changed" : ""));
    }
    void RefreshHeader() override { log.push_back("header"); }
    void SetTrayState(int mode) override { log.push_back("tray " + std::to_string(mode)); }
    void ShowForArrival() override { log.push_back("show window"); }
    // Fixed answers: the window always counts as shown, and no firmware update is ever running, so
    // tests with this recorder cover only that state.
    bool IsShown() const override { return true; }
    void NoDeviceLeft() override { log.push_back("no device"); }
    void SendTickToDevices(int index) override { log.push_back("tick " + std::to_string(index)); }
    void SetProfileSwitchingWanted(bool on) override {
        log.push_back(on ? "switching on" : "switching off");
    }
    bool FirmwareUpdateRunning() const override { return false; }
    void PollLoaderDevice() override { log.push_back("loader"); }
    void DevicesChanged() override { log.push_back("recount"); }
    std::vector<std::string> log;
};

// Builds the chain from simulated mouse to device table: the mice join the world's bus, the
// controller opens a backend on it, and each mouse gets a driver with its own folder. Nothing is
// plugged in here; a test does that and then calls Change().
struct DeviceTableRig {
    explicit DeviceTableRig(int mouseCount) {
        for (int i = 0; i < mouseCount; ++i) {
            mice.push_back(&world.AddMouse());
        }
        hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        for (int i = 0; i < mouseCount; ++i) {
            dirs.push_back(std::make_unique<TempDir>());
            table.Add(std::make_unique<Qx740rDriver>(hid.get(), EventWait(clock),
                                                     dirs.back()->path(), nullptr));
        }
        QObject::connect(hid.get(), &HidController::DeviceData,
                         [this](HidDevice* device, quint8 reportId, const QByteArray& data) {
                             // Only a view of the signal's data, valid during this call; a driver
                             // that needs the bytes later must copy them.
                             const std::span<const std::uint8_t> bytes(
                                 reinterpret_cast<const std::uint8_t*>(data.data()),
                                 static_cast<std::size_t>(data.size()));
                             for (int i = 0; i < table.Count(); ++i) {
                                 // The first driver that accepts the report ends the search, so
                                 // one report is handled at most once.
                                 if (table.At(i)->DispatchInput(device, reportId, bytes)) {
                                     break;
                                 }
                             }
                         });
    }
    // The cast holds because the constructor adds only Qx740rDriver objects; i must be a valid
    // table index.
    Qx740rDriver& Driver(int i) { return *dynamic_cast<Qx740rDriver*>(table.At(i)); }
    // The controller's device-change event as the window passes it on; what it asked.
    std::vector<std::string> Change() {
        // Delivered before the log is cleared, so the result holds only what OnDeviceChange itself
        // asked for.
        DeliverPostedEvents();
        window.log.clear();
        changes.OnDeviceChange();
        return window.log;
    }
    // Returns the log and empties it, so the next call shows only newer requests.
    std::vector<std::string> Take() { return std::exchange(window.log, {}); }

    // The order of these members matters, as they are destroyed from the last to the first:
    // changes goes before the table and window it refers to, the drivers in the table before their
    // folders and the controller they point to, and the controller before the world and its clock.
    FakeClock clock;
    sim::SimWorld world{clock};
    std::vector<sim::SimMouse*> mice;
    std::unique_ptr<HidController> hid;
    std::vector<std::unique_ptr<TempDir>> dirs;
    DeviceTable table;
    BusyMode busy{nullptr};
    DeviceChangesRecorder window;
    DeviceChanges changes{table, busy, window};
};

}  // namespace zk::test
