// Requests to end the program from outside its windows: the session manager's quit when the
// desktop session ends, and the system's termination signals (systemd stopping the session, a
// closed terminal, Ctrl+C). Both become the same request as the tray's "Exit", so an update in
// progress finishes before the program ends instead of being cut off.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace zk {

class TerminationSignals;

class ExitRequests final : public QObject {
  public:
    // `request` is the program's exit request (the main window's RequestExit); `exiting` tells
    // that the program already ends, whose own quit then goes through.
    ExitRequests(std::function<void()> request, std::function<bool()> exiting);
    ~ExitRequests() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> request_;
    std::function<bool()> exiting_;
    std::unique_ptr<TerminationSignals> signals_;
};

}  // namespace zk
