// Device changes and selection without a window: two simulated mice on one bus, each with its
// driver, and what the changes ask of the main window recorded in order.
#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <vector>

#include "app/busy_mode.h"
#include "app/device_changes.h"
#include "device/mouse_driver.h"
#include "support/posted_events.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace zk {
namespace {

using Log = std::vector<std::string>;

class RecordingWindow : public DeviceChanges::Window {
  public:
    void ShowSelectedDevice(int index, bool changed) override {
        log.push_back("show " + std::to_string(index) + (changed ? " changed" : ""));
    }
    void RefreshHeader() override { log.push_back("header"); }
    void SetTrayState(int mode) override { log.push_back("tray " + std::to_string(mode)); }
    void ShowForArrival() override { log.push_back("show window"); }
    bool IsShown() const override { return true; }
    void NoDeviceLeft() override { log.push_back("no device"); }
    void SendTickToDevices(int index) override { log.push_back("tick " + std::to_string(index)); }
    void SetProfileSwitchingWanted(bool on) override {
        log.push_back(on ? "switching on" : "switching off");
    }
    bool FirmwareUpdateRunning() const override { return false; }
    void PollLoaderDevice() override { log.push_back("loader"); }
    void DevicesChanged() override { log.push_back("recount"); }
    Log log;
};

struct Rig {
    Rig() : first(world.AddMouse()), second(world.AddMouse()) {
        hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        for (test::TempDir& dir : dirs) {
            table.Add(
                std::make_unique<Qx740rDriver>(hid.get(), EventWait(clock), dir.path(), nullptr));
        }
        QObject::connect(hid.get(), &HidController::DeviceData,
                         [this](HidDevice* device, quint8 reportId, const QByteArray& data) {
                             const std::span<const std::uint8_t> bytes(
                                 reinterpret_cast<const std::uint8_t*>(data.data()),
                                 static_cast<std::size_t>(data.size()));
                             for (int i = 0; i < table.Count(); ++i) {
                                 if (table.At(i)->DispatchInput(device, reportId, bytes)) {
                                     break;
                                 }
                             }
                         });
    }
    // The controller's device-change event, as the window passes it on.
    Log Change() {
        test::DeliverPostedEvents();
        window.log.clear();
        changes.OnDeviceChange();
        return window.log;
    }
    Log Take() { return std::exchange(window.log, {}); }

    FakeClock clock;
    sim::SimWorld world{clock};
    sim::SimMouse& first;
    sim::SimMouse& second;
    std::unique_ptr<HidController> hid;
    test::TempDir dirs[2];
    DeviceTable table;
    BusyMode busy{nullptr};
    RecordingWindow window;
    DeviceChanges changes{table, busy, window};
};

TEST(DeviceChanges, TheFirstArrivalShowsTheMouseAndTheLastRemovalHidesTheWindow) {
    Rig rig;
    EXPECT_EQ(rig.Change(), (Log{"loader", "switching off", "no device"}));
    rig.first.Plug();
    EXPECT_EQ(rig.Change(), (Log{"loader", "tray -1", "show 0", "show window", "tick -1",
                                 "switching on", "recount"}));
    EXPECT_EQ(rig.changes.AvailableLoadedCount(), 1);
    // An unrelated change of the system's devices: the tick only.
    EXPECT_EQ(rig.Change(), (Log{"loader", "tick -1", "switching on"}));
    rig.first.Unplug();
    EXPECT_EQ(rig.Change(), (Log{"loader", "switching off", "no device", "recount"}));
    // Back again: shown as after the start (the window decides whether it opens).
    rig.first.Plug();
    EXPECT_EQ(rig.Change(), (Log{"loader", "tray -1", "show 0", "show window", "tick -1",
                                 "switching on", "recount"}));
}

TEST(DeviceChanges, ASecondMouseIsShownItsProfileAndLosingTheShownOneSelectsTheOther) {
    Rig rig;
    rig.first.Plug();
    rig.Change();
    rig.second.Plug();
    // The window stays with the first mouse; the second is read and asked for its status.
    EXPECT_EQ(rig.Change(),
              (Log{"loader", "tray -1", "header", "tick -1", "switching on", "recount"}));
    EXPECT_EQ(rig.changes.Current(), 0);
    const std::vector<int> traffic = rig.second.TrafficCommands();
    ASSERT_EQ(traffic.size(), 73u);
    EXPECT_EQ(traffic.back(), 1);

    rig.first.Unplug();
    EXPECT_EQ(rig.Change(),
              (Log{"loader", "show 1 changed", "tick -1", "switching on", "recount"}));
    EXPECT_EQ(rig.changes.Current(), 1);
}

TEST(DeviceChanges, NeighboursWrapRoundAndSkipADeviceThatCannotBeSelected) {
    Rig rig;
    rig.first.Plug();
    rig.second.Plug();
    rig.Change();
    rig.Take();
    rig.changes.SelectPrev();
    EXPECT_EQ(rig.Take(), Log{"show 1 changed"});
    rig.changes.SelectNext();
    EXPECT_EQ(rig.Take(), Log{"show 0 changed"});
    EXPECT_FALSE(rig.changes.Select(2, false));
    EXPECT_FALSE(rig.changes.Select(-1, true));
    EXPECT_TRUE(rig.Take().empty());
    // Unplugged, the second mouse cannot be selected: the first stays, shown again unchanged.
    rig.second.Unplug();
    rig.changes.SelectNext();
    EXPECT_EQ(rig.Take(), Log{"show 0"});
    rig.changes.SelectPrev();
    EXPECT_EQ(rig.Take(), Log{"show 0"});
    EXPECT_EQ(rig.changes.Current(), 0);
}

}  // namespace
}  // namespace zk
