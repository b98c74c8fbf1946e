/*
 * Routes a session Quit event and a termination signal into the one `request_` callback. A Quit
 * event is passed on to the application once `exiting_` answers true.
 */
#include "app/exit_requests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>

#include "platform/termination_signals.h"

Q_LOGGING_CATEGORY(lcExitRequests, "zk.app.exit", QtWarningMsg)

namespace zk {

ExitRequests::ExitRequests(std::function<void()> request, std::function<bool()> exiting)
    : request_(std::move(request)), exiting_(std::move(exiting)) {
    // The session manager's quit reaches the application object as a Quit event.
    QCoreApplication::instance()->installEventFilter(this);
    signals_ = WatchTerminationSignals([this] {
        qCInfo(lcExitRequests) << "asked to end by the system";
        request_();
    });
}

// Defined here because deleting `signals_` needs the complete TerminationSignals, which the header
// only declares.
ExitRequests::~ExitRequests() = default;

bool ExitRequests::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !exiting_()) {
        qCInfo(lcExitRequests) << "asked to quit by the session";
        request_();
        // Swallowed: the event loop runs on until the request itself ends the program.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zk
