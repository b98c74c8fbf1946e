// Noticing wanted programs by the process list: nothing is scanned while no program is wanted,
// a wanted program's start is seen by the next scan (also when a launcher turns into it), and
// its end arrives through the event loop without scanning.
#include "platform/linux/process_list_watcher.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QString>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>

// Handed to posix_spawn, so that the children run with this test's environment.
extern char** environ;

namespace zk {
namespace {

namespace fs = std::filesystem;

// One call of the watcher's callback. The window is held by value, since the callback only gets a
// reference.
struct Report {
    WindowChange change;
    TopLevelWindow window;
};

// A child process; killed and reaped when the test ends.
class Child {
  public:
    // Starts argv[0], which must be a path because posix_spawn does not search PATH. A `stdinFd`
    // of 0 or more becomes the child's standard input.
    Child(const std::vector<std::string>& argv, int stdinFd = -1) {
        std::vector<char*> args;
        // The pointers refer to the caller's strings, which outlive the spawn call. The cast only
        // satisfies the C signature; the strings are not modified.
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // The argument array has to end with a null pointer.
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdinFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
        // A failed start leaves -1, which makes Kill a no-op and which the tests catch by checking
        // pid().
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { Kill(); }
    pid_t pid() const { return pid_; }
    // May be called early by a test and again by the destructor: the second call finds -1 and does
    // nothing. The check matters, as kill with -1 would signal every process the user may signal.
    // The waitpid removes the zombie, so the process is really gone on return.
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

class ProcessListWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A private copy in the temporary directory has a path that no other process on the
        // machine runs from, so only the tests' own children can match.
        game = dir / "fakegame";
        fs::copy_file("/bin/sleep", game);
        fs::permissions(game, fs::perms::owner_all);
    }
    // The callback refers to the fixture, which outlives the watcher each test keeps as a local.
    WindowChangeCallback Recorder() {
        return [this](WindowChange change, const TopLevelWindow& w) {
            reports.push_back({change, w});
        };
    }
    std::u16string GamePath() const {
        return QString::fromStdString(game.string()).toStdU16String();
    }

    test::TempDir dir;
    fs::path game;
    std::vector<Report> reports;
};

TEST_F(ProcessListWatcherTest, ScansOnlyWhileAProgramIsWanted) {
    // Time moves only when the test calls Advance, so the scan counts below are exact and do not
    // depend on the machine's speed.
    FakeClock clock;
    ProcessListWatcher watcher(clock);
    EXPECT_EQ(watcher.Mode(), WatchMode::Processes);
    ASSERT_TRUE(watcher.Start(Recorder()));
    clock.Advance(10 * ProcessListWatcher::kScanIntervalMs);
    EXPECT_EQ(watcher.ScanCount(), 0);
    EXPECT_FALSE(watcher.Scanning());

    watcher.SetWantedPrograms({u"", u"x"});  // too short to name anything
    clock.Advance(5 * ProcessListWatcher::kScanIntervalMs);
    EXPECT_EQ(watcher.ScanCount(), 0);

    // A first wanted program: what runs is read at once, then once a second.
    watcher.SetWantedPrograms({GamePath()});
    EXPECT_TRUE(watcher.Scanning());
    EXPECT_EQ(watcher.ScanCount(), 1);
    clock.Advance(3 * ProcessListWatcher::kScanIntervalMs);
    // One scan at once plus three intervals makes 4.
    EXPECT_EQ(watcher.ScanCount(), 4);

    watcher.SetWantedPrograms({});
    EXPECT_FALSE(watcher.Scanning());
    clock.Advance(5 * ProcessListWatcher::kScanIntervalMs);
    // Dropping the last wanted program stops the scans but keeps the count, so it stays at 4.
    EXPECT_EQ(watcher.ScanCount(), 4);

    watcher.Stop();
    // After Stop, naming a program must not start the scanning again.
    watcher.SetWantedPrograms({GamePath()});
    EXPECT_FALSE(watcher.Scanning());
    clock.Advance(5 * ProcessListWatcher::kScanIntervalMs);
    EXPECT_EQ(watcher.ScanCount(), 4);
}

TEST_F(ProcessListWatcherTest, AProgramStartedRightAfterItIsNamedIsSeen) {
    FakeClock clock;
    ProcessListWatcher watcher(clock);
    ASSERT_TRUE(watcher.Start(Recorder()));
    // The immediate scan here is the baseline. The child starts after it and therefore counts as
    // new at the first timed scan, without an earlier scan having seen it absent twice.
    watcher.SetWantedPrograms({GamePath()});
    Child started({game.string(), "60"});
    ASSERT_GT(started.pid(), 0);
    clock.Advance(ProcessListWatcher::kScanIntervalMs);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].change, WindowChange::Created);
    EXPECT_EQ(reports[0].window.processId, started.pid());
}

TEST_F(ProcessListWatcherTest, ReportsTheStartAndEndOfAWantedProgram) {
    FakeClock clock;
    ProcessListWatcher watcher(clock);
    // Named before Start, so that Start itself records the copy already running as `before`.
    watcher.SetWantedPrograms({GamePath()});
    Child before({game.string(), "60"});
    ASSERT_GT(before.pid(), 0);
    ASSERT_TRUE(watcher.Start(Recorder()));  // what runs at the start is only recorded
    watcher.ScanOnce();
    EXPECT_TRUE(reports.empty());

    // The same program as the wanted one byte for byte, but at another path: matching goes by
    // path, not by content.
    Child other({"/bin/sleep", "60"});  // another program: not wanted
    Child started({game.string(), "60"});
    ASSERT_GT(started.pid(), 0);
    watcher.ScanOnce();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].change, WindowChange::Created);
    EXPECT_EQ(reports[0].window.processId, started.pid());
    EXPECT_EQ(reports[0].window.programPath, game.string());
    // Two copies of the wanted program run, but the one recorded at the start is not listed.
    EXPECT_EQ(watcher.CurrentWindows().size(), 1u);

    watcher.ScanOnce();  // seen once is enough
    EXPECT_EQ(reports.size(), 1u);

    started.Kill();
    // The end comes from the process descriptor, with no scan in between.
    const int scans = watcher.ScanCount();
    // Waiting this way runs the event loop, which delivers the end. The fake clock stands still
    // meanwhile, so no timed scan can find it instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 30000));
    EXPECT_EQ(reports[1].change, WindowChange::Destroyed);
    // The process has already been reaped, so the id must come from what the watcher remembered.
    EXPECT_EQ(reports[1].window.processId, reports[0].window.processId);
    EXPECT_EQ(watcher.ScanCount(), scans);
    EXPECT_TRUE(watcher.CurrentWindows().empty());
}

TEST_F(ProcessListWatcherTest, ALauncherThatBecomesTheProgramIsSeen) {
    FakeClock clock;
    ProcessListWatcher watcher(clock);
    watcher.SetWantedPrograms({GamePath()});
    ASSERT_TRUE(watcher.Start(Recorder()));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The shell blocks in `read` until the test writes a line, so the first scan surely finds it
    // still a shell. The exec then changes the program but keeps the process id.
    Child launcher({"/bin/sh", "-c", "read go; exec '" + game.string() + "' 60"}, pipeFds[0]);
    ::close(pipeFds[0]);
    ASSERT_GT(launcher.pid(), 0);
    watcher.ScanOnce();
    EXPECT_TRUE(reports.empty());

    ASSERT_EQ(::write(pipeFds[1], "\n", 1), 1);
    ::close(pipeFds[1]);
    // This link names the program a process runs, and it changes with the exec.
    const fs::path exe = "/proc/" + std::to_string(launcher.pid()) + "/exe";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // With an error code, a link that cannot be read gives an empty path and another try
            // instead of an exception.
            std::error_code error;
            return fs::read_symlink(exe, error) == game;
        },
        30000));
    // The process id is already known from the scan before. A watcher that skipped known ids
    // without looking at their program again would miss this start.
    watcher.ScanOnce();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].change, WindowChange::Created);
    EXPECT_EQ(reports[0].window.processId, launcher.pid());
}

// The `true` after each command matters: a shell may replace itself with its last command, and the
// subshell would then turn into sleep instead of staying a copy of the wanted program.
TEST_F(ProcessListWatcherTest, AProcessForkedByAMatchedProgramIsNoSecondStart) {
    const fs::path shell = dir / "fakeshell";
    fs::copy_file("/bin/sh", shell);
    fs::permissions(shell, fs::perms::owner_all);
    FakeClock clock;
    ProcessListWatcher watcher(clock);
    watcher.SetWantedPrograms({QString::fromStdString(shell.string()).toStdU16String()});
    ASSERT_TRUE(watcher.Start(Recorder()));
    // The subshell is a forked copy of the program that lives while `sleep` runs.
    Child program({shell.string(), "-c", "(sleep 60; true); true"});
    ASSERT_GT(program.pid(), 0);
    // Lists the program's direct children. It fills once the fork has happened, and a scan before
    // that would prove nothing.
    const fs::path children = "/proc/" + std::to_string(program.pid()) + "/task/" +
                              std::to_string(program.pid()) + "/children";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Opened anew on each try, because the content is produced when it is read.
            std::ifstream in(children);
            std::string list;
            std::getline(in, list);
            return !list.empty();
        },
        30000));
    watcher.ScanOnce();
    // Parent and subshell run from the same path, yet only the parent may be reported.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].window.processId, program.pid());
}

TEST(ChooseWatchMode, WaylandSessionsAndDesktopsWithoutXUseTheProcessList) {
    struct Case {
        const char* what;
        const char* forced;
        const char* session;
        const char* wayland;
        bool x11Opens;
        WatchMode mode;
        bool asksX11;
    };
    // The rows fix the order of the decision: a known forced mode wins, then any sign of Wayland
    // selects the process list, and only then does it matter whether an X display opens. An
    // unknown forced word falls through to the other rules.
    const Case cases[] = {
        {"X11 session", "", "x11", "", true, WatchMode::Windows, true},
        {"no session type, X display", "", "", "", true, WatchMode::Windows, true},
        {"no X display", "", "", "", false, WatchMode::Processes, true},
        // XWayland opens, but the session's own programs have no X11 windows.
        {"Wayland session", "", "wayland", "wayland-0", true, WatchMode::Processes, false},
        {"Wayland display only", "", "", "wayland-0", true, WatchMode::Processes, false},
        {"forced processes on X11", "processes", "x11", "", true, WatchMode::Processes, false},
        {"forced windows on Wayland", "windows", "wayland", "wayland-0", true, WatchMode::Windows,
         false},
        {"unknown forcing ignored", "sometimes", "x11", "", true, WatchMode::Windows, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        EXPECT_EQ(ChooseWatchMode(c.forced, c.session, c.wayland,
                                  [&] {
                                      asked = true;
                                      return c.x11Opens;
                                  }),
                  c.mode);
        // The callback stands for opening the X display, which must not be tried once the other
        // values have settled the mode.
        EXPECT_EQ(asked, c.asksX11);
    }
}

}  // namespace
}  // namespace zk
