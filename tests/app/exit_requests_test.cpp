// Requests to end the program from outside its windows reach the program's own exit request:
// the session manager's quit (a Quit event to the application) and the termination signals.
#include "app/exit_requests.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QEvent>

#include "platform/event_wait.h"

namespace zk {
namespace {

TEST(ExitRequests, SessionQuitAndTerminationSignalsBecomeTheProgramsExitRequest) {
    int requests = 0;
    const ExitRequests exitRequests([&] { ++requests; }, [] { return false; });
    // The quit is taken over: the program decides when it ends (after a running flash).
    QEvent quit(QEvent::Quit);
    EXPECT_TRUE(QCoreApplication::sendEvent(QCoreApplication::instance(), &quit));
    EXPECT_EQ(1, requests);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const int before = requests;
        ASSERT_EQ(0, ::raise(signal));
        EXPECT_TRUE(EventWait().WaitUntil([&] { return requests > before; }, 10000));
    }
}

}  // namespace
}  // namespace zk
