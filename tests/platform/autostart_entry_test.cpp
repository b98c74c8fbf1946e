/*
 * Checks how a user's autostart entry and the system-wide ones together decide whether the program
 * starts at login. Each case that touches files builds a fresh set of paths under a temporary
 * folder, switches the setting through SetStartAtLogin and reads the outcome back through
 * StartsAtLogin or from the written file. A user's entry takes precedence over a system one. The
 * last test needs no files: it checks the quoting of program paths on its own.
 */
#include "platform/autostart_entry.h"

#include <gtest/gtest.h>

#include "qorlib/ini_file.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

constexpr const char* kSystemEntry =
    "[Desktop Entry]\nType=Application\nExec=zarkemo-4100 Hide\nX-GNOME-Autostart-enabled=true\n";

// `dir` has to stay declared before `places`: members are initialised in declaration order, and
// the paths are built from it.
struct Places {
    test::TempDir dir;
    AutostartPlaces places{dir / "home/autostart/x.desktop",
                           {dir / "etc1/autostart/x.desktop", dir / "etc2/autostart/x.desktop"}};
};

// Call it once the entry exists, since the loaded file is used without a check.
std::string ExecOf(const std::filesystem::path& entry) {
    return IniFile::Load(entry)->ReadString("Desktop Entry", "Exec", "");
}

TEST(AutostartEntry, OnAndOffWithoutASystemEntryWriteAndRemoveTheUsersFile) {
    Places p;
    EXPECT_FALSE(StartsAtLogin(p.places));
    std::string error;
    ASSERT_TRUE(SetStartAtLogin(p.places, true, "/opt/zk/zarkemo-4100", &error)) << error;
    EXPECT_TRUE(StartsAtLogin(p.places));
    EXPECT_EQ(ExecOf(p.places.userEntry), "/opt/zk/zarkemo-4100 Hide");
    ASSERT_TRUE(SetStartAtLogin(p.places, false, "/opt/zk/zarkemo-4100", &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(p.places.userEntry));
    EXPECT_FALSE(StartsAtLogin(p.places));
    // Off when already off is no error.
    EXPECT_TRUE(SetStartAtLogin(p.places, false, "/opt/zk/zarkemo-4100", &error)) << error;
}

TEST(AutostartEntry, TheSystemsEntryIsOverriddenByAHiddenEntryOfTheUser) {
    Places p;
    // Just the second system place gets a file, so the lookup has to go on past the missing first
    // one.
    std::filesystem::create_directories(p.places.systemEntries[1].parent_path());
    test::WriteText(p.places.systemEntries[1], kSystemEntry);
    EXPECT_TRUE(StartsAtLogin(p.places));
    std::string error;
    ASSERT_TRUE(SetStartAtLogin(p.places, false, "/usr/bin/zarkemo-4100", &error)) << error;
    // Deleting the user's file would leave the system entry in force, so switching off has to
    // write one that hides it.
    EXPECT_TRUE(std::filesystem::exists(p.places.userEntry));
    EXPECT_EQ(IniFile::Load(p.places.userEntry)->ReadString("Desktop Entry", "Hidden", ""), "true");
    EXPECT_FALSE(StartsAtLogin(p.places));
    ASSERT_TRUE(SetStartAtLogin(p.places, true, "/usr/bin/zarkemo-4100", &error)) << error;
    EXPECT_TRUE(StartsAtLogin(p.places));

    // An entry that the desktop would not start counts as off, whichever key says so.
    for (const char* off : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        // The system entry written above is still enabled, so an off result here can come from the
        // user's file alone.
        test::WriteText(p.places.userEntry,
                        std::string("[Desktop Entry]\nType=Application\n") + off);
        EXPECT_FALSE(StartsAtLogin(p.places)) << off;
    }
}

TEST(AutostartEntry, AFolderInTheWayIsReported) {
    Places p;
    std::filesystem::create_directories(p.places.userEntry);  // a folder where the file goes
    std::string error;
    EXPECT_FALSE(SetStartAtLogin(p.places, true, "/usr/bin/zarkemo-4100", &error));
    EXPECT_FALSE(error.empty());
}

TEST(AutostartEntry, ProgramPathsAreQuotedForTheExecKey) {
    // Two escapings apply in turn. Quoting puts a backslash before a quote, dollar, backtick or
    // backslash, then the file's string format doubles each backslash: a quote ends up behind two,
    // and one backslash becomes four. A percent sign is doubled instead, because a single one
    // starts a field code.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/zarkemo-4100", "/usr/bin/zarkemo-4100"},
        {"/home/a b/zk", "\"/home/a b/zk\""},
        {"/x/\"q\"", "\"/x/\\\\\"q\\\\\"\""},
        {"/x/$HOME`", "\"/x/\\\\$HOME\\\\`\""},
        {"/x/a\\b", "\"/x/a\\\\\\\\b\""},
        {"/x/100%", "\"/x/100%%\""},
    };
    for (const auto& [path, quoted] : cases) {
        EXPECT_EQ(DesktopExecQuoted(path), quoted) << path;
    }
}

}  // namespace
}  // namespace zk
