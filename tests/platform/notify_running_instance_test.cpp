// The second instance's part of the start-up gate.
#include "platform/fakes/fake_instance_gate.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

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
        FakeInstanceGate gate;
        gate.otherInstanceListens = true;
        // The running instance's process cannot be opened here: nothing waits for it.
        EXPECT_TRUE(NotifyRunningInstance(gate, c.exitRequest, c.deleteFiles));
        ASSERT_EQ(gate.sent.size(), 1u);
        EXPECT_EQ(gate.sent[0], c.sent);
    }
    FakeInstanceGate nobody;
    EXPECT_FALSE(NotifyRunningInstance(nobody, true, false));
}

}  // namespace
}  // namespace zk
