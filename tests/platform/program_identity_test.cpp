// Which running program a profile's program path names: executables, links, Wine and Proton
// games, AppImages, Flatpaks, scripts and desktop launchers; and what the process folder says
// about a program.
#include "platform/program_identity.h"
#include "platform/linux/proc_program_identity.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QString>

#include <filesystem>
#include <string>

namespace zk {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Checks which running program a profile's path names, using ProgramIdentity values built by hand
// or read from a made-up process folder. The fixture lays out real files, links and a Wine prefix,
// because matching follows links and drive mappings on disk. Further tests cover launcher files,
// the name and path shown for a program, and how far its ancestors are followed. The reading tests
// also hand their results to ProgramMatchesPath, so that reader and matcher are proved to fit
// together.
std::u16string U16(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

ProgramIdentity Program(const std::string& executable, std::vector<std::string> arguments = {}) {
    ProgramIdentity p;
    p.processId = 4242;
    p.executable = executable;
    p.arguments = std::move(arguments);
    // Without arguments the executable stands in as the first word, as in a normal start. Callers
    // that do pass arguments must give that first word themselves.
    if (p.arguments.empty())
        p.arguments.push_back(executable);
    return p;
}

class ProgramIdentityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path& d = dir.path();
        fs::create_directories(d / "bin");
        fs::create_directories(d / "other");
        fs::create_directories(d / "links");
        test::WriteText(d / "bin/xterm", "binary");
        // Same file name as bin/xterm but another file, so a match by name alone shows up as an
        // error.
        test::WriteText(d / "other/xterm", "another program");
        fs::create_symlink(d / "bin/xterm", d / "links/xterm");
        // A Wine prefix whose C: drive is its drive_c folder.
        fs::create_directories(d / "pfx/drive_c/Games/Foo");
        fs::create_directories(d / "pfx/dosdevices");
        // The link target is relative to dosdevices, so it leads to pfx/drive_c.
        // C:\Games\Foo\foo.exe therefore becomes pfx/drive_c/Games/Foo/foo.exe.
        fs::create_symlink("../drive_c", d / "pfx/dosdevices/c:");
        test::WriteText(d / "pfx/drive_c/Games/Foo/foo.exe", "MZ");
        // A second foo.exe outside the prefix, to tell a match by mapped path from one by file
        // name.
        test::WriteText(d / "other/foo.exe", "MZ");
        test::WriteText(d / "Foo-x86_64.AppImage", "image");
        test::WriteText(d / "game.py", "print('game')\n");
        test::WriteText(d / "game.sh", "#!/bin/sh\nexec true\n");
        test::WriteText(d / "notes.txt", "not a program\n");
    }
    std::string P(const std::string& relative) const { return (dir.path() / relative).string(); }

    test::TempDir dir;
};

TEST_F(ProgramIdentityTest, ProfilePathsAgainstRunningPrograms) {
    // The Windows path is the first argument here, with no loader word before it; wineUnix and
    // wineShell below have it, or a Linux path, further along.
    ProgramIdentity wineWindows =
        Program("/usr/lib/wine/wine64-preloader", {"C:\\Games\\Foo\\foo.exe", "-windowed"});
    wineWindows.home = P("no-home");  // no prefix: the Linux path cannot be told
    // Copied after home was set, so the prefix is the only difference between the two identities.
    ProgramIdentity wineMapped = wineWindows;
    wineMapped.winePrefix = P("pfx");
    ProgramIdentity wineUnix =
        Program("/usr/lib/wine/wine64-preloader",
                {"/usr/lib/wine/wine64-preloader", P("pfx/drive_c/Games/Foo/foo.exe")});
    ProgramIdentity wineShell =
        Program("/bin/sh", {"/bin/sh", "/usr/bin/wine", "C:\\Games\\Foo\\foo.exe"});
    wineShell.home = P("no-home");
    ProgramIdentity appImage = Program("/tmp/.mount_Foo1a2b/usr/bin/foo");
    appImage.appImage = P("Foo-x86_64.AppImage");
    ProgramIdentity flatpak = Program("/app/bin/game");
    flatpak.flatpakId = "org.example.Game";
    // The script name is relative and follows an option, so it can be found only by passing over
    // "-u" and joining "game.py" to the working folder.
    ProgramIdentity python = Program("/usr/bin/python3.11", {"python3", "-u", "game.py"});
    python.workingDir = dir.path().string();
    // The kernel starts a #! script as its interpreter with the script's path as an argument, so
    // the executable is the shell and never game.sh.
    ProgramIdentity shebang = Program("/usr/bin/dash", {"/bin/sh", P("game.sh")});
    // Shaped just like a script run by an interpreter, but xterm is none, so its argument must
    // count as a document.
    ProgramIdentity editor = Program(P("bin/xterm"), {"xterm", P("notes.txt")});

    struct Case {
        const char* what;
        std::string profilePath;
        // Held by reference so that many rows share one identity; the identities must outlive the
        // table.
        const ProgramIdentity& program;
        bool matches;
    };
    const ProgramIdentity xterm = Program(P("bin/xterm"));
    // Linux adds " (deleted)" to the target of a process's exe link once the file it was started
    // from has been removed or replaced.
    const ProgramIdentity deletedXterm = Program(P("bin/xterm") + " (deleted)");
    // The Wine rows work in pairs. With no prefix only the file name can be compared, so
    // other/foo.exe matches wineWindows; with the prefix known the full path is compared, and the
    // same file is refused for wineMapped. A bare name matches in any folder, but a full Linux
    // path to another xterm does not.
    const Case cases[] = {
        {"the executable itself", P("bin/xterm"), xterm, true},
        {"the same path in other letter case", P("BIN/XTERM"), xterm, true},
        {"a symbolic link to the executable", P("links/xterm"), xterm, true},
        {"the same file name in another folder", P("other/xterm"), xterm, false},
        {"a bare file name", "xterm", xterm, true},
        {"a file replaced while it runs", P("bin/xterm"), deletedXterm, true},
        {"an empty path", "", xterm, false},
        {"a one-character path", "/", xterm, false},
        {"Wine: Windows command path, any folder, no prefix", P("other/foo.exe"), wineWindows,
         true},
        {"Wine: run through a shell wrapper", "/games/Foo/FOO.EXE", wineShell, true},
        {"Wine: the prefix maps the program", P("pfx/drive_c/Games/Foo/foo.exe"), wineMapped, true},
        {"Wine: mapped, another file of that name", P("other/foo.exe"), wineMapped, false},
        {"Wine: a Windows path ignoring case", "c:\\games\\foo\\FOO.exe", wineMapped, true},
        {"Wine: the preloader with a Linux path", P("pfx/drive_c/Games/Foo/foo.exe"), wineUnix,
         true},
        {"Wine: a link to the program", P("pfx/dosdevices/c:/Games/Foo/foo.exe"), wineUnix, true},
        {"Wine: bare .exe name", "foo.exe", wineUnix, true},
        {"Wine: another program", P("bin/xterm"), wineUnix, false},
        {"AppImage: the image file", P("Foo-x86_64.AppImage"), appImage, true},
        {"AppImage: its mounted executable still counts", "/tmp/.mount_Foo1a2b/usr/bin/foo",
         appImage, true},
        {"Flatpak: the application id", "org.example.Game", flatpak, true},
        {"Flatpak: the exported launcher", "/var/lib/flatpak/exports/bin/org.example.Game", flatpak,
         true},
        {"Flatpak: another application", "org.example.Other", flatpak, false},
        {"script run by its interpreter", P("game.py"), python, true},
        {"script started by its #! line", P("game.sh"), shebang, true},
        {"a document a program opened is not the program", P("notes.txt"), editor, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramMatchesPath(U16(c.profilePath), c.program), c.matches) << c.what;
    }
}

TEST_F(ProgramIdentityTest, DesktopLaunchersNameWhatTheyStart) {
    // The program is neither the first word nor a direct path: env and its assignment have to be
    // passed over, then the link followed to bin/xterm.
    test::WriteText(dir / "xterm.desktop", "[Desktop Entry]\nName=Terminal\nExec=env LANG=C " +
                                               P("links/xterm") + " -e top\n");
    // What counts is the application id after "run" and its options, not /usr/bin/flatpak, and the
    // %U placeholder is no part of it.
    test::WriteText(dir / "game.desktop",
                    "[Desktop Entry]\nExec=/usr/bin/flatpak run --branch=stable "
                    "--command=game org.example.Game %U\n");
    test::WriteText(dir / "path.desktop", "[Desktop Entry]\nExec=\"xterm\" -hold\n");
    ProgramIdentity flatpak = Program("/app/bin/game");
    flatpak.flatpakId = "org.example.Game";

    EXPECT_TRUE(ProgramMatchesPath(U16(P("xterm.desktop")), Program(P("bin/xterm"))));
    EXPECT_FALSE(ProgramMatchesPath(U16(P("xterm.desktop")), Program(P("other/xterm"))));
    EXPECT_TRUE(ProgramMatchesPath(U16(P("game.desktop")), flatpak));
    // Both folders hold an xterm, so the result shows that the search path is tried in order and
    // the first hit wins.
    EXPECT_EQ(LauncherTarget(dir / "path.desktop", P("other") + ":" + P("bin")), P("other/xterm"));
    // The file exists, so the empty result comes from its not being a launcher and not from a
    // failed read.
    EXPECT_EQ(LauncherTarget(dir / "notes.txt", "/usr/bin"), std::nullopt);
}

TEST_F(ProgramIdentityTest, NamesAndPathsForTheProgramList) {
    ProgramIdentity wine = Program("/usr/bin/wine64-preloader", {"C:\\Games\\Foo\\foo.exe"});
    wine.winePrefix = P("pfx");
    EXPECT_EQ(ProgramDisplayName(wine), "foo.exe");
    // The drive link is resolved: the path goes through drive_c and not through dosdevices/c:.
    EXPECT_EQ(ProgramProfilePath(wine), P("pfx/drive_c/Games/Foo/foo.exe"));
    // With no such prefix on disk the drive cannot be mapped, and the Windows path is given back
    // unchanged.
    wine.winePrefix = P("missing-prefix");
    EXPECT_EQ(ProgramProfilePath(wine), "C:\\Games\\Foo\\foo.exe");

    ProgramIdentity appImage = Program("/tmp/.mount_x/usr/bin/foo");
    appImage.appImage = P("Foo-x86_64.AppImage");
    EXPECT_EQ(ProgramDisplayName(appImage), "Foo-x86_64.AppImage");
    // The image file is given and not the mounted executable, whose folder under /tmp lasts only
    // as long as the mount.
    EXPECT_EQ(ProgramProfilePath(appImage), P("Foo-x86_64.AppImage"));

    ProgramIdentity python = Program("/usr/bin/python3", {"python3", P("game.py")});
    EXPECT_EQ(ProgramDisplayName(python), "game.py");
    EXPECT_EQ(ProgramProfilePath(python), P("game.py"));

    EXPECT_EQ(ProgramDisplayName(Program(P("bin/xterm"), {"xterm", P("notes.txt")})), "xterm");
}

// A process folder laid out as the kernel shows it.
TEST_F(ProgramIdentityTest, ReadsAProcessFolder) {
    const fs::path proc = dir / "proc";
    const fs::path p = proc / "4242";
    fs::create_directories(p);
    fs::create_directories(dir / "sandbox");
    // The link may dangle: the expected executable is the link's text, so Wine need not be
    // installed for this test.
    fs::create_symlink("/usr/lib/wine/wine64-preloader", p / "exe");
    fs::create_symlink(dir.path(), p / "cwd");
    // The Flatpak information is looked up below the process's own root, so the file written to
    // sandbox stands for /.flatpak-info as that process sees it.
    fs::create_symlink(dir / "sandbox", p / "root");
    // A zero byte ends each argument. The s suffix keeps these zeros in the string; a plain
    // literal would be cut at the first one.
    test::WriteText(p / "cmdline", "C:\\Games\\Foo\\foo.exe\0-windowed\0"s);
    // Entries are separated by zero bytes like the arguments. APPIMAGE is present but empty, which
    // must read the same as no AppImage.
    test::WriteText(p / "environ", "HOME=/home/u\0WINEPREFIX="s + P("pfx") + "\0APPIMAGE=\0"s);
    test::WriteText(dir / "sandbox/.flatpak-info", "[Application]\nname=org.example.Game\n");

    const auto program = ReadProgramIdentity(4242, proc);
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->executable, "/usr/lib/wine/wine64-preloader");
    EXPECT_EQ(program->arguments,
              (std::vector<std::string>{"C:\\Games\\Foo\\foo.exe", "-windowed"}));
    EXPECT_EQ(program->workingDir, dir.path().string());
    EXPECT_EQ(program->winePrefix, P("pfx"));
    EXPECT_EQ(program->home, "/home/u");
    EXPECT_EQ(program->appImage, "");
    EXPECT_EQ(program->flatpakId, "org.example.Game");
    EXPECT_TRUE(ProgramMatchesPath(U16(P("pfx/drive_c/Games/Foo/foo.exe")), *program));

    EXPECT_FALSE(ReadProgramIdentity(4243, proc).has_value());
    EXPECT_FALSE(ReadProgramIdentity(0).has_value());

    // This very process, from the real process folder.
    const auto self = ReadProgramIdentity(::getpid());
    ASSERT_TRUE(self.has_value());
    // The expected value comes from the kernel too, so the check holds wherever the test program
    // was built.
    EXPECT_EQ(self->executable, fs::read_symlink("/proc/self/exe").string());
    EXPECT_FALSE(self->arguments.empty());
}

// A game started by a script run from a terminal's shell: its ancestors within the session are
// the script and the shell that leads the session; the terminal, of another session, is not one.
TEST_F(ProgramIdentityTest, AncestorsAreReadUpToTheEdgeOfTheSession) {
    const fs::path proc = dir / "proc";
    const auto process = [&](int pid, const std::string& exe, const std::string& stat,
                             const std::string& cmdline) {
        const fs::path p = proc / std::to_string(pid);
        fs::create_directories(p);
        fs::create_symlink(exe, p / "exe");
        // The fields after the name are state, parent, process group, session and terminal. "S 2 5
        // 5 34816" is a sleeping process with parent 2, in group 5 and session 5.
        test::WriteText(p / "stat", std::to_string(pid) + " " + stat);
        test::WriteText(p / "cmdline", cmdline);
    };
    // The chain is 30, 20, 5, 2. Processes 30, 20 and 5 share session 5, which 5 leads; the
    // terminal has session 2, so the walk must stop before it.
    process(2, "/usr/bin/xterm", "(xterm) S 1 2 2 0", "xterm\0"s);
    process(5, "/usr/bin/bash", "(bash) S 2 5 5 34816", "bash\0"s);
    process(20, "/usr/bin/dash", "(sh) S 5 20 5 34816", "sh\0"s + P("game.sh") + "\0"s);
    // A name with blanks and parentheses ends at the last ')'.
    process(30, P("bin/xterm"), "(a (b) c) S 20 20 5 34816", "game\0"s);

    // The nearest ancestor comes first, and process 30 itself is not in the list. Stopping at the
    // first ')' in its name "a (b) c" would shift the fields and lose parent 20.
    const auto ancestors = ReadAncestorIdentities(30, proc);
    ASSERT_EQ(ancestors.size(), 2u);
    EXPECT_EQ(ancestors[0].processId, 20);
    EXPECT_TRUE(ProgramMatchesPath(U16(P("game.sh")), ancestors[0]));
    EXPECT_EQ(ancestors[1].executable, "/usr/bin/bash");

    // The third argument limits how many ancestors are read: 1 leaves only the parent, although
    // two are within the session.
    EXPECT_EQ(ReadAncestorIdentities(30, proc, 1).size(), 1u);
    EXPECT_TRUE(ReadAncestorIdentities(2, proc).empty());     // its parent is process 1
    EXPECT_TRUE(ReadAncestorIdentities(4243, proc).empty());  // no such process
}

}  // namespace
}  // namespace zk
