// The system asking this process to end: on Linux the signals that the session's end (systemd
// stopping the user's session, a closed terminal) and Ctrl+C send. Delivered on the GUI thread
// through the event loop, so the handler may do anything a window may.
#pragma once

#include <functional>
#include <memory>

namespace zk {

class TerminationSignals {
  public:
    virtual ~TerminationSignals() = default;
};

// Turns SIGTERM, SIGHUP and SIGINT into calls of `onRequest` on the GUI thread for as long as the
// returned object lives (then the default actions come back). One watcher per process.
std::unique_ptr<TerminationSignals> WatchTerminationSignals(std::function<void()> onRequest);

}  // namespace zk
