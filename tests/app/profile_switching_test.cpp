// Automatic profile switching and the keyboard hook on the fakes of the window watcher and the
// key capture.
#include "app/profile_switching.h"
#include "app/keyboard_hook.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QString>

#include <map>
#include <vector>

#include "platform/fakes/fake_key_capture.h"
#include "platform/fakes/fake_window_watcher.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

// Two devices; each profile may name a program. The home profile is per device.
class SwitchingTest : public ::testing::Test {
  protected:
    // The callbacks give the device count, then the home profile for a matching path or -1 for no
    // match, then take the finished request. They read the fixture's vectors at call time, so a
    // test can fill them after construction.
    SwitchingTest()
        : switching(
              watcher, [this] { return static_cast<int>(programs.size()); },
              [this](int device, int profile, const std::u16string& path) {
                  // Indexing the map adds an empty path for a profile without a program, and that
                  // would equal an empty window path.
                  return programs[device][profile] == path ? home[device] : -1;
              },
              [this](const ProfileSwitchRequest& r) { requests.push_back(r); }) {}

    // The default pid stands for some other process; a test passes its own pid to get a window of
    // this program.
    TopLevelWindow Window(uint64_t id, const std::string& path, int64_t pid = 4242) {
        return {id, pid, path};
    }

    FakeWindowWatcher watcher;
    // The index is the device number, and home runs parallel to it, so both need the same length.
    std::vector<std::map<int, std::u16string>> programs{{}, {}};
    std::vector<int> home{0, 0};
    std::vector<ProfileSwitchRequest> requests;
    // Declared last, so the watcher and the vectors its callbacks use are built before it and
    // destroyed after it.
    ProfileSwitching switching;
};

TEST_F(SwitchingTest, AGameWindowSelectsItsProfileAndItsClosingTheHomeProfile) {
    programs[1][2] = u"/opt/game/bin/game";
    home[1] = 4;
    switching.SetProfileSwitching(true, true);
    ASSERT_TRUE(watcher.IsActive());
    watcher.Create(Window(10, "/usr/bin/xterm"));
    watcher.Create(Window(11, "/opt/game/bin/game"));
    // A request holds the device, the profile and whether it is a return to the home profile. The
    // xterm window matches nothing and adds no request.
    EXPECT_EQ(requests, (std::vector<ProfileSwitchRequest>{{1, 2, false}}));
    // Only the window id is passed here, so the match made at creation must have been remembered.
    // Device 1 then goes to home profile 4.
    watcher.Destroy(11);
    EXPECT_EQ(requests.back(), (ProfileSwitchRequest{1, 4, true}));
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(SwitchingTest, EveryMatchIsReportedInDeviceAndProfileOrder) {
    // Profile 3 is entered before profile 1 on purpose: the expected order follows the numbers,
    // not the order of entry.
    programs[0][3] = u"/g";
    programs[0][1] = u"/g";
    programs[1][0] = u"/g";
    switching.SetProfileSwitching(true, true);
    watcher.Create(Window(1, "/g"));
    EXPECT_EQ(requests,
              (std::vector<ProfileSwitchRequest>{{0, 1, false}, {0, 3, false}, {1, 0, false}}));
}

TEST_F(SwitchingTest, OwnWindowsAndPathsTooShortNeverSwitch) {
    programs[0][0] = u"/g";
    programs[0][1] = u"/";
    switching.SetProfileSwitching(true, true);
    // The path matches profile 0, so only the pid can keep this window out.
    watcher.Create(Window(1, "/g", ::getpid()));
    // Profile 1 names exactly this path, yet a single character is too short to count.
    watcher.Create(Window(2, "/"));
    watcher.Create(Window(3, ""));
    // Closing a window that never caused a switch must not send the device to its home profile.
    watcher.Destroy(1);
    EXPECT_TRUE(requests.empty());
}

TEST_F(SwitchingTest, ProgramsAreMatchedAsLinuxRunsThemAndTheWatcherLearnsWhichAreWanted) {
    std::vector<ProfileSwitchRequest> found;
    // The fifth callback returns a profile's program, or an empty string if it has none. Requests
    // from this object go to found, not to the fixture's list.
    ProfileSwitching byIdentity(
        watcher, [this] { return static_cast<int>(programs.size()); },
        [this](int device, int profile, const std::u16string& path) {
            return programs[device][profile] == path ? home[device] : -1;
        },
        [&](const ProfileSwitchRequest& r) { found.push_back(r); },
        [this](int device, int profile) {
            // Using find keeps the query from adding empty entries to the map.
            const auto it = programs[device].find(profile);
            return it == programs[device].end() ? std::u16string() : it->second;
        });
    programs[0][1] = u"/home/u/Games/Foo/foo.exe";
    programs[1][3] = u"/usr/bin/xterm";
    home[0] = 2;
    byIdentity.SetProfileSwitching(true, true);
    // Programs are listed in device order, and profiles without one leave no empty entry.
    EXPECT_EQ(watcher.wantedPrograms,
              (std::vector<std::u16string>{u"/home/u/Games/Foo/foo.exe", u"/usr/bin/xterm"}));

    // The window's own path is the Wine loader, which equals no profile's program. The match has
    // to come from the first argument, a Windows path that shares the tail Games, Foo, foo.exe
    // with the profile's path.
    TopLevelWindow wine = Window(20, "/usr/lib/wine/wine64-preloader");
    wine.program.executable = wine.programPath;
    wine.program.arguments = {"C:\\Games\\Foo\\foo.exe"};
    watcher.Create(wine);
    EXPECT_EQ(found, (std::vector<ProfileSwitchRequest>{{0, 1, false}}));
    watcher.Destroy(20);
    EXPECT_EQ(found.back(), (ProfileSwitchRequest{0, 2, true}));

    programs[1].clear();
    // The list of wanted programs is rebuilt by this call, so it must follow a change to the
    // profiles.
    byIdentity.ProgramsChanged();
    EXPECT_EQ(watcher.wantedPrograms, (std::vector<std::u16string>{u"/home/u/Games/Foo/foo.exe"}));
}

TEST_F(SwitchingTest, FollowsTheWantedStateAndIsSuspendedDuringBusyMode) {
    programs[0][2] = u"/g";
    // No device yet: nothing is watched.
    watcher.Create(Window(1, "/g"));
    EXPECT_FALSE(watcher.IsActive());
    EXPECT_FALSE(switching.IsActive());

    switching.SetProfileSwitching(true, true);  // a device arrived
    switching.SetWriting(true);                 // busy mode: a write is running
    EXPECT_FALSE(switching.IsActive());
    EXPECT_TRUE(switching.IsWanted());
    watcher.Create(Window(2, "/g"));  // started during the write: switched to after it
    EXPECT_TRUE(requests.empty());
    switching.SetWriting(false);  // busy mode ends
    EXPECT_TRUE(switching.IsActive());
    EXPECT_EQ(requests, (std::vector<ProfileSwitchRequest>{{0, 2, false}}));
    switching.SetProfileSwitching(true, false);  // nothing more is pending
    EXPECT_EQ(requests.size(), 1u);

    // A window that changes profiles itself pauses switching: nothing of that time switches.
    switching.SetProfileSwitching(false, false);
    EXPECT_FALSE(switching.IsActive());
    watcher.Create(Window(5, "/g"));
    switching.SetWriting(true);
    watcher.Destroy(5);
    switching.SetWriting(false);
    switching.SetProfileSwitching(true, false);
    EXPECT_TRUE(switching.IsActive());
    EXPECT_EQ(requests.size(), 1u);

    switching.SetProfileSwitching(false, true);  // the device went away
    EXPECT_FALSE(watcher.IsActive());
    switching.SetProfileSwitching(true, false);  // a resume without a device changes nothing
    EXPECT_FALSE(switching.IsActive());
    watcher.Create(Window(4, "/g"));
    EXPECT_EQ(requests.size(), 1u);
}

// During a write the windows are still followed; when it ends each device gets the last request
// its windows asked for, whatever came and went meanwhile.
TEST_F(SwitchingTest, AfterAWriteTheMouseGetsWhatTheWindowsNowAskFor) {
    programs[0][2] = u"/g";
    programs[1][3] = u"/h";
    home[0] = 1;
    home[1] = 0;
    switching.SetProfileSwitching(true, true);
    watcher.Create(Window(1, "/g"));
    ASSERT_EQ(requests.size(), 1u);

    switching.SetWriting(true);
    // A storm: a thousand windows of the game come and go, and the game ends.
    for (uint64_t id = 100; id < 1100; ++id)
        watcher.Create(Window(id, "/g"));
    for (uint64_t id = 100; id < 1100; ++id)
        watcher.Destroy(id);
    watcher.Destroy(1);
    // Another program starts on the other device and stays.
    watcher.Create(Window(2, "/h", 5151));
    EXPECT_EQ(requests.size(), 1u);
    switching.SetWriting(false);
    EXPECT_EQ(requests,
              (std::vector<ProfileSwitchRequest>{{0, 2, false}, {0, 1, true}, {1, 3, false}}));

    // A game that started during a write and is still open gets its profile.
    switching.SetWriting(true);
    watcher.Create(Window(3, "/g"));
    watcher.Create(Window(4, "/g"));
    watcher.Destroy(4);
    switching.SetWriting(false);
    EXPECT_EQ(requests.back(), (ProfileSwitchRequest{0, 2, false}));
    EXPECT_EQ(requests.size(), 4u);
}

// Only a program's last top-level window ending brings the home profile back; its dialogs
// (transient windows) never switch, opening or closing.
TEST_F(SwitchingTest, OnlyTheLastTopLevelWindowOfAProgramEndingSwitchesBack) {
    programs[0][2] = u"/g";
    home[0] = 4;
    TopLevelWindow running = Window(1, "/g");
    watcher.Create(running);  // open before switching starts
    switching.SetProfileSwitching(true, true);

    TopLevelWindow dialog = Window(2, "/g");
    dialog.transient = true;
    watcher.Create(dialog);
    watcher.Destroy(2);
    EXPECT_TRUE(requests.empty());

    watcher.Create(Window(3, "/g", 4343));  // a second window, of another process of the game
    EXPECT_EQ(requests, (std::vector<ProfileSwitchRequest>{{0, 2, false}}));
    watcher.Destroy(1);  // the window that was open before: one is left
    EXPECT_EQ(requests.size(), 1u);
    watcher.Destroy(3);
    EXPECT_EQ(requests.back(), (ProfileSwitchRequest{0, 4, true}));
    EXPECT_EQ(requests.size(), 2u);
}

// A game started by a script that does not `exec`: the window belongs to the script's child, and
// the profile that names the script matches. The nearest program that a profile names counts.
TEST_F(SwitchingTest, AWindowMatchesTheNearestProgramThatStartedIt) {
    std::vector<ProfileSwitchRequest> found;
    ProfileSwitching byIdentity(
        watcher, [] { return 1; },
        [this](int device, int profile, const std::u16string& path) {
            return programs[device][profile] == path ? home[device] : -1;
        },
        [&](const ProfileSwitchRequest& r) { found.push_back(r); },
        [this](int device, int profile) {
            const auto it = programs[device].find(profile);
            return it == programs[device].end() ? std::u16string() : it->second;
        });
    const auto identity = [](int64_t pid, const std::string& exe,
                             std::vector<std::string> arguments) {
        ProgramIdentity p;
        p.processId = pid;
        p.executable = exe;
        p.arguments = std::move(arguments);
        return p;
    };
    test::TempDir dir;
    const std::string runScript = (dir / "run.sh").string();
    test::WriteText(runScript, "#!/bin/sh\n/opt/game/bin/game\necho ended\n");
    const ProgramIdentity script = identity(20, "/bin/sh", {"sh", runScript});
    const ProgramIdentity launcher = identity(10, "/usr/bin/launcher", {"launcher"});
    const auto gameWindow = [&](uint64_t id) {
        TopLevelWindow w = Window(id, "/opt/game/bin/game", 30);
        w.program = identity(30, w.programPath, {"/opt/game/bin/game"});
        w.ancestors = {script, launcher};
        return w;
    };
    programs[0][1] = u"/usr/bin/launcher";
    programs[0][3] = QString::fromStdString(runScript).toStdU16String();
    home[0] = 0;
    byIdentity.SetProfileSwitching(true, true);
    watcher.Create(gameWindow(1));
    EXPECT_EQ(found, (std::vector<ProfileSwitchRequest>{{0, 3, false}}));
    watcher.Destroy(1);
    EXPECT_EQ(found.back(), (ProfileSwitchRequest{0, 0, true}));

    // Named itself, the game's own profile wins over its script's.
    programs[0][4] = u"/opt/game/bin/game";
    byIdentity.ProgramsChanged();
    watcher.Create(gameWindow(2));
    EXPECT_EQ(found.back(), (ProfileSwitchRequest{0, 4, false}));
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(SwitchingTest, ADesktopThatCannotBeWatchedSaysWhy) {
    // The reason is set before switching is turned on, so the attempt fails and the watcher's text
    // is passed through unchanged.
    watcher.unavailableReason = "no X11 display";
    switching.SetProfileSwitching(true, true);
    EXPECT_EQ(switching.UnavailableReason(), "no X11 display");
    EXPECT_FALSE(watcher.IsActive());
}

TEST(KeyboardHook, InstallsOnceAndHandsOnlyWantedKeysToTheReceiver) {
    auto owned = std::make_unique<FakeKeyCapture>();
    // The reference is taken before ownership moves to the hook. It is valid only while the hook
    // lives, so it is not used after the inner block.
    FakeKeyCapture& capture = *owned;
    {
        KeyboardHook hook(std::move(owned));
        EXPECT_TRUE(hook.SetKeyboardHook(true));
        // Repeating the request succeeds without touching the capture again, so hookChanges stays
        // at 1.
        EXPECT_TRUE(hook.SetKeyboardHook(true));
        EXPECT_TRUE(hook.IsHookInstalled());
        EXPECT_EQ(capture.hookChanges, 1);

        // Installed but nobody records: keys pass on unchanged.
        EXPECT_EQ(capture.Press('A', 0x1E, 0, 1), false);

        std::vector<HookKey> seen;
        hook.SetCallback([&](const HookKey& key) {
            seen.push_back(key);
            return true;
        });
        // The receiver's return value decides: true swallows the key, and false lets it through to
        // other programs.
        EXPECT_EQ(capture.Press('A', 0x1E, 0, 2), true);
        EXPECT_EQ(capture.Release('A', 0x1E, 0, 3), true);
        EXPECT_EQ(capture.Press(0, 0x1E5, 0, 4), false);  // no such scan code: passed on
        // The key with scan code 0x1E5 never reached the receiver, so just the press and the
        // release were recorded.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1], (HookKey{'A', 0x1E, kHookFlagUp, 3}));

        EXPECT_TRUE(hook.SetKeyboardHook(false));
        // No value at all means that no hook saw the key, unlike false, where a hook saw it and
        // passed it on.
        EXPECT_FALSE(capture.Press('A', 0x1E, 0, 5).has_value());
        // The hook is installed again so that its destructor runs with the hook in place.
        EXPECT_TRUE(hook.SetKeyboardHook(true));
    }
    // The hook never outlives its owner.
}

TEST(KeyboardHook, WithoutACaptureItNeverInstalls) {
    KeyboardHook hook(nullptr);
    EXPECT_FALSE(hook.SetKeyboardHook(true));
    // Turning the hook off succeeds even without a capture, because it is already off.
    EXPECT_TRUE(hook.SetKeyboardHook(false));
    EXPECT_FALSE(hook.IsHookInstalled());
}

}  // namespace
}  // namespace zk
