/*
 * Implements the real clock on steady_clock and QTimer, and the fake clock on a map sorted by due
 * time. Both number their callbacks from 1 and drop an entry before running it, so a callback can
 * schedule or cancel freely, and cancelling its own id does nothing.
 */
#include "platform/clock.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <unordered_map>

namespace zk {

namespace {

class SteadyClock final : public Clock {
  public:
    std::int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    ClockTimerId CallAfter(std::int64_t delayMs, std::function<void()> callback) override {
        const ClockTimerId id = nextId_++;
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id, cb = std::move(callback)] {
            auto it = timers_.find(id);
            if (it == timers_.end()) {
                return;
            }
            // The timer is released after the callback returns: it may still be the sender.
            std::unique_ptr<QTimer> done = std::move(it->second);
            timers_.erase(it);
            done.release()->deleteLater();
            cb();
        });
        // Even a zero delay fires from the event loop, not inside start, so the entry added next
        // is in place before the callback looks for it.
        timer->start(static_cast<int>(delayMs < 0 ? 0 : delayMs));
        timers_.emplace(id, std::move(timer));
        return id;
    }

    void Cancel(ClockTimerId id) override {
        auto it = timers_.find(id);
        if (it != timers_.end()) {
            // Deletion waits for the event loop, so the timer is stopped first.
            it->second->stop();
            it->second.release()->deleteLater();
            timers_.erase(it);
        }
    }

    bool SkipIdleTime(std::int64_t) override { return false; }

  private:
    ClockTimerId nextId_ = 1;
    std::unordered_map<ClockTimerId, std::unique_ptr<QTimer>> timers_;
};

}  // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

ClockTimerId FakeClock::CallAfter(std::int64_t delayMs, std::function<void()> callback) {
    const ClockTimerId id = nextId_++;
    // At time 100 a delay of 50 with id 3 gets the key (150, 3). A delay of zero or less is due
    // now but still waits for the next advance.
    pending_.emplace(Key{now_ + (delayMs > 0 ? delayMs : 0), id}, std::move(callback));
    return id;
}

void FakeClock::Cancel(ClockTimerId id) {
    // The map is sorted by due time, which the caller does not pass, so the id is searched for.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->first.second == id) {
            pending_.erase(it);
            return;
        }
    }
}

void FakeClock::AdvanceTo(std::int64_t targetMs) {
    // The front is read again each round, so new callbacks join in: advancing to 100, one run at
    // 50 that schedules 20 ms ahead gets its turn at 70, before one due at 80.
    while (!pending_.empty() && pending_.begin()->first.first <= targetMs) {
        auto node = pending_.extract(pending_.begin());
        // A callback may itself advance the clock past later due times; time must not then step
        // back.
        if (node.key().first > now_) {
            now_ = node.key().first;
        }
        node.mapped()();
    }
    if (targetMs > now_) {
        now_ = targetMs;
    }
}

bool FakeClock::SkipIdleTime(std::int64_t deadlineMs) {
    // With a callback due at 300 and a deadline of 5000, time stops at 300.
    std::int64_t target = deadlineMs;
    if (!pending_.empty() && pending_.begin()->first.first < target) {
        target = pending_.begin()->first.first;
    }
    AdvanceTo(target);
    return true;
}

}  // namespace zk
