// The mouse driver against the simulated mouse, in process, on a fake clock.
#include "device/mouse_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "device/device_wiring.h"
#include "device/preset_assignments.h"
#include "device/profile_files.h"
#include "mouse_rig.h"
#include "qorlib/ini_int.h"

namespace zk {
namespace {

using sim::Fault;
using test::Concat;
using test::Repeat;
using Rig = test::MouseRig;

// The last assertion on length follows from the image size: 4096 button bytes read 59 at a time
// take 70 reads, and after 69 full ones 4096 - 4071 = 25 bytes remain. Changing the chunk size
// changes the 72 as well.
TEST(MouseDriverTest, ArrivalReadsTheWholeMouseIn72Exchanges) {
    Rig rig;
    rig.mouse.Plug();
    // Plugging in just queues the arrival. The check and the whole read run while the queue is
    // delivered, so nothing below holds before this call.
    rig.Settle();
    EXPECT_EQ(rig.checks, std::vector<int>{1});
    EXPECT_TRUE(rig.dev->IsPlugged());
    EXPECT_TRUE(rig.dev->IsProfileLoaded());
    EXPECT_EQ(rig.dev->Version(), 0x0100);
    EXPECT_EQ(rig.dev->ProductName(), "ZARKEMO-4100");
    // Status, one settings read, 70 block reads; the factory mouse needs no write-back.
    EXPECT_EQ(rig.mouse.TrafficCommands(), Concat({{1}, Repeat(3, 71)}));
    ASSERT_EQ(rig.mouse.Traffic().back().length, 25);
    EXPECT_EQ(rig.mouse.Traffic().back().address, 0xC000 + 69 * 59);
    EXPECT_TRUE(std::equal(rig.mouse.Buttons().begin(), rig.mouse.Buttons().end(),
                           rig.dev->Model().mirror.buttons.begin()));
    // Each exchange keeps the 2 ms report spacing on the clock, nothing more.
    EXPECT_GE(rig.clock.NowMs(), 2 * 71);
    // A single missed echo would cost 5000 ms on the fake clock, so staying below that shows that
    // no exchange waited in vain.
    EXPECT_LT(rig.clock.NowMs(), 5000);
}

TEST(MouseDriverTest, WritesSendOnlyWhatChanged) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();

    rig.mouse.ClearTraffic();
    EXPECT_TRUE(rig.dev->WriteProfile(true, true));
    const std::vector<int> block = Concat({{6}, Repeat(4, 9)});
    EXPECT_EQ(rig.mouse.TrafficCommands(),
              Concat({{2, 5}, block, block, block, block, block, block, block, block, {7}}));
    EXPECT_EQ(rig.mouse.Traffic().size(), 83u);

    rig.mouse.ClearTraffic();
    EXPECT_TRUE(rig.dev->ApplyEdits(false));
    EXPECT_EQ(rig.mouse.TrafficCommands(), (std::vector<int>{2, 7}));

    // Button 3 becomes "Copy" (preset #23): block 2 alone goes out.
    rig.dev->SelectProfile(2);
    rig.dev->ButtonSlot(2, -1)->assignment = PresetAssignment(23);
    rig.mouse.ClearTraffic();
    EXPECT_TRUE(rig.dev->ApplyEdits(true));
    EXPECT_EQ(rig.mouse.TrafficCommands(), Concat({{2, 6}, Repeat(4, 9), {7}}));
    EXPECT_EQ(rig.mouse.Traffic()[1].address, 0xC000 + 512 * 2);
    EXPECT_EQ(rig.mouse.Traffic()[10].length, 40);  // 8 x 59 + 40 = 512
    EXPECT_EQ(rig.dev->ActiveProfile(), 2);
    EXPECT_EQ(rig.dev->HomeProfile(), 2);
    EXPECT_TRUE(std::equal(rig.Profile(2).deviceImage.begin(), rig.Profile(2).deviceImage.end(),
                           rig.mouse.Buttons().begin()));
    EXPECT_EQ(ReadActiveProfileSetting(rig.dir.path()), 2);
}

// A write saves the profiles that changed (the written one, and another whose edits the write
// rebuilt), not all five: each replaced file gets a new inode, the others keep theirs.
TEST(MouseDriverTest, AWriteSavesOnlyTheProfilesThatChanged) {
    Rig rig;
    // As the window does when it builds the device page: every profile from its file.
    LoadProfiles(rig.dev->Model(), rig.dir.path(), -1);
    rig.mouse.Plug();
    rig.Settle();
    auto inodes = [&] {
        std::vector<ino_t> out;
        for (int i = 0; i < kProfileCount; ++i) {
            struct stat st {};
            EXPECT_EQ(::stat(ProfileFileName(rig.dir.path(), i).c_str(), &st), 0);
            out.push_back(st.st_ino);
        }
        return out;
    };
    const std::vector<ino_t> before = inodes();
    rig.dev->SelectProfile(1);
    rig.dev->ButtonSlot(2, -1)->assignment = PresetAssignment(23);
    rig.Profile(3).settings.SetDpiValue(1, 1500);
    ASSERT_TRUE(rig.dev->ApplyEdits(true));
    const std::vector<ino_t> after = inodes();
    const std::vector<bool> replaced = {false, true, false, true, false};
    for (int i = 0; i < kProfileCount; ++i) {
        EXPECT_EQ(after[i] != before[i], replaced[i]) << "profile " << i + 1;
    }
    EXPECT_EQ(ReadProfileFile(ProfileFileName(rig.dir.path(), 3)).image.settings.DpiValue(1), 1500);

    // Nothing changed since: the next write saves no profile file.
    ASSERT_TRUE(rig.dev->ApplyEdits(true));
    EXPECT_EQ(inodes(), after);
}

// The mouse is already in its factory state here, so a write that compared first would send two
// commands. The 83 show that a reset does not rely on the comparison.
TEST(MouseDriverTest, ResetToFactoryWritesEverything) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    rig.mouse.ClearTraffic();
    EXPECT_TRUE(rig.dev->ResetToFactory());
    EXPECT_EQ(rig.mouse.Traffic().size(), 83u);
}

TEST(MouseDriverTest, BadSumsOrRepairedRecordsAreWrittenBack) {
    {
        Rig rig;
        rig.mouse.Buttons()[5 * 512 + 510] ^= 0x01;  // block 5's stored sum is wrong
        rig.mouse.Plug();
        rig.Settle();
        const auto t = rig.mouse.TrafficCommands();
        ASSERT_GT(t.size(), 72u);
        EXPECT_EQ(t[72], 2);
        EXPECT_EQ(t.back(), 7);
        // The profile kept its file contents and the mouse has valid sums again.
        EXPECT_TRUE(std::equal(rig.Profile(0).deviceImage.begin(), rig.Profile(0).deviceImage.end(),
                               rig.mouse.Buttons().begin()));
    }
    {
        Rig rig;
        // Button 1's record loses its function code: 00 00 00 01 01 20.
        rig.mouse.Buttons()[1] = 0;
        rig.mouse.FixSums();
        rig.mouse.Plug();
        rig.Settle();
        const auto t = rig.mouse.TrafficCommands();
        ASSERT_GT(t.size(), 72u);
        EXPECT_EQ(t[72], 2);
        EXPECT_EQ(rig.mouse.Buttons()[1], kFunctionClick);
        EXPECT_EQ(rig.Profile(0).slots[0].assignment.FunctionCode(), kFunctionClick);
    }
    {
        Rig rig;
        rig.mouse.InjectFault(Fault::BadSum);  // a wrong sum in what the mouse answers
        rig.mouse.Plug();
        rig.Settle();
        EXPECT_GT(rig.mouse.Traffic().size(), 72u);
    }
}

TEST(MouseDriverTest, FailedReadKeepsTheActiveProfileFromItsFile) {
    Rig rig;
    // Profile 1 is active and its file holds a DPI of 800.
    IniWriteInt(rig.dir / "Config_QX740R.ini", "Setting", "ActiveProfile", 1, false);
    ProfileModel model;
    model.profiles[1].settings.SetDpiValue(0, 800);
    model.profiles[1].settings.Seal();
    SaveProfiles(model, rig.dir.path(), -1);
    rig.dev = std::make_unique<Qx740rDriver>(rig.hid.get(), EventWait(rig.clock), rig.dir.path(),
                                             &rig.desktop, &rig.host);
    rig.wiring.Disconnect();
    rig.wiring = ConnectDevice(*rig.hid, *rig.dev);

    rig.mouse.Settings()[6] = 0x58;  // what the mouse holds differs: 600 DPI
    rig.mouse.Settings()[7] = 0x02;
    rig.mouse.FixSums();
    rig.mouse.InjectFault(Fault::LoseEcho, 1);
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_EQ(rig.mouse.TrafficCommands(), std::vector<int>{1});  // no write after a failed read
    EXPECT_GE(rig.clock.NowMs(), 5000);
    EXPECT_EQ(rig.Profile(1).settings.DpiValue(0), 800);
    EXPECT_EQ(ReadProfileFile(ProfileFileName(rig.dir.path(), 1)).image.settings.DpiValue(0), 800);
    EXPECT_TRUE(rig.dev->IsProfileLoaded());
}

TEST(MouseDriverTest, FirmwareVersionWindow) {
    const std::vector<std::pair<std::uint16_t, bool>> cases = {
        {0x00FF, false}, {0x0100, true}, {0x0199, true}, {0x019A, false}};
    for (const auto& [version, supported] : cases) {
        SCOPED_TRACE(version);
        Rig rig(version);
        rig.mouse.Plug();
        rig.Settle();
        EXPECT_TRUE(rig.dev->IsPlugged());
        EXPECT_EQ(rig.dev->IsSupported(), supported);
        if (!supported) {
            EXPECT_TRUE(rig.mouse.Traffic().empty());  // every command refused
            EXPECT_FALSE(rig.dev->SendCommand(1));
            rig.mouse.PressDpiButton();  // its reports are ignored
            rig.Settle();
            EXPECT_EQ(rig.Profile(0).settings.DpiLevel(), 0);
            EXPECT_TRUE(rig.mouse.Traffic().empty());
        } else {
            EXPECT_EQ(rig.mouse.Traffic().size(), 72u);
        }
    }
}

TEST(MouseDriverTest, EchoFaultsAndUnplugging) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();

    // A wrong echo does not end the wait: the exchange fails after 5000 ms of the clock.
    rig.mouse.InjectFault(Fault::WrongEcho);
    std::int64_t start = rig.clock.NowMs();
    EXPECT_FALSE(rig.dev->SendCommand(1));
    EXPECT_GE(rig.clock.NowMs() - start, 5000);
    // The upper bound leaves room for the 2 ms report spacing on top of the 5000 ms wait.
    EXPECT_LE(rig.clock.NowMs() - start, 5002);

    // A late echo arrives after the exchange has failed.
    rig.mouse.InjectFault(Fault::LateEcho);
    EXPECT_FALSE(rig.dev->SendCommand(1));
    // Both commands are the same, so this proves that the driver stays usable after a failed
    // exchange, not that it can tell the old echo from the new one.
    EXPECT_TRUE(rig.dev->SendCommand(1));

    // Unplugging during the wait ends it at once with failure.
    rig.mouse.InjectFault(Fault::UnplugInside);
    start = rig.clock.NowMs();
    EXPECT_FALSE(rig.dev->SendCommand(1));
    EXPECT_LT(rig.clock.NowMs() - start, 10);
    // The failed command returns before the removal is processed; the check result -1 is recorded
    // once the queued device change has run.
    rig.Settle();
    EXPECT_EQ(rig.checks, (std::vector<int>{1, -1}));
    EXPECT_FALSE(rig.dev->IsPlugged());
    EXPECT_EQ(rig.dev->Version(), -1);
    EXPECT_FALSE(rig.dev->IsProfileLoaded());

    // Back again: a new connection, read anew.
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_EQ(rig.checks, (std::vector<int>{1, -1, 1}));
    // The count goes up with each connection and does not fall on removal, so it tells a replugged
    // mouse from one that stayed.
    EXPECT_EQ(rig.dev->ConnectionCount(), 2);
}

TEST(MouseDriverTest, UnplugInTheMiddleOfAWriteFailsIt) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    // Without a real edit the session would have no block to send. Preset 5 differs from the
    // factory assignment of button 1.
    rig.dev->ButtonSlot(0, -1)->assignment = PresetAssignment(5);
    rig.mouse.ClearTraffic();
    rig.mouse.InjectFault(Fault::UnplugInside, 1);  // pulled out as the session begins
    EXPECT_FALSE(rig.dev->ApplyEdits(false));
    // The closing 7 is missing as well: once the mouse is gone, the rest of the session is
    // dropped.
    EXPECT_EQ(rig.mouse.TrafficCommands(), std::vector<int>{2});
    // The files keep what was applied.
    EXPECT_EQ(ReadProfileFile(ProfileFileName(rig.dir.path(), 0)).image.slots[0].assignment,
              PresetAssignment(5));
}

TEST(MouseDriverTest, OneMouseAtATimeAndVirtualDevices) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    const std::string first = rig.dev->Device()->Path();
    sim::SimMouse& second = rig.world.AddMouse();
    second.Plug();
    rig.Settle();
    EXPECT_EQ(rig.dev->Device()->Path(), first);
    // The second arrival triggers a check too, but its result is 0, because the first mouse is
    // still there and stays in use.
    EXPECT_EQ(rig.checks, (std::vector<int>{1, 0}));
    EXPECT_TRUE(second.Traffic().empty());
    // When the first goes, the second is taken at the same change.
    rig.mouse.Unplug();
    rig.Settle();
    EXPECT_EQ(rig.dev->Device()->Path(), second.VendorPath());
    EXPECT_EQ(second.Traffic().size(), 72u);

    Rig virt;
    virt.dev->SetVirtual(true);
    // A virtual device answers 1 on repeated checks, unlike a real mouse that is already taken,
    // which gives 0. It counts as supported and available without being plugged in.
    EXPECT_EQ(virt.dev->CheckDevice(), 1);
    EXPECT_EQ(virt.dev->CheckDevice(), 1);
    EXPECT_TRUE(virt.dev->IsSupported());
    EXPECT_TRUE(virt.dev->IsAvailable(true));
    EXPECT_FALSE(virt.dev->IsPlugged());
}

TEST(MouseDriverTest, OnlyTheVendorInterfaceMatches) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    int matching = 0;
    for (const HidDevice* d : rig.hid->Devices()) {
        matching += rig.dev->Matches(*d) ? 1 : 0;
    }
    // One simulated mouse shows up as three HID devices, so matching has to pick a single one;
    // otherwise a mouse could be taken by the wrong interface.
    EXPECT_EQ(rig.hid->Devices().size(), 3u);
    EXPECT_EQ(matching, 1);
}

TEST(MouseDriverTest, CommandLengthLimitsAndLoaderHold) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    rig.mouse.ClearTraffic();
    std::vector<std::uint8_t> data(252, 0xAB);
    EXPECT_FALSE(rig.dev->SendCommand(5, 0xBE00, data, 252));
    EXPECT_TRUE(rig.mouse.Traffic().empty());
    EXPECT_TRUE(rig.dev->SendCommand(1, 0, std::span(data).first(59), 59));
    ASSERT_EQ(rig.mouse.Traffic().size(), 1u);
    EXPECT_EQ(rig.mouse.Traffic()[0].length, 59);

    rig.host.loaderHolds = true;
    EXPECT_FALSE(rig.dev->SendCommand(1));
    EXPECT_FALSE(rig.dev->SendFeature(1, data));
    EXPECT_EQ(rig.mouse.Traffic().size(), 1u);

    // A write asks once, not for each of its commands; while the loader holds the mouse a
    // write sends nothing.
    rig.host.loaderHolds = false;
    rig.mouse.ClearTraffic();
    rig.host.loaderAsked = 0;
    EXPECT_TRUE(rig.dev->WriteProfile(false, true));
    EXPECT_EQ(rig.mouse.Traffic().size(), 83u);
    EXPECT_EQ(rig.host.loaderAsked, 1);
    rig.host.loaderHolds = true;
    rig.mouse.ClearTraffic();
    EXPECT_FALSE(rig.dev->WriteProfile(false, true));
    EXPECT_TRUE(rig.mouse.Traffic().empty());
}

TEST(MouseDriverTest, StatusReportsAndReadAnswers) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    SettingsBlock& s = rig.Profile(0).settings;
    struct Case {
        std::uint8_t rate, level;
        int wantRate, wantLevel;
    };
    const std::vector<Case> cases = {{3, 0, 8, 0}, {2, 2, 2, 0}, {1, 1, 1, 1}, {8, 0, 8, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(rig.Inject({1, c.rate, c.level}));
        EXPECT_EQ(s.ReportRate(), c.wantRate) << int(c.rate);
        EXPECT_EQ(s.DpiLevel(), c.wantLevel) << int(c.level);
        EXPECT_EQ(rig.dev->Model().mirror.settings.ReportRate(), c.wantRate);
        EXPECT_EQ(rig.dev->Model().mirror.settings.DpiLevel(), c.wantLevel);
    }
    // A level in use gets enabled.
    s.SetDpiEnabled(1, 0);
    rig.Inject({1, 8, 1});
    EXPECT_EQ(s.DpiEnabled(1), 1);

    auto mirror = rig.dev->Model().mirror;
    std::vector<std::uint8_t> answer = {3, 0x10, 0xBE, 8};
    answer.resize(63, 0xEE);
    EXPECT_TRUE(rig.Inject(answer));  // 0xBE10 + 8 passes 0xBE17: ignored
    EXPECT_EQ(rig.dev->Model().mirror, mirror);
    answer = {3, 0xC5, 0xCF, 59};
    answer.resize(63, 0xEE);
    EXPECT_TRUE(rig.Inject(answer));  // ends exactly at 0xD000: stored
    EXPECT_EQ(rig.dev->Model().mirror.buttons[0xFC5], 0xEE);
    EXPECT_EQ(rig.dev->Model().mirror.buttons[0xFFF], 0xEE);

    // Other ids or lengths are not taken.
    std::vector<std::uint8_t> shortReport(62, 1);
    EXPECT_FALSE(rig.dev->DispatchInput(rig.dev->Device(), 4, shortReport));
    std::vector<std::uint8_t> other(63, 1);
    EXPECT_FALSE(rig.dev->DispatchInput(rig.dev->Device(), 5, other));
}

TEST(MouseDriverTest, ChangesMadeOnTheMouseAndButtonActions) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    std::vector<std::pair<int, int>> statuses;
    rig.dev->SetStatusListener([&](int rate, int level) { statuses.push_back({rate, level}); });
    rig.mouse.PressDpiButton();
    rig.Settle();
    rig.mouse.PressReportRateButton();
    rig.Settle();
    EXPECT_EQ(statuses, (std::vector<std::pair<int, int>>{{8, 1}, {1, 1}}));
    EXPECT_EQ(rig.Profile(0).settings.DpiLevel(), 1);
    EXPECT_EQ(rig.Profile(0).settings.ReportRate(), 1);

    rig.dev->SetTableIndex(1);
    rig.mouse.SendButtonAction(5);
    rig.Settle();
    EXPECT_EQ(rig.host.actions, (std::vector<ButtonActionRequest>{{5, 1}}));
}

TEST(MouseDriverTest, LightingChangesGoToTheActiveProfileAndTheMouseAlone) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    // What the driver announces to the page.
    std::vector<ModelChange> announced;
    rig.dev->SetChangeListener([&](ModelChange change) { announced.push_back(change); });
    rig.dev->SelectProfile(2);  // the window shows another profile
    rig.mouse.ClearTraffic();
    announced.clear();

    bool written = false;
    EXPECT_EQ(rig.dev->ChangeActiveLighting({.brightness = 9}, &written),
              "the brightness must be 0..4, not 9");
    EXPECT_FALSE(written);
    EXPECT_TRUE(rig.mouse.Traffic().empty());

    EXPECT_EQ(rig.dev->ChangeActiveLighting({.reportRateHz = 250, .colourCycle = false}, &written),
              "");
    EXPECT_TRUE(written);
    // One settings write (begin, 23 bytes in one command 5, end); the buttons are untouched.
    EXPECT_EQ(rig.mouse.TrafficCommands(), (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(rig.mouse.Settings()[0], 4);
    EXPECT_EQ(rig.mouse.Settings()[2], 0);
    EXPECT_TRUE(rig.MouseHolds(0));
    EXPECT_TRUE(rig.Profile(0).settings.SumIsValid());
    EXPECT_EQ(rig.dev->Model().shownProfile, 2);
    EXPECT_EQ(rig.dev->ActiveProfile(), 0);
    EXPECT_EQ(ReadProfileFile(ProfileFileName(rig.dir.path(), 0)).image.settings,
              rig.Profile(0).settings);
    EXPECT_TRUE(announced.empty());  // profile 2 is shown: its controls stay as they are

    // The mouse's own report-rate button reaches the controls of the active profile when shown.
    rig.dev->SelectProfile(0);
    announced.clear();
    rig.mouse.PressReportRateButton();
    rig.Settle();
    EXPECT_EQ(rig.Profile(0).settings.ReportRate(), 8);
    EXPECT_EQ(announced, std::vector<ModelChange>{ModelChange::kShownSettings});
    rig.dev->SetChangeListener(nullptr);
}

TEST(MouseDriverTest, HostSettingsGoToTheDesktopOnlyWhenTheMouseIsThere) {
    Rig rig;
    rig.desktop.doubleClickMs = 500;
    rig.desktop.wheelLines = 3;
    rig.dev->ApplyHostSettings(0);
    EXPECT_TRUE(rig.desktop.writes.empty());  // not plugged in
    rig.mouse.Plug();
    rig.Settle();
    // The factory profile: 550 ms differs, 3 lines do not.
    using W = FakeDesktopMouseSettings::Write;
    using S = FakeDesktopMouseSettings::Setting;
    EXPECT_EQ(rig.desktop.writes, (std::vector<W>{{S::DoubleClickTime, 550}}));
    rig.Profile(0).host.SetWheelLines(7);
    rig.desktop.writes.clear();
    rig.dev->ApplyHostSettings(0);
    EXPECT_EQ(rig.desktop.writes, (std::vector<W>{{S::WheelScrollLines, 7}}));
    // Unreadable wheel lines are left alone.
    rig.desktop.wheelLines.reset();
    rig.Profile(0).host.SetWheelLines(9);
    rig.desktop.writes.clear();
    rig.dev->ApplyHostSettings(0);
    EXPECT_TRUE(rig.desktop.writes.empty());
}

}  // namespace
}  // namespace zk
