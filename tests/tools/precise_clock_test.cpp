// The simulator's precise clock on the real event loop: callbacks in due order, a cancelled one
// never runs, zero delays run at once, and how late the timed ones ran is counted.
#include "tools/sim/precise_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/event_wait.h"

namespace zk::sim {
namespace {

TEST(PreciseClock, RunsCallbacksInDueOrderNeverACancelledOneAndCountsTheTimedOnes) {
    Clock& clock = PreciseClock();
    const ClockLateness before = PreciseClockLateness();
    std::vector<int> order;
    const std::int64_t start = clock.NowMs();
    std::int64_t thirdAt = -1;
    clock.CallAfter(3, [&] {
        order.push_back(3);
        thirdAt = clock.NowMs();
    });
    clock.CallAfter(1, [&] { order.push_back(1); });
    const ClockTimerId cancelled = clock.CallAfter(2, [&] { order.push_back(-2); });
    clock.CallAfter(0, [&] {
        order.push_back(0);
        // Scheduled from a callback, due before the 3 ms one.
        clock.CallAfter(1, [&] { order.push_back(2); });
    });
    clock.Cancel(cancelled);
    EXPECT_TRUE(EventWait().WaitUntil([&] { return order.size() == 4; }, 10000));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), order);
    EXPECT_GE(thirdAt - start, 3);
    const ClockLateness after = PreciseClockLateness();
    EXPECT_EQ(3, after.callbacks - before.callbacks);
    EXPECT_GE(after.totalNs, before.totalNs);
}

}  // namespace
}  // namespace zk::sim
