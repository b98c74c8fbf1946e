// Waiting without sleeping or spinning: "wait until a condition holds or a deadline passes,
// while Qt events keep flowing". Device exchanges, the loader and the skin engine's pauses all
// wait through this service.
//
// With the real clock the wait blocks in the Qt event loop (no CPU while idle), with a timer
// that wakes it at the deadline; the condition is checked again after every batch of events,
// so an input report, a timer or a user action that makes it true ends the wait at once.
// With a fake clock the wait first handles whatever events are pending; when nothing is
// pending, time jumps to the clock's next scheduled callback or to the deadline.
//
// Waits nest (an event handled during a wait may start another wait). Call only on the GUI
// thread. Without a Qt event dispatcher on the thread, only the clock's callbacks run.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace zk {

class EventWait {
  public:
    explicit EventWait(Clock& clock = SystemClock()) : clock_(&clock) {}

    Clock& ClockInUse() const { return *clock_; }

    // True as soon as `done` returns true (it is checked first, so a condition that already
    // holds returns at once); false when `timeoutMs` pass first or the application is closing
    // down. A negative timeout counts as 0.
    bool WaitUntil(const std::function<bool()>& done, std::int64_t timeoutMs) const;

    // Lets `ms` milliseconds pass while events keep flowing.
    void Wait(std::int64_t ms) const;

  private:
    Clock* clock_;
};

}  // namespace zk
