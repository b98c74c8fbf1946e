#include "platform/event_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace zk {

namespace {

// Handles every event pending now without blocking; true when at least one was handled.
bool DrainPendingEvents(QAbstractEventDispatcher* dispatcher) {
    if (dispatcher == nullptr) {
        return false;
    }
    bool any = false;
    // Bounded so that a source that is always ready cannot starve the clock.
    for (int round = 0; round < 64; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            break;
        }
        any = true;
    }
    return any;
}

}  // namespace

bool EventWait::WaitUntil(const std::function<bool()>& done, std::int64_t timeoutMs) const {
    if (done()) {
        return true;
    }
    const std::int64_t deadline = clock_->NowMs() + std::max<std::int64_t>(timeoutMs, 0);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QTimer deadlineTimer;  // real clock only: wakes the blocked dispatcher at the deadline
    deadlineTimer.setSingleShot(true);
    deadlineTimer.setTimerType(Qt::PreciseTimer);

    for (;;) {
        if (QCoreApplication::closingDown()) {
            return done();
        }
        const std::int64_t now = clock_->NowMs();
        if (now >= deadline) {
            return done();
        }
        // Posted events delivered here may have made the condition true without anything
        // further to wake a blocking wait: look at it after every drain.
        const bool handled = DrainPendingEvents(dispatcher);
        if (done()) {
            return true;
        }
        if (clock_->SkipIdleTime(deadline)) {
            if (done()) {
                return true;
            }
            continue;
        }
        if (handled) {
            continue;  // look at the clock again before blocking
        }
        if (dispatcher == nullptr) {
            // A real clock and no event loop: nothing could ever make the condition true.
            return false;
        }
        if (!deadlineTimer.isActive()) {
            const std::int64_t left =
                std::clamp<std::int64_t>(deadline - now, 1, std::numeric_limits<int>::max());
            deadlineTimer.start(static_cast<int>(left));
        }
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done()) {
            return true;
        }
    }
}

void EventWait::Wait(std::int64_t ms) const {
    WaitUntil([] { return false; }, ms);
}

}  // namespace zk
