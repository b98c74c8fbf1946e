// Device changes, input reports and button actions reach their handlers as queued events. Tests
// that act on a simulated device from outside any wait let those events run with this.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

namespace zk::test {

// Delivers what is queued now and what those handlers queue in turn (a few rounds deep).
inline void DeliverPostedEvents(int rounds = 8) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace zk::test
