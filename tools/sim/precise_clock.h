// The simulator's clock: the device answers `latency` ms after a request arrived, to the
// microsecond, as a device on the bus does. Callbacks are due at absolute times on the monotonic
// clock and are woken by a timer file descriptor, so neither the event loop's whole-millisecond
// timeouts nor the kernel's timer slack make each answer later than asked; a fixed latency then
// costs that latency and no more on every round trip.
#pragma once

#include "platform/clock.h"

namespace zk::sim {

// The process-wide precise clock (on systems without timer descriptors, the system clock).
Clock& PreciseClock();

// How late the precise clock's timed callbacks (those with a delay) have run so far: how many ran
// and their total time past their due times. What remains of that lateness is the system's
// wake-up latency, which a benchmark can tell apart from the program's own cost.
struct ClockLateness {
    std::int64_t callbacks = 0;
    std::int64_t totalNs = 0;
};
ClockLateness PreciseClockLateness();

}  // namespace zk::sim
