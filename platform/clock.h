// The monotonic clock that device code and waits read time from, with callbacks scheduled on
// the clock's own timeline. Production code uses SystemClock(); tests inject a FakeClock and
// move time themselves, so a 5000 ms timeout runs in microseconds.
//
// All members are called on the GUI thread; scheduled callbacks run there too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zk {

using ClockTimerId = std::uint64_t;

class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary fixed start; never goes backwards.
    virtual std::int64_t NowMs() const = 0;

    // Runs `callback` once when `delayMs` (clamped to 0) have passed on this clock. The id
    // stays valid for Cancel until the callback has started.
    virtual ClockTimerId CallAfter(std::int64_t delayMs, std::function<void()> callback) = 0;
    virtual void Cancel(ClockTimerId id) = 0;

    // For a clock whose time is driven by its owner (the fake clock): when nothing else is
    // pending, time moves to the next scheduled callback or to `deadlineMs`, whichever comes
    // first, and the callbacks due by then run. Returns true when it did so. A clock that moves
    // by itself returns false: the caller must block for events instead.
    virtual bool SkipIdleTime(std::int64_t deadlineMs) = 0;
};

// The process-wide real clock: std::chrono::steady_clock, callbacks through QTimer.
Clock& SystemClock();

// A clock that only moves when told. Callbacks run, in order of their due time (then of
// scheduling), while Advance, AdvanceTo or SkipIdleTime moves time past them; during a
// callback NowMs() reads its due time. Callbacks may schedule or cancel other callbacks.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(std::int64_t startMs = 0) : now_(startMs) {}

    std::int64_t NowMs() const override { return now_; }
    ClockTimerId CallAfter(std::int64_t delayMs, std::function<void()> callback) override;
    void Cancel(ClockTimerId id) override;
    bool SkipIdleTime(std::int64_t deadlineMs) override;

    void Advance(std::int64_t ms) { AdvanceTo(now_ + (ms > 0 ? ms : 0)); }
    void AdvanceTo(std::int64_t targetMs);
    std::size_t PendingCount() const { return pending_.size(); }

  private:
    // Key: (due time, sequence number) so equal due times keep scheduling order.
    using Key = std::pair<std::int64_t, ClockTimerId>;
    std::int64_t now_;
    ClockTimerId nextId_ = 1;
    std::map<Key, std::function<void()>> pending_;
};

}  // namespace zk
