// SIGTERM, SIGHUP and SIGINT through a pipe that the handler writes one byte to (the only
// async-signal-safe way out of a handler) and a socket notifier that reads it on the GUI thread.
#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>

namespace zk {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

int g_writeFd = -1;

void OnSignal(int /*signal*/) {
    const char byte = 1;
    // A full pipe already holds a request: the byte may be dropped.
    const ssize_t ignored = ::write(g_writeFd, &byte, 1);
    (void)ignored;
}

class PipeTerminationSignals final : public TerminationSignals {
  public:
    PipeTerminationSignals(int readFd, int writeFd, std::function<void()> onRequest)
        : readFd_(readFd), writeFd_(writeFd), notifier_(readFd, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated,
                         [this, onRequest = std::move(onRequest)] {
                             char bytes[16];
                             while (::read(readFd_, bytes, sizeof bytes) > 0) {
                             }
                             onRequest();
                         });
        g_writeFd = writeFd_;
        struct sigaction action {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &action, &old_[i]);
        }
    }
    ~PipeTerminationSignals() override {
        for (size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], &old_[i], nullptr);
        }
        g_writeFd = -1;
        notifier_.setEnabled(false);
        ::close(readFd_);
        ::close(writeFd_);
    }

  private:
    int readFd_;
    int writeFd_;
    QSocketNotifier notifier_;
    std::array<struct sigaction, kSignals.size()> old_{};
};

}  // namespace

std::unique_ptr<TerminationSignals> WatchTerminationSignals(std::function<void()> onRequest) {
    int fds[2];
    if (g_writeFd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return nullptr;
    }
    return std::make_unique<PipeTerminationSignals>(fds[0], fds[1], std::move(onRequest));
}

}  // namespace zk
