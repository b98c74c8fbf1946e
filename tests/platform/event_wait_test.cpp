#include "platform/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <vector>

#include "platform/clock.h"

namespace zk {
namespace {

TEST(FakeClockTest, RunsCallbacksInDueOrderAtTheirTime) {
    FakeClock clock(100);
    std::vector<std::pair<int, std::int64_t>> runs;
    clock.CallAfter(30, [&] { runs.push_back({3, clock.NowMs()}); });
    clock.CallAfter(10, [&] {
        runs.push_back({1, clock.NowMs()});
        // Scheduled from a callback, due inside the same advance.
        clock.CallAfter(5, [&] { runs.push_back({2, clock.NowMs()}); });
    });
    const ClockTimerId cancelled = clock.CallAfter(20, [&] { runs.push_back({99, 0}); });
    clock.CallAfter(10, [&] { runs.push_back({4, clock.NowMs()}); });  // same due time: after #1
    clock.Cancel(cancelled);

    clock.Advance(25);
    EXPECT_EQ(clock.NowMs(), 125);
    clock.Advance(100);
    const std::vector<std::pair<int, std::int64_t>> expected = {
        {1, 110}, {4, 110}, {2, 115}, {3, 130}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(clock.NowMs(), 225);
    EXPECT_EQ(clock.PendingCount(), 0u);
}

TEST(EventWaitFakeClockTest, TimeoutPassesOnTheClockNotInRealTime) {
    FakeClock clock;
    EventWait wait(clock);
    QElapsedTimer real;
    real.start();
    EXPECT_FALSE(wait.WaitUntil([] { return false; }, 5000));
    EXPECT_EQ(clock.NowMs(), 5000);
    wait.Wait(10);
    EXPECT_EQ(clock.NowMs(), 5010);
    // Generous bound only to catch a wait that really sleeps; speed is measured in bench/.
    EXPECT_LT(real.elapsed(), 4000);
}

TEST(EventWaitFakeClockTest, ScheduledReplyEndsTheWaitEarly) {
    FakeClock clock;
    EventWait wait(clock);
    bool replied = false;
    clock.CallAfter(1, [&] { replied = true; });
    clock.CallAfter(3000, [] {});  // a later callback must not be reached
    EXPECT_TRUE(wait.WaitUntil([&] { return replied; }, 5000));
    EXPECT_EQ(clock.NowMs(), 1);
    EXPECT_EQ(clock.PendingCount(), 1u);
}

TEST(EventWaitFakeClockTest, ConditionAlreadyTrueReturnsWithoutMovingTime) {
    FakeClock clock(7);
    EventWait wait(clock);
    EXPECT_TRUE(wait.WaitUntil([] { return true; }, 5000));
    EXPECT_EQ(clock.NowMs(), 7);
}

TEST(EventWaitFakeClockTest, PostedEventsAreHandledBeforeTimeJumps) {
    // A report handed over from a reader thread arrives as a queued call on the GUI thread.
    FakeClock clock;
    EventWait wait(clock);
    bool delivered = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { delivered = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(wait.WaitUntil([&] { return delivered; }, 5000));
    EXPECT_EQ(clock.NowMs(), 0);
}

TEST(EventWaitFakeClockTest, NestedWaitInsideACallback) {
    FakeClock clock;
    EventWait wait(clock);
    bool outerDone = false;
    clock.CallAfter(10, [&] {
        wait.Wait(100);  // a pause started while handling an event
        outerDone = true;
    });
    EXPECT_TRUE(wait.WaitUntil([&] { return outerDone; }, 5000));
    EXPECT_EQ(clock.NowMs(), 110);
}

TEST(EventWaitRealClockTest, EventEndsTheWaitAndTimeoutIsNotEarly) {
    EventWait wait(SystemClock());
    bool fired = false;
    QTimer::singleShot(2, [&] { fired = true; });
    EXPECT_TRUE(wait.WaitUntil([&] { return fired; }, 5000));

    bool scheduled = false;
    SystemClock().CallAfter(1, [&] { scheduled = true; });
    EXPECT_TRUE(wait.WaitUntil([&] { return scheduled; }, 5000));

    const std::int64_t start = SystemClock().NowMs();
    EXPECT_FALSE(wait.WaitUntil([] { return false; }, 15));
    EXPECT_GE(SystemClock().NowMs() - start, 15);

    const ClockTimerId id = SystemClock().CallAfter(1, [&] { ADD_FAILURE() << "cancelled"; });
    SystemClock().Cancel(id);
    wait.Wait(5);
}

TEST(EventWaitRealClockTest, ConditionMetByAPostedEventEndsTheWaitThoughNothingElseHappens) {
    // The posted event's handler waits itself (as a device arrival reads the device), then makes
    // the condition true; nothing wakes the outer wait after it. The wait must notice at once,
    // not when its deadline (or some later event) comes.
    EventWait wait(SystemClock());
    QObject context;
    bool done = false;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            wait.Wait(5);
            done = true;
        },
        Qt::QueuedConnection);
    bool ceilingPassed = false;
    QTimer ceiling;
    ceiling.setSingleShot(true);
    QObject::connect(&ceiling, &QTimer::timeout, [&] { ceilingPassed = true; });
    ceiling.start(20000);
    EXPECT_TRUE(wait.WaitUntil([&] { return done; }, 60000));
    EXPECT_FALSE(ceilingPassed);
}

}  // namespace
}  // namespace zk
