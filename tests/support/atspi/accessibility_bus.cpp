/*
 * Runs a private dbus-daemon for the lifetime of an object and runs the AT-SPI helper script
 * against it. The constructor spawns the daemon, reads its address from a pipe and exports it to
 * the environment, from which Qt and the helper processes pick it up. The helper functions wait in
 * a nested event loop, because the program under test answers the helper from the same thread.
 * Failures are reported through error texts and result fields, not exceptions.
 */
#include "support/atspi/accessibility_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <csignal>

extern char** environ;

namespace zk::test {

AccessibilityBus::AccessibilityBus() {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the daemon. The copy that dup2 places on its
    // standard output does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("pipe failed");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char program[] = "dbus-daemon";
    char session[] = "--session";
    char nofork[] = "--nofork";
    char print[] = "--print-address=1";
    char* argv[] = {program, session, nofork, print, nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, read could never report end of file if the daemon
    // died early.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error_ = QStringLiteral("dbus-daemon could not be started");
        return;
    }
    pid_ = pid;
    // The daemon prints its address once it listens.
    QByteArray line;
    QElapsedTimer clock;
    clock.start();
    // Each poll lasts at most one second, so a timeout or an interrupted call just leads back to
    // the 30 second limit.
    while (!line.contains('\n') && clock.elapsed() < 30000) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        line.append(buffer, n);
    }
    close(fds[0]);
    // Without a newline indexOf gives -1 and left(-1) is empty, so a partial address takes the
    // error path.
    address_ = QString::fromLocal8Bit(line.left(line.indexOf('\n')).trimmed());
    if (address_.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon gave no address");
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        // Resetting the pid makes IsRunning false and keeps the destructor from signalling a
        // process already reaped.
        pid_ = -1;
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLocal8Bit());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

AccessibilityBus::~AccessibilityBus() {
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

QString AtspiHelperPath() {
    return QStringLiteral(ZK_ATSPI_HELPER);
}

namespace {

// Runs the event loop until `done` holds or the time is up.
template <typename Done>
bool SpinUntil(QProcess& process, Done done, int timeoutMs) {
    // The condition may already hold, and then no further signal might come to end the loop.
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto check = [&] {
        if (done()) {
            loop.quit();
        }
    };
    const auto a = QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, check);
    const auto b = QObject::connect(&process, &QProcess::finished, &loop, check);
    const auto c = QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    QObject::disconnect(a);
    QObject::disconnect(b);
    QObject::disconnect(c);
    // Asked once more, so that output arriving just as the time ran out still counts. `done` can
    // thus run several times and must allow for it.
    return done();
}

}  // namespace

bool StartAtspi(QProcess& process, const QStringList& args) {
    process.setProgram(AtspiHelperPath());
    process.setArguments(args);
    process.start();
    return process.waitForStarted(30000);
}

// Output is appended to `seen` and never cleared, so a text split over two reads is found, and one
// seen in an earlier call succeeds at once.
bool WaitForOutput(QProcess& process, QString& seen, const QString& text, int timeoutMs) {
    return SpinUntil(
        process,
        [&] {
            seen += QString::fromUtf8(process.readAllStandardOutput());
            return seen.contains(text);
        },
        timeoutMs);
}

AtspiResult RunAtspi(const QStringList& args, int timeoutMs) {
    AtspiResult result;
    QProcess process;
    if (!StartAtspi(process, args)) {
        result.err = QStringLiteral("zk_atspi.py did not start");
        return result;
    }
    result.finished = SpinUntil(
        process, [&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!result.finished) {
        // Waiting after the kill lets the process end before its exit code and remaining output
        // are read; `finished` stays false.
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

}  // namespace zk::test
