// The second instance's part of the start-up gate, and the fakes that the layers above test with.
#include "platform/fakes/fake_instance_gate.h"
#include "platform/fakes/fake_key_capture.h"
#include "platform/fakes/fake_window_watcher.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// The delete flag counts only together with an exit request: {false, true} still sends the plain
// show message with CodeExit, while {true, true} switches the code to CodeExitDelete.
TEST(NotifyRunningInstance, SendsShowOrQuitWithTheRightCode) {
    struct Case {
        bool exitRequest;
        bool deleteFiles;
        InstanceMessage sent;
    };
    const Case cases[] = {
        {false, false, {kShowInstanceMessage, CodeExit, InstanceGuard}},
        {false, true, {kShowInstanceMessage, CodeExit, InstanceGuard}},
        {true, false, {kQuitInstanceMessage, CodeExit, InstanceGuard}},
        {true, true, {kQuitInstanceMessage, CodeExitDelete, InstanceGuard}},
    };
    for (const Case& c : cases) {
        // A new gate for each case keeps `sent` down to that case's one message.
        FakeInstanceGate gate;
        gate.otherInstanceListens = true;
        // The running instance's process cannot be opened here: nothing waits for it.
        EXPECT_TRUE(NotifyRunningInstance(gate, c.exitRequest, c.deleteFiles));
        ASSERT_EQ(gate.sent.size(), 1u);
        EXPECT_EQ(gate.sent[0], c.sent);
    }
    // By default no other instance listens, so the call reports false even for a quit request.
    FakeInstanceGate nobody;
    EXPECT_FALSE(NotifyRunningInstance(nobody, true, false));
}

TEST(FakeInstanceGate, DeliversOnlyAcceptedMessagesToAnOpenEndpoint) {
    FakeInstanceGate gate;
    std::vector<InstanceMessage> received;
    const InstanceMessage show{kShowInstanceMessage, CodeExit, InstanceGuard};
    EXPECT_FALSE(gate.Deliver(show));
    gate.OpenEndpoint([&](const InstanceMessage& m) { received.push_back(m); });
    // The last field is 0 instead of InstanceGuard, so the message is refused although the
    // endpoint is open.
    EXPECT_FALSE(gate.Deliver({kShowInstanceMessage, CodeExit, 0}));
    EXPECT_TRUE(gate.Deliver(show));
    // One entry proves that neither refused message reached the handler.
    EXPECT_EQ(received, std::vector<InstanceMessage>{show});
}

TEST(FakeKeyCapture, KeysReachTheCallbackOnlyWhileTheHookIsInstalled) {
    FakeKeyCapture capture;
    std::vector<HookKey> seen;
    capture.SetCallback([&](const HookKey& key) {
        seen.push_back(key);
        return key.scanCode == 0x0F;
    });
    // An empty result means that no hook saw the key, which differs from false, where the callback
    // saw it and returned false.
    EXPECT_FALSE(capture.Press(0x41, 0x1E, 0, 1).has_value());
    capture.SetKeyboardHook(true);
    EXPECT_EQ(capture.Press(0x09, 0x0F, 0, 2), true);
    EXPECT_EQ(capture.Release(0x09, 0x0F, 0, 3), true);
    EXPECT_EQ(capture.Press(0x41, 0x1E, 0, 4), false);
    // Four key events were sent, but the one before the hook was installed never reached the
    // callback.
    ASSERT_EQ(seen.size(), 3u);
    // Index 1 is the release of the second key; Release sets the up flag itself.
    EXPECT_EQ(seen[1].flags, kHookFlagUp);
}

TEST(FakeWindowWatcher, ReportsWhileWatchingAndKeepsTheCurrentWindows) {
    FakeWindowWatcher watcher;
    std::vector<std::pair<WindowChange, uint64_t>> seen;
    // Created before Start, so it is not reported, yet it joins the current windows and its later
    // destruction is reported.
    watcher.Create({1, 100, "/usr/bin/early"});
    ASSERT_TRUE(watcher.Start([&](WindowChange change, const TopLevelWindow& w) {
        seen.emplace_back(change, w.window);
    }));
    watcher.Create({2, 200, "/opt/game/game"});
    watcher.Destroy(1);
    // Window 9 was never created, so destroying it must add no report.
    watcher.Destroy(9);
    EXPECT_EQ(seen, (std::vector<std::pair<WindowChange, uint64_t>>{{WindowChange::Created, 2},
                                                                    {WindowChange::Destroyed, 1}}));
    // Windows 1 and 2 were created and 1 destroyed, which leaves window 2.
    EXPECT_EQ(watcher.CurrentWindows().size(), 1u);
    watcher.Stop();
    FakeWindowWatcher unavailable;
    unavailable.unavailableReason = "no X11 display";
    // A reason that is set makes Start fail, so the null callback is never needed.
    EXPECT_FALSE(unavailable.Start(nullptr));
}

}  // namespace
}  // namespace zk
