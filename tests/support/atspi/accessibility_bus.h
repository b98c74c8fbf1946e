// The accessibility bus for tests that read and press a program's controls the way a screen
// reader does: a private D-Bus session bus (its accessibility bus and registry start on demand),
// and the AT-SPI helper zk_atspi.py run while the test's own event loop keeps answering.
#pragma once

#include <sys/types.h>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zk::test {

// Starts dbus-daemon as a private session bus and points DBUS_SESSION_BUS_ADDRESS at it, with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so that Qt serves AT-SPI. Create it before the
// QApplication and after the private runtime folder (the accessibility bus's socket goes
// there). The destructor ends the daemon; the accessibility bus and registry follow it.
class AccessibilityBus {
  public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool IsRunning() const { return pid_ > 0; }
    const QString& Address() const { return address_; }
    const QString& Error() const { return error_; }

  private:
    pid_t pid_ = -1;
    QString address_;
    QString error_;
};

struct AtspiResult {
    bool finished = false;  // false: still running when the time was up (then it was killed)
    int exitCode = -1;
    QString out;
    QString err;
};

// The path of zk_atspi.py.
QString AtspiHelperPath();

// Runs zk_atspi.py with the arguments and waits for its end while events keep flowing.
AtspiResult RunAtspi(const QStringList& args, int timeoutMs = 60000);

// Starts zk_atspi.py (for `watch`); WaitForOutput then waits, events flowing, until what it
// printed so far (gathered in `seen`) contains `text`; false when it did not within the time.
bool StartAtspi(QProcess& process, const QStringList& args);
bool WaitForOutput(QProcess& process, QString& seen, const QString& text, int timeoutMs = 60000);

}  // namespace zk::test
