// A firmware update of the mouse driver's device through its loader, on the simulated mouse.
#include "update/device_firmware_update.h"

#include <gtest/gtest.h>

#include "device/device_wiring.h"
#include "device/mouse_driver.h"
#include "firmware/builtin_firmware.h"
#include "firmware/firmware_validation.h"
#include "platform/clock.h"
#include "qorlib/text_ids.h"
#include "recording_progress.h"
#include "support/posted_events.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace zk {
namespace {

// The driver asks its host whether an update is running and whether it is the device concerned;
// this host passes the questions on to the real update object. `update` is dereferenced unchecked,
// so it must be set before the driver can ask.
struct UpdateHost : DeviceHost {
    DeviceFirmwareUpdate* update = nullptr;
    std::vector<std::string> messages;
    bool FirmwareUpdateRunning() const override { return update->Running(); }
    bool IsBeingUpdated(const DeviceDriver& d) const override { return update->IsBeingUpdated(d); }
    bool IsHeldByLoader(const DeviceDriver& d) const override { return update->IsHeldByLoader(d); }
    void ShowPlainMessage(const std::string& text) override { messages.push_back(text); }
};

// Calls `hook` with every state text shown.
struct HookedProgress : test::RecordingProgress {
    // May stay empty; then states are just recorded. It runs inside the call that shows the state,
    // so a test can look at the devices in the middle of Run().
    std::function<void(int)> hook;
    void ShowState(int textId) override {
        // Recorded first, so the list already holds the current state when the hook runs.
        RecordingProgress::ShowState(textId);
        if (hook) {
            hook(textId);
        }
    }
};

// The whole chain for one update: simulated world, HID controller, update object, driver and the
// wirings between them. When the constructor returns, the mouse is plugged in and its events have
// been delivered.
struct Rig {
    Rig() : mouse(world.AddMouse(0x0100)) {
        hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        update = std::make_unique<DeviceFirmwareUpdate>(*hid, wait, progress);
        // Set before the driver is made, because the driver is given this host and may question it
        // from then on.
        host.update = update.get();
        dev =
            std::make_unique<Qx740rDriver>(hid.get(), EventWait(clock), dir.path(), nullptr, &host);
        // Both wirings exist before Plug(), so that the plug event finds the driver and the loader
        // connected.
        deviceWiring = ConnectDevice(*hid, *dev);
        loaderWiring = ConnectLoader(*hid, update->Kind2());
        progress.SetProgressTarget(&target);
        // Differs from the 0x0100 the mouse starts with, so the version alone tells whether the
        // mouse came back from flashing.
        world.Loader().SetVersionAfterFlash(0x0105);
        mouse.Plug();
        test::DeliverPostedEvents();
    }
    // Runs before any member is destroyed, so no event of the controller can reach the driver or
    // the loader while they are being torn down.
    ~Rig() {
        loaderWiring.Disconnect();
        deviceWiring.Disconnect();
    }

    // The order of the members matters: they are built from the top and destroyed from the bottom.
    // The clock outlives the wait and the world that refer to it, and the driver goes before its
    // host and the controller.
    FakeClock clock;
    EventWait wait{clock};
    test::TempDir dir;
    sim::SimWorld world{clock};
    sim::SimMouse& mouse;
    std::unique_ptr<HidController> hid;
    HookedProgress target;
    UpdateProgress progress;
    std::unique_ptr<DeviceFirmwareUpdate> update;
    UpdateHost host;
    std::unique_ptr<Qx740rDriver> dev;
    DeviceWiring deviceWiring;
    LoaderWiring loaderWiring;
};

TEST(DeviceFirmwareUpdate, DriverPreparesTheBuiltInFirmware) {
    Rig rig;
    const auto& builtIn = rig.dev->BuiltIn();
    EXPECT_EQ(BuiltInFirmwareName(), builtIn.name);
    EXPECT_EQ(0x0101, builtIn.version);
    // 0xF800 is 63488 bytes, so the image ends where the flash comparison of the next test ends.
    EXPECT_EQ(0xF800u, builtIn.image.size());
    EXPECT_TRUE(rig.host.messages.empty());
    int version = 0;
    int sum = 0;
    EXPECT_TRUE(rig.dev->ParseFirmwareFileName(builtIn.name, &version, &sum));
    EXPECT_EQ(0x86F2, sum);
    FirmwareImage image;
    EXPECT_TRUE(ValidateFirmware(FirmwareSource::Binary(builtIn.name, builtIn.lines, builtIn.image),
                                 builtIn.name, {rig.dev->FirmwareLoaderKind(), ""}, image)
                    .ok);
}

TEST(DeviceFirmwareUpdate, FlashesTheMouseWhoseNormalTrafficIsRefusedMeanwhile) {
    Rig rig;
    ASSERT_TRUE(rig.dev->IsPlugged());
    FirmwareImage image;
    const auto& builtIn = rig.dev->BuiltIn();
    ASSERT_TRUE(
        LoadFirmwareImage(FirmwareSource::Binary(builtIn.name, builtIn.lines, builtIn.image), image)
            .ok);

    // Once the update started, a status command to the still plugged mouse is refused without
    // traffic; while the loader writes, the device being updated counts as available although
    // the mouse is gone.
    bool refused = false;
    bool available = false;
    rig.target.hook = [&](int textId) {
        if (textId == 222) {
            // The traffic is counted before the command and again after it; && keeps that order.
            // IsPlugged() comes first, so that a refusal merely because the mouse is gone does not
            // count.
            const size_t traffic = rig.mouse.Traffic().size();
            refused = rig.dev->IsPlugged() && !rig.dev->SendCommand(1) &&
                      rig.mouse.Traffic().size() == traffic;
        } else if (textId == 224) {
            // Both halves are needed: the mouse has left the bus, yet the driver still reports
            // itself available.
            available = !rig.dev->IsPlugged() && rig.dev->IsAvailable(true);
        }
    };
    EXPECT_TRUE(rig.update->Run(*rig.dev, image));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(available);
    // These are the ids of a complete run, in order. The hook acts on 222 and 224, so a missing
    // state would also leave `refused` or `available` false.
    EXPECT_EQ((std::vector<int>{222, 224, 226, 228, 230}), rig.target.states);

    const auto& flash = rig.world.Loader().Flash().Flash();
    EXPECT_TRUE(std::equal(image.bytes.begin() + 0xC000, image.bytes.begin() + 0xF800,
                           flash.begin() + 0xC000));
    EXPECT_TRUE(rig.dev->IsPlugged());
    // The version comes from SetVersionAfterFlash, not from the image, whose own version is
    // 0x0101.
    EXPECT_EQ(0x0105, rig.dev->Version());
    EXPECT_TRUE(rig.dev->IsProfileLoaded());
    EXPECT_FALSE(rig.update->Running());
    // The mouse takes commands again.
    EXPECT_TRUE(rig.dev->SendCommand(1));
}

TEST(DeviceFirmwareUpdate, UnplugDuringProgrammingLeavesTheLoaderWhichIsFlashedOnItsReturn) {
    Rig rig;
    FirmwareImage image;
    const auto& builtIn = rig.dev->BuiltIn();
    ASSERT_TRUE(
        LoadFirmwareImage(FirmwareSource::Binary(builtIn.name, builtIn.lines, builtIn.image), image)
            .ok);
    rig.world.Loader().InjectFault(sim::LoaderFault::UnplugWhileProgramming);
    EXPECT_FALSE(rig.update->Run(*rig.dev, image));
    // The run stops in the writing state 224: neither verification nor reboot is shown, and the
    // disconnected text is the last one.
    EXPECT_EQ((std::vector<int>{222, 224, kTextDeviceDisconnectedPleasePlug}), rig.target.states);
    EXPECT_TRUE(rig.world.Loader().WaitsInLoader());

    // Plugged in again, the mouse has no firmware and starts as its loader.
    ASSERT_TRUE(rig.world.Control({"plug"}).ok);
    // Plugging in is noticed through events, so the test waits for the loader, for up to 5000 ms.
    ASSERT_TRUE(rig.wait.WaitUntil([&] { return rig.update->Kind2().LoaderWaiting(); }, 5000));
    EXPECT_FALSE(rig.mouse.IsPlugged());
    EXPECT_FALSE(rig.dev->IsPlugged());

    // The recorder keeps adding to its list; cleared, it holds the second run alone.
    rig.target.states.clear();
    // The driver is still unplugged here. The run can start all the same because a loader is
    // already waiting, and it goes through the same five states.
    EXPECT_TRUE(rig.update->Run(*rig.dev, image));
    EXPECT_EQ((std::vector<int>{222, 224, 226, 228, 230}), rig.target.states);
    EXPECT_FALSE(rig.world.Loader().WaitsInLoader());
    EXPECT_TRUE(rig.dev->IsPlugged());
    EXPECT_EQ(0x0105, rig.dev->Version());
}

TEST(DeviceFirmwareUpdate, WithoutMouseOrLoaderNothingStarts) {
    Rig rig;
    rig.mouse.Unplug();
    // The driver learns of the unplugging through events; without this wait Run() could still find
    // it plugged.
    rig.wait.WaitUntil([&] { return !rig.dev->IsPlugged(); }, 1000);
    // Left unfilled: the run must fail before the content of an image matters, and the loader's
    // request count of 0 confirms it.
    FirmwareImage image;
    EXPECT_FALSE(rig.update->Run(*rig.dev, image));
    EXPECT_EQ((std::vector<int>{222, 223}), rig.target.states);
    EXPECT_EQ(0, rig.world.Loader().RequestCount());
}

}  // namespace
}  // namespace zk
