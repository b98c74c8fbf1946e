/*
 * Flashes a simulated mouse through Kind2Loader and checks the texts shown, the flash content, the
 * time taken and what is left connected afterwards. The fixture wires the loader to the HID
 * controller and keeps its own hold on the mouse's vendor interface. A run takes the mouse from
 * there, turns it into its loader, writes, verifies and reboots, and the fixture picks the mouse
 * up again when it returns. Faults are set on the simulator before a run. Time is the fake
 * clock's, so waits of 3 or 30 seconds can be measured exactly.
 */
#include "update/loader_kind2.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>

#include "firmware/builtin_firmware.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/hid/sim_hid_bus.h"
#include "qorlib/text_ids.h"
#include "recording_progress.h"
#include "support/posted_events.h"
#include "tools/sim/sim_loader.h"
#include "tools/sim/sim_mouse.h"

namespace zk {
namespace {

// The image is filled with 0xFF first, so bytes behind the built-in firmware look like erased
// flash. The sum depends on the bytes and is therefore computed last.
FirmwareImage BuiltIn() {
    FirmwareImage image;
    image.Fill(0xFF);
    const auto bytes = BuiltInFirmwareImage();
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    image.ComputeSum();
    return image;
}

// The simulated mouse with its loader on an in-process bus, the HID controller over it, and in
// place of the device object a small holder of the mouse's vendor interface.
struct Kind2Fixture : ::testing::Test {
    // The clock and the bus come first because the members below refer to them; being destroyed in
    // reverse order, those members go before them.
    FakeClock clock;
    EventWait wait{clock};
    SimHidBus bus;
    sim::SimMouse mouse{bus, clock};
    sim::SimLoader simLoader{bus, clock, mouse};
    HidController controller{bus.CreateBackend()};
    test::RecordingProgress target;
    UpdateProgress progress;
    Kind2Loader loader{controller, wait, progress};
    // Checked out from the controller and given back with CheckIn; null while no mouse is on the
    // bus. It changes during a run, as the mouse leaves and returns.
    HidDevice* mouseDevice = nullptr;
    int holdReleases = 0;

    Kind2Fixture() {
        // Connected before Plug(), so that the first plug event already leads to a checked-out
        // mouse.
        QObject::connect(&controller, &HidController::DeviceChange, [this] { CheckMouse(); });
        ConnectLoader(controller, loader);
        progress.SetProgressTarget(&target);
        loader.SetReleaseHold([this] { ++holdReleases; });
        simLoader.SetVersionAfterFlash(0x0105);
        mouse.Plug();
        test::DeliverPostedEvents();
    }
    // Runs before the members are destroyed, so the device goes back while the controller still
    // exists.
    ~Kind2Fixture() override {
        if (mouseDevice != nullptr) {
            controller.CheckIn(mouseDevice);
        }
    }

    // Gives back a device that has gone and then looks for a new one in the same call, so a single
    // change event is enough to move from the old mouse to the returned one.
    void CheckMouse() {
        if (mouseDevice != nullptr && !mouseDevice->IsPluggedIn()) {
            controller.CheckIn(mouseDevice);
            mouseDevice = nullptr;
        }
        if (mouseDevice == nullptr) {
            // The vendor id alone does not name one interface, since a mouse can have several; the
            // usage page picks the vendor interface.
            mouseDevice = controller.CheckOutByCallback([](HidDevice& d) {
                return d.Attributes().vendorId == 0x3C5A && d.Caps().usagePage == 0xFF32;
            });
        }
    }

    bool Run(const FirmwareImage& image) {
        // Passes a function instead of the pointer, because mouseDevice is replaced while the run
        // is under way.
        return loader.RunLoaderKind2([this] { return mouseDevice; }, image);
    }
};

TEST_F(Kind2Fixture, FlashesTheLoaderAndTheMouseReturnsWithTheNewVersion) {
    ASSERT_TRUE(HidIsUsable(mouseDevice));
    const FirmwareImage image = BuiltIn();
    EXPECT_TRUE(Run(image));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDataWrittenIn, kTextDataVerification,
                                kTextDeviceReboot, kTextFirmwareUpdateIsSuccessful}),
              target.states);
    const auto& flash = simLoader.Flash().Flash();
    // Compares 0xC000 up to but not including 0xF800, which is 14336 bytes.
    EXPECT_TRUE(std::equal(image.bytes.begin() + 0xC000, image.bytes.begin() + 0xF800,
                           flash.begin() + 0xC000));
    EXPECT_EQ(0, simLoader.Flash().RefusedCount());
    // The hold is released once per run, on success here and also after the failed verification in
    // the next test.
    EXPECT_EQ(1, holdReleases);
    ASSERT_TRUE(HidIsUsable(mouseDevice));
    EXPECT_EQ(0x0105, mouseDevice->Attributes().versionNumber);
    EXPECT_FALSE(simLoader.LoaderPresent());
    EXPECT_EQ(nullptr, loader.HeldLoader());
    EXPECT_FALSE(loader.Searching());
}

TEST_F(Kind2Fixture, ImageWithBytesOutsideTheFlashAreaFailsVerificationAndStillReboots) {
    FirmwareImage image = BuiltIn();
    // Address 0x0100 lies far below 0xC000, where the compared flash range starts. The sum is
    // computed again, so the image agrees with itself and the difference shows only on reading
    // back.
    image.bytes[0x0100] = 0x00;
    image.ComputeSum();
    EXPECT_FALSE(Run(image));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDataWrittenIn, kTextDataVerification,
                                kTextDataValidationFailed}),
              target.states);
    EXPECT_EQ(1, holdReleases);
    // No reboot text is shown after the failure, but the mouse is back: the loader is not left
    // behind.
    EXPECT_TRUE(HidIsUsable(mouseDevice));
    EXPECT_FALSE(simLoader.LoaderPresent());
}

TEST_F(Kind2Fixture, LostLateOrWrongReadBackFailsVerificationAndReboots) {
    for (sim::LoaderFault fault :
         {sim::LoaderFault::LoseReply, sim::LoaderFault::LateReply, sim::LoaderFault::FlipByte}) {
        // The three runs share one fixture, so each starts with an empty list. Each must also
        // bring the mouse back, or the next one would have no mouse to start from.
        target.states.clear();
        simLoader.InjectFault(fault);
        const int64_t before = clock.NowMs();
        EXPECT_FALSE(Run(BuiltIn())) << static_cast<int>(fault);
        EXPECT_EQ(kTextDataValidationFailed, target.states.back()) << static_cast<int>(fault);
        EXPECT_TRUE(HidIsUsable(mouseDevice)) << static_cast<int>(fault);
        // A flipped byte arrives in time, so that run has no minimum duration.
        if (fault != sim::LoaderFault::FlipByte) {
            // The read waited its full 3000 ms for the reply.
            EXPECT_GE(clock.NowMs() - before, 3000);
        }
    }
}

TEST_F(Kind2Fixture, UnplugWhileProgrammingEndsAtOnceWithTheDisconnectedText) {
    simLoader.InjectFault(sim::LoaderFault::UnplugWhileProgramming);
    const int64_t before = clock.NowMs();
    EXPECT_FALSE(Run(BuiltIn()));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDataWrittenIn,
                                kTextDeviceDisconnectedPleasePlug}),
              target.states);
    // Mouse and loader are both gone from the host's side, and neither pointer may be kept.
    EXPECT_EQ(nullptr, mouseDevice);
    EXPECT_EQ(nullptr, loader.HeldLoader());
    // No request waits out its 3000 ms once the loader is gone; no reboot is tried.
    EXPECT_LT(clock.NowMs() - before, 1000);
    // The simulated device has not recovered by itself: it stays in its loader until it is plugged
    // in again.
    EXPECT_TRUE(simLoader.WaitsInLoader());
}

TEST_F(Kind2Fixture, LoaderThatFallsSilentIsGivenUpAfterAFewRequests) {
    // From the 30th request on the loader stays but answers nothing, not even the reboot: each
    // lost reply costs the full 3000 ms wait.
    simLoader.SetSilentAfter(30);
    const int64_t before = clock.NowMs();
    EXPECT_FALSE(Run(BuiltIn()));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDataWrittenIn, kTextDataWriteFailed}),
              target.states);
    // The bound allows kKind2SilentLimit lost replies and two more at 3000 ms each, the wait for
    // the loader to leave, and 1000 ms for the rest.
    EXPECT_LE(clock.NowMs() - before, (kKind2SilentLimit + 2) * 3000 + kLoaderLeaveWaitMs + 1000);
    // The same allowance counted in requests: the first 30, then the silent ones up to the limit
    // and two more.
    EXPECT_LE(simLoader.RequestCount(), 30 + kKind2SilentLimit + 2);
}

TEST_F(Kind2Fixture, MouseThatNeverTurnsIntoTheLoaderFailsAfterThirtySeconds) {
    // The mouse turns into its loader in answer to string requests; without the handler they have
    // no effect.
    mouse.SetStringRequestHandler(nullptr);
    const int64_t before = clock.NowMs();
    EXPECT_FALSE(Run(BuiltIn()));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDeviceInitialFailed}), target.states);
    // Exact equality is possible because only waiting moves the fake clock; the run must spend the
    // whole limit and nothing beyond it.
    EXPECT_EQ(kLoaderAppearWaitMs, clock.NowMs() - before);
    EXPECT_FALSE(loader.Searching());
}

TEST_F(Kind2Fixture, LoaderDeviceIsOnlyTakenWhileSearching) {
    ASSERT_TRUE(HidIsUsable(mouseDevice));
    // Reading these strings by hand makes the mouse switch without a run. The loader then appears
    // on the bus, but Kind2Loader was not searching and must leave it alone.
    for (int index : sim::kLoaderStringIndexes) {
        mouseDevice->IndexedString(index);
    }
    clock.Advance(1000);
    EXPECT_TRUE(simLoader.LoaderPresent());
    EXPECT_EQ(nullptr, loader.HeldLoader());
}

TEST_F(Kind2Fixture, WithoutAccessTheUpdateEndsAtOnceWithTheRuleText) {
    QSignalSpy refused(&controller, &HidController::DeviceAccessRefused);
    // The mouse's HID interface opens, but its USB control transfers are refused (the rule's
    // USB lines are missing): no 30 s wait for a loader that cannot come.
    bus.SetAccess(SimAccess::kHidOnly);
    int64_t before = clock.NowMs();
    EXPECT_FALSE(Run(BuiltIn()));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextNoAccessToTheDeviceThe}), target.states);
    EXPECT_TRUE(loader.AccessRefused());
    EXPECT_LT(clock.NowMs() - before, 1000);
    EXPECT_FALSE(simLoader.LoaderPresent());
    // The signal may still be queued, so events are delivered before it is counted.
    test::DeliverPostedEvents();
    EXPECT_EQ(1, refused.size());

    // A mouse left in its loader, which this user may not open: the same at once.
    bus.SetAccess(SimAccess::kFull);
    // The switch needs full access, as the string requests are USB control transfers. Access is
    // taken away only after the loader has appeared.
    for (int index : sim::kLoaderStringIndexes) {
        mouseDevice->IndexedString(index);
    }
    clock.Advance(1000);
    test::DeliverPostedEvents();
    ASSERT_TRUE(simLoader.LoaderPresent());
    // Confirms that the run below starts with no mouse at all and so has to find the waiting
    // loader.
    ASSERT_EQ(nullptr, mouseDevice);
    bus.SetAccess(SimAccess::kNone);
    target.states.clear();
    before = clock.NowMs();
    EXPECT_FALSE(Run(BuiltIn()));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextNoAccessToTheDeviceThe}), target.states);
    EXPECT_TRUE(loader.AccessRefused());
    EXPECT_LT(clock.NowMs() - before, 1000);

    // Once the rule is in effect the loader is flashed and the mouse returns.
    bus.SetAccess(SimAccess::kFull);
    target.states.clear();
    // The loader is still on the bus from before, so this run needs no replugging. It must also
    // clear the refusal kept from the previous run.
    EXPECT_TRUE(Run(BuiltIn()));
    EXPECT_FALSE(loader.AccessRefused());
    EXPECT_EQ(kTextFirmwareUpdateIsSuccessful, target.states.back());
}

}  // namespace
}  // namespace zk
