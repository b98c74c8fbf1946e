#include "tools/sim/precise_clock.h"

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <utility>

namespace zk::sim {
namespace {

using Nanoseconds = std::int64_t;

Nanoseconds MonotonicNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

class TimerFdClock final : public Clock {
  public:
    TimerFdClock() : fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}
    ~TimerFdClock() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TimerFdClock(const TimerFdClock&) = delete;
    TimerFdClock& operator=(const TimerFdClock&) = delete;

    bool Valid() const { return fd_ >= 0; }

    std::int64_t NowMs() const override { return MonotonicNs() / 1000000; }

    ClockTimerId CallAfter(std::int64_t delayMs, std::function<void()> callback) override {
        if (!notifier_) {
            // Created on first use, on the thread whose event loop serves it; it goes with the
            // application object.
            notifier_ =
                new QSocketNotifier(fd_, QSocketNotifier::Read, QCoreApplication::instance());
            QObject::connect(notifier_, &QSocketNotifier::activated, [this] { RunDue(); });
        }
        const ClockTimerId id = nextId_++;
        const Nanoseconds now = MonotonicNs();
        pending_.emplace(Key{now + (delayMs > 0 ? delayMs : 0) * 1000000, id}, std::move(callback));
        if (delayMs > 0) {
            timed_.insert(id);
        }
        if (delayMs <= 0) {
            // Due now: through the event queue, without a round through the kernel's timer.
            QMetaObject::invokeMethod(
                notifier_, [this] { RunDue(); }, Qt::QueuedConnection);
        } else {
            Arm();
        }
        return id;
    }

    void Cancel(ClockTimerId id) override {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->first.second == id) {
                pending_.erase(it);
                timed_.erase(id);
                Arm();
                return;
            }
        }
    }

    bool SkipIdleTime(std::int64_t) override { return false; }

    ClockLateness Lateness() const { return lateness_; }

  private:
    // (due time, id): equal due times keep the order they were scheduled in.
    using Key = std::pair<Nanoseconds, ClockTimerId>;

    // Sets the descriptor to the earliest due time (an absolute time: no drift from the moment
    // the timer is set), or disarms it; left alone when that time is already set.
    void Arm() {
        const Nanoseconds due =
            pending_.empty() ? 0 : std::max<Nanoseconds>(pending_.begin()->first.first, 1);
        if (due == armed_) {
            return;
        }
        armed_ = due;
        itimerspec when{};  // zero disarms
        when.it_value.tv_sec = static_cast<time_t>(due / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(due % 1000000000);
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
    }

    void RunDue() {
        std::uint64_t expirations = 0;
        if (::read(fd_, &expirations, sizeof expirations) > 0) {
            armed_ = 0;  // the set time has passed
        }
        // Callbacks may schedule or cancel others: take one at a time.
        while (!pending_.empty() && pending_.begin()->first.first <= MonotonicNs()) {
            auto node = pending_.extract(pending_.begin());
            if (timed_.erase(node.key().second) > 0) {
                ++lateness_.callbacks;
                lateness_.totalNs += MonotonicNs() - node.key().first;
            }
            node.mapped()();
        }
        Arm();
    }

    int fd_;
    QPointer<QSocketNotifier> notifier_;
    Nanoseconds armed_ = 0;                   // the time the descriptor is set to, 0 when disarmed
    std::unordered_set<ClockTimerId> timed_;  // pending callbacks scheduled with a delay
    ClockLateness lateness_;
    ClockTimerId nextId_ = 1;
    std::map<Key, std::function<void()>> pending_;
};

TimerFdClock& TheClock() {
    static TimerFdClock clock;
    return clock;
}

}  // namespace

Clock& PreciseClock() {
    if (!TheClock().Valid()) {
        return SystemClock();
    }
    return TheClock();
}

ClockLateness PreciseClockLateness() {
    return TheClock().Lateness();
}

}  // namespace zk::sim

#else

namespace zk::sim {

Clock& PreciseClock() {
    return SystemClock();
}

ClockLateness PreciseClockLateness() {
    return {};
}

}  // namespace zk::sim

#endif
