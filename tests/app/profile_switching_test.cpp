// Automatic profile switching and the keyboard hook on the fakes of the window watcher and the
// key capture.
#include "app/profile_switching.h"
#include "app/keyboard_hook.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <vector>

#include "platform/fakes/fake_key_capture.h"
#include "platform/fakes/fake_window_watcher.h"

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

    switching.SetProfileSwitching(true, true);    // a device arrived
    // The second argument says whether the wanted state changes too. Here it is false, so watching
    // stops but IsWanted stays true and the later resume can work.
    switching.SetProfileSwitching(false, false);  // busy mode: a write is running
    EXPECT_FALSE(switching.IsActive());
    EXPECT_TRUE(switching.IsWanted());
    watcher.Create(Window(2, "/g"));  // started during the write: not seen
    EXPECT_TRUE(requests.empty());
    switching.SetProfileSwitching(true, false);  // busy mode ends
    EXPECT_TRUE(switching.IsActive());
    watcher.Create(Window(3, "/g"));
    // One request means window 3 alone: window 2 is not caught up on after the resume.
    EXPECT_EQ(requests.size(), 1u);

    // With true as the second argument the wanted state is cleared as well, which is why the
    // resume below has no effect.
    switching.SetProfileSwitching(false, true);  // the device went away
    EXPECT_FALSE(watcher.IsActive());
    switching.SetProfileSwitching(true, false);  // a resume without a device changes nothing
    EXPECT_FALSE(switching.IsActive());
    watcher.Create(Window(4, "/g"));
    EXPECT_EQ(requests.size(), 1u);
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
