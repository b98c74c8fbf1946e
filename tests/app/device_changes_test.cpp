// Device changes and selection without a window: two simulated mice on one bus, each with its
// driver, and what the changes ask of the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_table_rig.h"

namespace zk {
namespace {

using Log = std::vector<std::string>;

struct Rig : test::DeviceTableRig {
    Rig() : DeviceTableRig(2), first(*mice[0]), second(*mice[1]) {}
    sim::SimMouse& first;
    sim::SimMouse& second;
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
