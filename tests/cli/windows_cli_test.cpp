// zarkemo-ctl windows, run as its own program against the fixture's Xvfb, with xterm as the
// program whose windows it lists.
#include "platform/peer_process.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <filesystem>

namespace zk {
namespace {

using test::PeerProcess;

QString Ctl() {
    return QStringLiteral(ZK_ZARKEMO_CTL);
}

// Resolves symbolic links, because the tool's lines are compared with the path of the real
// executable. If xterm is not installed, canonical throws and the test fails.
QString XtermPath() {
    return QString::fromStdString(
        std::filesystem::canonical(QStandardPaths::findExecutable("xterm").toStdString()).string());
}

// Waits for a line that ends with `path` and starts with `prefix`.
bool WaitForLine(PeerProcess& peer, const QString& prefix, const QString& path) {
    // Lines that do not match are consumed, so callers must wait for events in the order they are
    // printed. The loop gives up when NextLine has no further line.
    while (auto line = peer.NextLine()) {
        // The space before the path makes the whole last field match, not just the tail of a
        // longer path.
        if (line->startsWith(prefix) && line->endsWith(" " + path))
            return true;
    }
    return false;
}

TEST(WindowsCommand, ListsTheProgramsWithWindowsAndTheirPaths) {
    // The watch tells when the xterm window is there.
    PeerProcess watch(Ctl(), {"windows", "--watch"});
    ASSERT_EQ(watch.NextLine(), "watching top-level windows (Ctrl+C ends)");
    // Started only after the watch has printed its first line, so that the window's creation falls
    // within the watch. It stays open until the test ends, for both listings below.
    PeerProcess xterm("xterm", {});
    ASSERT_TRUE(WaitForLine(watch, "created 0x", XtermPath()));

    PeerProcess list(Ctl(), {"windows"});
    EXPECT_TRUE(WaitForLine(list, "0x", XtermPath()));
    EXPECT_TRUE(list.WaitForEnd());
    EXPECT_EQ(list.process().exitCode(), 0);

    PeerProcess json(Ctl(), {"windows", "--json"});
    const auto text = json.NextLine();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->startsWith("{\"windows\":["));
    EXPECT_TRUE(text->contains("\"path\":\"" + XtermPath() + "\""));
}

TEST(WindowsCommand, WatchPrintsCreatedAndDestroyedUntilStopped) {
    PeerProcess watch(Ctl(), {"windows", "--watch"});
    ASSERT_EQ(watch.NextLine(), "watching top-level windows (Ctrl+C ends)");
    // Held by pointer so that reset() can end xterm in the middle of the test. The process id is
    // taken before that, and ties both events to this xterm and not another one.
    auto xterm = std::make_unique<PeerProcess>("xterm", QStringList{});
    const QString pid = QString::number(xterm->ProcessId());
    ASSERT_TRUE(WaitForLine(watch, "created 0x", pid + " " + XtermPath()));
    xterm.reset();
    ASSERT_TRUE(WaitForLine(watch, "destroyed 0x", pid + " " + XtermPath()));
    ::kill(static_cast<pid_t>(watch.ProcessId()), SIGTERM);
    ASSERT_TRUE(watch.WaitForEnd());
    // An unhandled SIGTERM would be reported as CrashExit, so the watch has to catch the signal
    // and leave by itself with 0.
    EXPECT_EQ(watch.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.process().exitCode(), 0);
}

TEST(WindowsCommand, WithoutAnXDisplayItSaysSo) {
    QProcess ctl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    ctl.setProcessEnvironment(environment);
    ctl.start(Ctl(), {"windows"});
    ASSERT_TRUE(ctl.waitForFinished(10000));
    EXPECT_EQ(ctl.exitCode(), 1);
    EXPECT_TRUE(ctl.readAllStandardError().contains("no X11 display"));
    PeerProcess usage(Ctl(), {"windows", "--watch", "--json"});
    EXPECT_TRUE(usage.WaitForEnd());
    EXPECT_EQ(usage.process().exitCode(), 2);
}

}  // namespace
}  // namespace zk
