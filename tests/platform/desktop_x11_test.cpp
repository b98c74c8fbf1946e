// The X11 desktop services against a real X server (the fixture's Xvfb), with real programs as
// peers: xdotool types, xterm opens windows, a Qt line edit receives typed text.
#include "peer_process.h"
#include "platform/event_wait.h"
#include "platform/foreground.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_key_capture.h"
#include "platform/linux/x11_text_typer.h"
#include "platform/linux/x11_window_process.h"
#include "platform/linux/x11_window_watcher.h"
#include "platform/linux/xkb_key_names.h"
#include "platform/process_control.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <optional>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zk {
namespace {

using test::PeerProcess;

// Starts the program and waits until it has ended; true means exit code 0. The key events it
// caused may still be on their way to this process by then, which is why callers go on to wait for
// their effect.
bool RunToEnd(const QString& program, const QStringList& arguments) {
    PeerProcess peer(program, arguments);
    return peer.WaitForEnd() && peer.process().exitCode() == 0;
}

// Records the keys that the capture reports and answers each with the current value of swallow, so
// a test can change the verdict between two key strokes by setting that field.
class KeyCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        capture.SetCallback([this](const HookKey& key) {
            keys.push_back(key);
            return swallow;
        });
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // installed hook.
        ASSERT_TRUE(capture.SetKeyboardHook(true));
        ASSERT_TRUE(capture.IsHookInstalled());
    }
    // Waits until `count` keys arrived (or the deadline passed).
    bool WaitForKeys(size_t count) {
        return EventWait().WaitUntil([&] { return keys.size() >= count; }, 10000);
    }

    X11KeyCapture capture;
    std::vector<HookKey> keys;
    bool swallow = false;
};

TEST_F(KeyCaptureTest, ScanCodesExtendedAndKeyUpFlagsOfRealKeyEvents) {
    struct Case {
        const char* keysym;
        int virtualKey;
        int scanCode;
        bool extended;
    };
    // Several keys share a scan code and differ in the extended flag: 0x1D for both Ctrl keys,
    // 0x48 for Up and keypad Up, 0x1C for Return and keypad Enter, 0x45 for Pause and Num Lock.
    // Return and keypad Enter even share the virtual key, so the flag is their sole difference.
    const Case cases[] = {
        {"Control_L", kVkLControl, 0x1D, false},
        {"Control_R", kVkRControl, 0x1D, true},
        {"Alt_R", kVkRMenu, 0x38, true},
        {"Up", 0x26, 0x48, true},
        {"KP_Up", 0x68, 0x48, false},
        {"Left", 0x25, 0x4B, true},
        {"Return", 0x0D, 0x1C, false},
        {"KP_Enter", 0x0D, 0x1C, true},
        {"Pause", 0x13, 0x45, false},
        {"Num_Lock", 0x90, 0x45, true},
        {"Super_L", 0x5B, 0x5B, true},
        {"Delete", 0x2E, 0x53, true},
    };
    for (const Case& c : cases) {
        // Events of the previous case must go, or the search could match them.
        keys.clear();
        // xdotool presses a modifier's first key along with the modifier it is asked for (Left
        // Ctrl with Right Ctrl), so look for the asked key among what arrives.
        ASSERT_TRUE(RunToEnd("xdotool", {"key", c.keysym}));
        const uint32_t extended = c.extended ? kHookFlagExtended : 0;
        // Compares the flags as a whole, so a key with an unexpected extra flag does not count as
        // found.
        auto find = [&](uint32_t flags) {
            return std::find_if(keys.begin(), keys.end(), [&](const HookKey& key) {
                return key.virtualKey == c.virtualKey && key.scanCode == c.scanCode &&
                       key.flags == flags;
            });
        };
        // The release comes last, so once it is there the press must be too. The iterators are
        // taken after this wait because keys that arrive during it can reallocate the vector.
        ASSERT_TRUE(EventWait().WaitUntil(
            [&] { return find(extended | kHookFlagUp) != keys.end(); }, 10000))
            << c.keysym;
        const auto press = find(extended);
        const auto release = find(extended | kHookFlagUp);
        ASSERT_NE(press, keys.end()) << c.keysym;
        // The order is checked by position, since press and release may carry the same time stamp.
        EXPECT_LT(press - keys.begin(), release - keys.begin()) << c.keysym;
        EXPECT_GE(release->time, press->time);
    }
}

TEST_F(KeyCaptureTest, TimeStampsGrow) {
    for (const char* key : {"a", "b", "c"})
        ASSERT_TRUE(RunToEnd("xdotool", {"key", key}));
    // Three keys, each pressed and released, make six events.
    ASSERT_TRUE(WaitForKeys(6));
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_GE(keys[i].time, keys[i - 1].time);
    // Neighbouring events may share a time stamp, but across three separate xdotool runs the clock
    // must have moved on.
    EXPECT_GT(keys.back().time, keys.front().time);
}

TEST_F(KeyCaptureTest, TypedTextArrivesAsPressesAndReleasesWithShift) {
    ASSERT_TRUE(RunToEnd("xdotool", {"type", "aZ"}));
    // The a gives two events; the Z gives four, because Shift goes down and up around it.
    ASSERT_TRUE(WaitForKeys(6));
    std::vector<std::pair<int, uint32_t>> seen;
    for (const HookKey& key : keys)
        seen.emplace_back(key.scanCode, key.flags);
    // xdotool lets Shift go before or after the Z; both are typing "aZ".
    const std::vector<std::pair<int, uint32_t>> shiftFirst = {
        {0x1E, 0}, {0x1E, kHookFlagUp}, {0x2A, 0},
        {0x2C, 0}, {0x2A, kHookFlagUp}, {0x2C, kHookFlagUp}};
    std::vector<std::pair<int, uint32_t>> shiftLast = shiftFirst;
    // Entries 4 and 5 are the releases of Shift and Z, the two events whose order may vary.
    std::swap(shiftLast[4], shiftLast[5]);
    EXPECT_TRUE(seen == shiftFirst || seen == shiftLast);
    // The virtual key is the capital letter's code with or without Shift. Index 3 is the press of
    // Z in both accepted orders.
    EXPECT_EQ(keys[0].virtualKey, 'A');
    EXPECT_EQ(keys[3].virtualKey, 'Z');
}

// Whether another client could take the keyboard now (it cannot while we hold a grab).
bool KeyboardIsFree() {
    // The question needs a connection of its own: a client that already holds the grab may grab
    // again with success, while another client is refused.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const int result = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    // Gives the trial grab back at once. If the grab was refused this does nothing, since a client
    // cannot release the grab of another.
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return result == GrabSuccess;
}

TEST_F(KeyCaptureTest, SwallowedKeysGrabTheKeyboardForOurActiveWindow) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    // The keyboard is grabbed on behalf of an active window of this program, so the test cannot go
    // on before the window manager or the server has made it active.
    ASSERT_TRUE(EventWait().WaitUntil([&] { return window.isActiveWindow(); }, 10000));
    ASSERT_TRUE(KeyboardIsFree());

    swallow = true;
    // The first swallowed key brings the grab, and it outlasts the key's release: after both
    // events the keyboard is still taken.
    ASSERT_TRUE(RunToEnd("xdotool", {"key", "Tab"}));
    ASSERT_TRUE(WaitForKeys(2));
    EXPECT_FALSE(KeyboardIsFree());

    swallow = false;
    // A key that is let through ends the grab again. The key counts add up over the test: two
    // events for each Tab, hence 2, 4 and 6.
    ASSERT_TRUE(RunToEnd("xdotool", {"key", "Tab"}));
    ASSERT_TRUE(WaitForKeys(4));
    EXPECT_TRUE(KeyboardIsFree());

    // Removing the hook gives the grab back too.
    swallow = true;
    ASSERT_TRUE(RunToEnd("xdotool", {"key", "Tab"}));
    ASSERT_TRUE(WaitForKeys(6));
    EXPECT_FALSE(KeyboardIsFree());
    capture.SetKeyboardHook(false);
    EXPECT_TRUE(KeyboardIsFree());
}

TEST_F(KeyCaptureTest, AHeldKeyboardIsTakenBeforeTheFirstKeyAndKeptUntilLetGo) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(EventWait().WaitUntil([&] { return window.isActiveWindow(); }, 10000));
    ASSERT_TRUE(KeyboardIsFree());

    // Held at once: no key has been seen yet.
    ASSERT_TRUE(capture.HoldKeyboard(true));
    EXPECT_TRUE(capture.IsKeyboardHeld());
    EXPECT_FALSE(KeyboardIsFree());

    // Keys the callback does not swallow leave the hold in place.
    swallow = false;
    ASSERT_TRUE(RunToEnd("xdotool", {"key", "Tab"}));
    ASSERT_TRUE(WaitForKeys(2));
    EXPECT_FALSE(KeyboardIsFree());

    capture.HoldKeyboard(false);
    EXPECT_FALSE(capture.IsKeyboardHeld());
    EXPECT_TRUE(KeyboardIsFree());

    // Removing the hook lets go of a hold too.
    ASSERT_TRUE(capture.HoldKeyboard(true));
    capture.SetKeyboardHook(false);
    EXPECT_FALSE(capture.IsKeyboardHeld());
    EXPECT_TRUE(KeyboardIsFree());
}

TEST_F(KeyCaptureTest, NothingIsHeldWithoutAnActiveWindowOfOurs) {
    // SetUp has installed the hook, so the missing window is what makes this fail. The refusal
    // must leave no grab behind.
    EXPECT_FALSE(capture.HoldKeyboard(true));
    EXPECT_TRUE(KeyboardIsFree());
}

// Another program takes the server's focus while we hold the keyboard; what is typed right
// afterwards, before our toolkit has noticed, reaches that program, and the hold ends.
TEST_F(KeyCaptureTest, AHoldFollowsTheServersFocusToAnotherProgram) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(EventWait().WaitUntil([&] { return window.isActiveWindow(); }, 10000));
    // The harder case: the callback goes on swallowing, yet its verdict must not take the keyboard
    // back while another program has the focus.
    swallow = true;
    ASSERT_TRUE(capture.HoldKeyboard(true));

    PeerProcess field(QStringLiteral(ZK_TEXT_FIELD_PEER), {});
    // The peer's line has to come before typing starts; earlier keys would still go to our own
    // window.
    ASSERT_EQ(field.NextLine(), "ready");
    ASSERT_TRUE(RunToEnd("xdotool", {"type", "--delay", "20", "abc"}));
    ASSERT_TRUE(RunToEnd("xdotool", {"key", "Return"}));
    const auto line = field.NextLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->toStdString(), "abc");
    EXPECT_FALSE(capture.IsKeyboardHeld());
    EXPECT_TRUE(KeyboardIsFree());
    // The capture still reports every key of the desktop.
    EXPECT_TRUE(WaitForKeys(8));
}

TEST_F(KeyCaptureTest, ARemovedHookReportsNothing) {
    capture.SetKeyboardHook(false);
    EXPECT_FALSE(capture.IsHookInstalled());
    ASSERT_TRUE(RunToEnd("xdotool", {"key", "b"}));
    // A fresh capture that sees a later key proves the first has passed the server.
    X11KeyCapture probe;
    bool probeSaw = false;
    probe.SetCallback([&](const HookKey&) {
        probeSaw = true;
        return false;
    });
    ASSERT_TRUE(probe.SetKeyboardHook(true));
    ASSERT_TRUE(RunToEnd("xdotool", {"key", "c"}));
    ASSERT_TRUE(EventWait().WaitUntil([&] { return probeSaw; }, 10000));
    EXPECT_TRUE(keys.empty());
}

TEST(TextTyper, TextWithCharactersTheLayoutLacksArrivesExactly) {
    PeerProcess field(QStringLiteral(ZK_TEXT_FIELD_PEER), {});
    ASSERT_EQ(field.NextLine(), "ready");
    X11TextTyper typer(60000);
    const std::u16string text = u"Caf\u00E9 \u4E2D \u20AC 1+1=2 \u00C9t\u00E9!";
    ASSERT_TRUE(typer.TypeText(text + u"\n"));
    // A count above zero shows that the text really went through borrowed keys.
    EXPECT_GT(typer.BorrowedKeyCount(), 0);
    const auto line = field.NextLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->toStdU16String(), text);
    // Restoring waits until the peer has answered: a client translates key codes with the mapping
    // it finds when it handles the event, so giving the keys back earlier could change the text it
    // reads.
    typer.RestoreSpareKeys();
    EXPECT_EQ(typer.BorrowedKeyCount(), 0);
}

// The server's locked modifiers (Caps Lock is LockMask).
unsigned LockedModifiers() {
    Display* display = XOpenDisplay(nullptr);
    // locked_mods leaves out modifiers that are merely held down, so a held Shift does not show
    // here; IsKeyDown answers for those.
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    XCloseDisplay(display);
    return state.locked_mods;
}

TEST(TextTyper, TextArrivesAsStoredWhateverTheKeyboardLocksOrHolds) {
    struct Case {
        const char* what;
        QStringList before;  // xdotool words that set the keyboard up
        QStringList after;   // and put it back
    };
    // Caps Lock is a toggle, so the same key stroke turns it on and off again. The last case uses
    // the right Shift key, so both sides are covered, and undoes its steps in reverse order.
    const Case cases[] = {
        {"Caps Lock on", {"key", "Caps_Lock"}, {"key", "Caps_Lock"}},
        {"Shift held", {"keydown", "Shift_L"}, {"keyup", "Shift_L"}},
        {"Ctrl held", {"keydown", "Control_L"}, {"keyup", "Control_L"}},
        {"Caps Lock on and Shift held",
         {"key", "Caps_Lock", "keydown", "Shift_R"},
         {"keyup", "Shift_R", "key", "Caps_Lock"}},
    };
    // One typer serves the whole table, so anything it carried over from one case would show in
    // the next. The peer is new for each case.
    X11TextTyper typer(60000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeerProcess field(QStringLiteral(ZK_TEXT_FIELD_PEER), {});
        ASSERT_EQ(field.NextLine(), "ready");
        ASSERT_TRUE(RunToEnd("xdotool", c.before));
        const bool capsLock = c.before.contains("Caps_Lock");
        const bool shift = c.before.contains("Shift_L") || c.before.contains("Shift_R");
        // Confirms that the set-up took effect before the typing; without this a case could pass
        // with a plain keyboard. For the cases that only hold a key the lock must be off.
        EXPECT_EQ((LockedModifiers() & LockMask) != 0, capsLock);
        ASSERT_TRUE(typer.TypeText(u"ab Cd 1!\n"));
        const auto line = field.NextLine();
        // The keyboard is as the user left it.
        EXPECT_EQ((LockedModifiers() & LockMask) != 0, capsLock);
        // kVkShift stands for either side, so it answers for Shift_L as well as Shift_R.
        EXPECT_EQ(IsKeyDown(kVkShift), shift);
        ASSERT_TRUE(RunToEnd("xdotool", c.after));
        EXPECT_EQ(LockedModifiers() & LockMask, 0u);
        EXPECT_FALSE(IsKeyDown(kVkShift) || IsKeyDown(kVkControl));
        // Checked after the keyboard has been put back: this assertion leaves the test at once and
        // would otherwise leave Caps Lock on or a modifier held for the tests that follow.
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line, QStringLiteral("ab Cd 1!"));
    }
}

// Starts the watcher before a test opens any program and keeps its reports in order of arrival, so
// tests can check both their content and their number.
class WindowWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(watcher.Start([this](WindowChange change, const TopLevelWindow& window) {
            events.emplace_back(change, window);
        }));
    }
    // Searches the whole record, so a report that came before the call counts as well. With two
    // windows of the same program it would return at once for the second; such a test has to count
    // the events instead.
    bool WaitFor(WindowChange change, const std::string& path) {
        return EventWait().WaitUntil(
            [&] {
                for (const auto& [c, w] : events) {
                    if (c == change && w.programPath == path)
                        return true;
                }
                return false;
            },
            10000);
    }

    X11WindowWatcher watcher;
    std::vector<std::pair<WindowChange, TopLevelWindow>> events;
};

TEST_F(WindowWatcherTest, AStartedAndClosedProgramIsSeenWithItsPathButNotOurOwnWindows) {
    // The watcher reports the executable's resolved path, so links in the path that was found must
    // be resolved before comparing.
    const std::string xterm =
        std::filesystem::canonical(QStandardPaths::findExecutable("xterm").toStdString());
    QWidget own;
    own.resize(100, 100);
    own.show();

    // Held by pointer so that the test can end xterm halfway through.
    auto peer = std::make_unique<PeerProcess>("xterm", QStringList{});
    ASSERT_TRUE(WaitFor(WindowChange::Created, xterm));
    const auto current = watcher.CurrentWindows();
    EXPECT_TRUE(std::any_of(current.begin(), current.end(), [&](const TopLevelWindow& w) {
        return w.programPath == xterm && w.processId == peer->ProcessId();
    }));
    peer.reset();  // ends xterm
    ASSERT_TRUE(WaitFor(WindowChange::Destroyed, xterm));
    for (const auto& [change, window] : events) {
        EXPECT_NE(window.processId, static_cast<int64_t>(getpid()));
    }
    // One Created and one Destroyed for xterm; our own window, shown while the watcher was
    // running, has added nothing.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WindowWatcherTest, AnIdleDesktopCostsNoWakeups) {
    // The watcher's wakeups are counted as well as the processor time, because a slow poll might
    // use too little time to be noticed.
    const int before = watcher.WakeupCount();
    rusage start{};
    getrusage(RUSAGE_SELF, &start);
    EventWait().Wait(500);
    rusage end{};
    getrusage(RUSAGE_SELF, &end);
    EXPECT_EQ(watcher.WakeupCount(), before);
    // The microsecond part may be negative, and the seconds make up for it: from 1 s 900000 to 2 s
    // 100000 gives 1000000 - 800000 = 200000. The limit of 50000 is a tenth of the 500 ms waited.
    const long usedUs = (end.ru_utime.tv_sec - start.ru_utime.tv_sec) * 1000000L +
                        (end.ru_utime.tv_usec - start.ru_utime.tv_usec);
    EXPECT_LT(usedUs, 50000) << "the watcher must not poll";
}

// Plays a window manager's part: sets the root window's list of managed windows.
void SetClientList(const std::vector<uint64_t>& windows) {
    Display* display = XOpenDisplay(nullptr);
    // ASSERT returns from this helper, not from the calling test, and it requires a function that
    // returns void.
    ASSERT_NE(display, nullptr);
    const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    // Xlib expects data of format 32 as an array of long, which has 64 bits on 64-bit Linux, so
    // the ids are copied into that type instead of being passed on as they are.
    std::vector<unsigned long> ids(windows.begin(), windows.end());
    XChangeProperty(display, DefaultRootWindow(display), list, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(ids.data()),
                    static_cast<int>(ids.size()));
    // Closing the display also sends the queued request, so no flush is needed. The property
    // belongs to the root window and stays after this client has gone.
    XCloseDisplay(display);
}

void RemoveClientList() {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XDeleteProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_CLIENT_LIST", False));
    XCloseDisplay(display);
}

TEST_F(WindowWatcherTest, WithAWindowManagerItsClientListDecides) {
    const std::string xterm =
        std::filesystem::canonical(QStandardPaths::findExecutable("xterm").toStdString());
    PeerProcess first("xterm", {});
    ASSERT_TRUE(WaitFor(WindowChange::Created, xterm));
    // The first xterm's is the sole event so far, so the last entry is its window.
    const uint64_t firstWindow = events.back().second.window;
    SetClientList({firstWindow});

    // A mapped window that the manager has not taken on is not reported yet.
    PeerProcess second("xterm", {});
    // Asks the server directly for mapped windows, independently of the watcher under test. No
    // real window manager runs that would put frames around them, so program windows are direct
    // children of the root; override_redirect leaves out menus and tooltips.
    auto secondWindows = [&] {
        std::vector<TopLevelWindow> found;
        Display* display = XOpenDisplay(nullptr);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, children[i], &attributes);
            if (children[i] != firstWindow && attributes.map_state == IsViewable &&
                !attributes.override_redirect) {
                // Just the window id is used afterwards, so process and path stay empty.
                found.push_back({children[i], 0, {}});
            }
        }
        if (children != nullptr)
            XFree(children);
        XCloseDisplay(display);
        return found;
    };
    ASSERT_TRUE(EventWait().WaitUntil([&] { return !secondWindows().empty(); }, 10000));
    const uint64_t secondWindow = secondWindows().front().window;
    // The wait above has shown that the second window is mapped, so a missing report is due to the
    // client list and not to a window that is still opening.
    EXPECT_EQ(events.size(), 1u);

    SetClientList({firstWindow, secondWindow});
    ASSERT_TRUE(EventWait().WaitUntil([&] { return events.size() == 2; }, 10000));
    EXPECT_EQ(events[1].first, WindowChange::Created);
    EXPECT_EQ(events[1].second.processId, second.ProcessId());

    // Leaving the list is the end of a managed window.
    SetClientList({firstWindow});
    // The second xterm is still running and its window is still mapped; its absence from the list
    // alone causes the Destroyed event.
    ASSERT_TRUE(EventWait().WaitUntil([&] { return events.size() == 3; }, 10000));
    EXPECT_EQ(events[2].first, WindowChange::Destroyed);
    EXPECT_EQ(events[2].second.window, secondWindow);
    // The list would outlive this test on the root window and decide what later watchers report.
    RemoveClientList();
}

TEST(ProcessOfWindow, OpenWindowProcessFindsTheOwner) {
    X11WindowWatcher watcher;
    // 0 is not a valid X window id, so it can stand for "not seen yet".
    uint64_t window = 0;
    ASSERT_TRUE(watcher.Start([&](WindowChange change, const TopLevelWindow& w) {
        if (change == WindowChange::Created)
            window = w.window;
    }));
    PeerProcess xterm("xterm", {});
    ASSERT_TRUE(EventWait().WaitUntil([&] { return window != 0; }, 10000));
    const ProcessHandle process = OpenWindowProcess(window);
    ASSERT_TRUE(process.IsValid());
    EXPECT_EQ(process.ProcessId(), xterm.ProcessId());
    EXPECT_TRUE(QorWindow_IsProcessExist(process, 0));
    EXPECT_TRUE(TerminateProcess(process));
    EXPECT_FALSE(QorWindow_IsProcessExist(process, 10000));
    // An id without a window must end in an invalid handle; Xlib's default error handler would end
    // the process instead.
    EXPECT_FALSE(OpenWindowProcess(0x7FFFFFF).IsValid());
}

TEST(ProcessOfWindow, TheServersClientIdWinsOverTheWindowsOwnClaim) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The window is not mapped, which does not matter: it belongs to the connection that created
    // it, and that is this process.
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    // A claim that is wrong, as a sandboxed program's own process id is.
    const long claimed = 1;
    // The claim is a long because Xlib reads format 32 data in that type.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&claimed), 1);
    // ProcessIdOfWindow must find the finished window with its wrong claim in place, so the server
    // has to have handled both requests first.
    XSync(display, False);
    EXPECT_EQ(ProcessIdOfWindow(display, window), static_cast<int>(getpid()));
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

TEST(ProcessOfWindow, AWatchedWindowCarriesWhatItsProgramRuns) {
    X11WindowWatcher watcher;
    std::optional<TopLevelWindow> seen;
    ASSERT_TRUE(watcher.Start([&](WindowChange change, const TopLevelWindow& w) {
        if (change == WindowChange::Created)
            seen = w;
    }));
    PeerProcess xterm("xterm", {"-title", "identity"});
    ASSERT_TRUE(EventWait().WaitUntil([&] { return seen.has_value(); }, 10000));
    EXPECT_EQ(seen->program.processId, xterm.ProcessId());
    EXPECT_EQ(seen->program.executable, seen->programPath);
    ASSERT_GE(seen->program.arguments.size(), 3u);
    // Index 0 is the program's own name and index 1 is -title, so the title text comes third.
    EXPECT_EQ(seen->program.arguments[2], "identity");
    const std::string xtermPath = QStandardPaths::findExecutable("xterm").toStdString();
    // This path is taken as found, without resolving links, so the match must also hold where the
    // entry found is a link to the real program.
    EXPECT_TRUE(
        ProgramMatchesPath(QString::fromStdString(xtermPath).toStdU16String(), IdentityOf(*seen)));
}

TEST(KeyState, IsKeyDownFollowsTheServersKeyboard) {
    X11KeyCapture capture;
    std::vector<HookKey> keys;
    capture.SetCallback([&](const HookKey& key) {
        keys.push_back(key);
        return false;
    });
    ASSERT_TRUE(capture.SetKeyboardHook(true));
    // The capture sees each key once the server has it; then the key state is settled.
    ASSERT_TRUE(RunToEnd("xdotool", {"keydown", "a", "keydown", "Insert"}));
    ASSERT_TRUE(EventWait().WaitUntil([&] { return keys.size() == 2; }, 10000));
    EXPECT_TRUE(IsKeyDown('A'));
    // Insert and keypad 0 differ in the extended flag alone, so looking up the scan code without
    // it would report both as pressed.
    EXPECT_TRUE(IsKeyDown(0x2D));  // Insert
    EXPECT_FALSE(IsKeyDown('B'));
    EXPECT_FALSE(IsKeyDown(0x60));  // keypad 0, the other key with Insert's scan code
    EXPECT_FALSE(IsKeyDown(kVkShift));
    ASSERT_TRUE(RunToEnd("xdotool", {"keyup", "a", "keyup", "Insert"}));
    ASSERT_TRUE(EventWait().WaitUntil([&] { return keys.size() == 4; }, 10000));
    EXPECT_FALSE(IsKeyDown('A'));
    EXPECT_FALSE(IsKeyDown(0x2D));
    EXPECT_FALSE(IsKeyDown(kVkLButton));
}

TEST(KeyState, QuestionsShareOneConnection) {
    // The first question may open the shared connection, so it is asked before the baseline is
    // taken.
    IsKeyDown('A');
    const int opened = QuietDisplaysOpened();
    for (int i = 0; i < 50; ++i) {
        // Takes turns between a mouse button and a key, so that both kinds of question are shown
        // to use the same connection.
        IsKeyDown(i % 2 == 0 ? kVkLButton : 'A');
    }
    EXPECT_EQ(QuietDisplaysOpened(), opened);

    // The shared connection follows a layout switched after it opened: German has Z where US
    // has Y.
    ASSERT_TRUE(RunToEnd("setxkbmap", {"-layout", "de"}));
    X11KeyCapture capture;
    int keys = 0;
    capture.SetCallback([&](const HookKey&) {
        ++keys;
        return false;
    });
    ASSERT_TRUE(capture.SetKeyboardHook(true));
    // In the German layout this presses the key that the US layout calls Y. A connection that
    // still used the old layout would answer that Y is down and Z is up.
    ASSERT_TRUE(RunToEnd("xdotool", {"keydown", "z"}));
    ASSERT_TRUE(EventWait().WaitUntil([&] { return keys == 1; }, 10000));
    EXPECT_TRUE(IsKeyDown('Z'));
    EXPECT_FALSE(IsKeyDown('Y'));
    ASSERT_TRUE(RunToEnd("xdotool", {"keyup", "z"}));
    ASSERT_TRUE(EventWait().WaitUntil([&] { return keys == 2; }, 10000));
    // The layout belongs to the server and would otherwise stay German for the tests that follow.
    ASSERT_TRUE(RunToEnd("setxkbmap", {"-layout", "us"}));
    EXPECT_EQ(QuietDisplaysOpened(), opened);
}

TEST(Foreground, ForceForegroundActivatesAnotherOfOurWindows) {
    QWidget first;
    QWidget second;
    first.resize(100, 100);
    second.resize(100, 100);
    first.show();
    second.show();
    first.activateWindow();
    ASSERT_TRUE(EventWait().WaitUntil([&] { return first.isActiveWindow(); }, 10000));
    // Minimised first, so the call has to restore the window as well as activate it.
    second.showMinimized();
    EXPECT_TRUE(ForceForeground(second.windowHandle()));
    EXPECT_TRUE(second.isActiveWindow());
    // Asking again for a window that is already active counts as success.
    EXPECT_TRUE(ForceForeground(second.windowHandle()));
    EXPECT_FALSE(ForceForeground(nullptr));
}

std::string StartupIdOf(QWindow* window) {
    Display* display = XOpenDisplay(nullptr);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    // Reads the property over a separate connection, so the answer is what the server holds and
    // not what the toolkit remembers. The length of 1024 counts 32-bit units, which makes up to
    // 4096 bytes. A window without the property gives an empty string.
    if (XGetWindowProperty(display, static_cast<Window>(window->winId()),
                           XInternAtom(display, "_NET_STARTUP_ID", False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        value.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(display);
    return value;
}

TEST(Foreground, TheDesktopsActivationTokenGoesWithTheRequest) {
    QWidget first;
    QWidget second;
    first.resize(100, 100);
    second.resize(100, 100);
    first.show();
    first.activateWindow();
    ASSERT_TRUE(EventWait().WaitUntil([&] { return first.isActiveWindow(); }, 10000));
    // The window has not been shown; asking for its id creates the native window, without which
    // windowHandle() would be null.
    second.winId();
    EXPECT_TRUE(ForceForeground(second.windowHandle(), "zk-launch-7_TIME4242"));
    EXPECT_EQ(StartupIdOf(second.windowHandle()), "zk-launch-7_TIME4242");
    // A token that is not one is not passed on.
    first.activateWindow();
    ASSERT_TRUE(EventWait().WaitUntil([&] { return first.isActiveWindow(); }, 10000));
    // A new window, because the second one still carries the token from above and could not show
    // that nothing was set.
    QWidget third;
    third.resize(100, 100);
    third.winId();
    // The space disqualifies the token, but the window is still brought to the front; just the
    // property stays unset.
    EXPECT_TRUE(ForceForeground(third.windowHandle(), "two words"));
    EXPECT_EQ(StartupIdOf(third.windowHandle()), "");
}

TEST(X11KeyNames, TheServersLayoutNamesTheKeys) {
    ASSERT_TRUE(RunToEnd("setxkbmap", {"-layout", "de"}));
    const auto source = CreateX11KeyNameSource();
    ASSERT_NE(source, nullptr);
    // The two letters sit on swapped keys: scan code 0x15 is Z in the German layout and Y in the
    // US one.
    EXPECT_EQ(source->KeyName(0x15, false), "Z");
    EXPECT_EQ(source->KeyName(0x2C, false), "Y");
    ASSERT_TRUE(RunToEnd("setxkbmap", {"-layout", "us"}));
    // The source was created under the German layout and is asked again without being rebuilt, so
    // it must follow the switch by itself.
    EXPECT_EQ(source->KeyName(0x15, false), "Y");
}

}  // namespace
}  // namespace zk
