/*
 * Checks how the folders for configuration, skins, cache and temporary files are chosen. The
 * fixture builds an AppPathInputs from paths below a temporary folder, and a test then adds
 * directories, XDG values or an override step by step, so that the answer moves to the next
 * stronger rule. The resolver cases pass these inputs as a plain value and leave the process
 * environment alone. The last test goes through the process-wide functions, so it has to change an
 * environment variable and put it back.
 */
#include "platform/app_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class AppPathsTest : public ::testing::Test {
  protected:
    AppPathInputs Inputs() const {
        // The overrides and XDG values stay at their defaults; a test sets the ones it is about.
        AppPathInputs in;
        in.appDir = dir / "opt/zk/bin";
        in.home = (dir / "home").string();
        in.installedDataDir = "/usr/share/zarkemo-4100";
        return in;
    }
    void MakeDir(const fs::path& path) { fs::create_directories(path); }

    test::TempDir dir;
};

TEST_F(AppPathsTest, ConfigDirFollowsOverrideThenBuildOrPortableThenXdg) {
    AppPathInputs in = Inputs();
    MakeDir(in.appDir);

    // An installed program: the XDG folder, $HOME/.config unless XDG_CONFIG_HOME is absolute.
    EXPECT_EQ(dir / "home/.config/zarkemo-4100", ResolveConfigDir(in));
    in.xdgConfigHome = "relative/ignored";
    EXPECT_EQ(dir / "home/.config/zarkemo-4100", ResolveConfigDir(in));
    in.xdgConfigHome = (dir / "xdg").string();
    EXPECT_EQ(dir / "xdg/zarkemo-4100", ResolveConfigDir(in));

    // A portable folder: a writable config folder beside the program.
    MakeDir(in.appDir / "config");
    EXPECT_EQ(in.appDir / "config", ResolveConfigDir(in));

    // The override beats everything.
    in.configOverride = (dir / "elsewhere").string();
    EXPECT_EQ(dir / "elsewhere", ResolveConfigDir(in));
}

TEST_F(AppPathsTest, ABuildTreeIsRecognisedFromBelowItsTop) {
    const fs::path build = dir / "build";
    MakeDir(build / "tests/e2e");
    MakeDir(dir / "installed/bin");
    // An empty file is enough: the presence of CMakeCache.txt in a parent folder marks the build
    // tree, here two levels above tests/e2e.
    test::WriteText(build / "CMakeCache.txt", "");
    EXPECT_TRUE(RunsFromBuildOrPortableDir(build));
    EXPECT_TRUE(RunsFromBuildOrPortableDir(build / "tests/e2e"));
    EXPECT_FALSE(RunsFromBuildOrPortableDir(dir / "installed/bin"));

    AppPathInputs in = Inputs();
    in.appDir = build / "tests/e2e";
    // No config folder exists here, unlike in the portable case; lying inside a build tree is
    // enough.
    EXPECT_EQ(build / "tests/e2e/config", ResolveConfigDir(in));
}

TEST_F(AppPathsTest, SkinDirPrefersTheProgramFolderThenTheInstalledData) {
    AppPathInputs in = Inputs();
    MakeDir(in.appDir);
    EXPECT_EQ(fs::path("/usr/share/zarkemo-4100/skins"), ResolveSkinDir(in));

    // Seen from opt/zk/bin this is ../share, which wins over the installed data folder.
    MakeDir(dir / "opt/zk/share/zarkemo-4100/skins");
    EXPECT_EQ(dir / "opt/zk/share/zarkemo-4100/skins", ResolveSkinDir(in));

    MakeDir(in.appDir / "skins");
    EXPECT_EQ(in.appDir / "skins", ResolveSkinDir(in));

    // This folder is not created, so the override is taken without asking whether it exists.
    in.skinOverride = (dir / "generated").string();
    EXPECT_EQ(dir / "generated", ResolveSkinDir(in));
}

TEST_F(AppPathsTest, CacheDirIsTheXdgCacheFolder) {
    AppPathInputs in = Inputs();
    EXPECT_EQ(dir / "home/.cache/zarkemo-4100", ResolveCacheDir(in));
    in.xdgCacheHome = (dir / "cache").string();
    EXPECT_EQ(dir / "cache/zarkemo-4100", ResolveCacheDir(in));
}

TEST_F(AppPathsTest, ProcessFoldersComeFromTheExecutableAndTheEnvironment) {
    EXPECT_TRUE(fs::exists(AppDir() / program_invocation_short_name));
    EXPECT_EQ(AppDir().string() + "/", AppFolder());
    EXPECT_EQ('/', TempFolder().back());

    const char* old = std::getenv("ZARKEMO_CONFIG_DIR");
    // setenv may invalidate the pointer from getenv, so the text is copied first. Afterwards old
    // just tells an unset variable from an empty one.
    const std::string saved = old != nullptr ? old : "";
    setenv("ZARKEMO_CONFIG_DIR", (dir / "cfg/sub").c_str(), 1);
    EXPECT_EQ(dir / "cfg/sub", ConfigDir());
    EXPECT_TRUE(CreateConfigDir());
    EXPECT_TRUE(fs::is_directory(dir / "cfg/sub"));
    // The mask drops the setuid, setgid and sticky bits; what remains must be 0700, access for the
    // owner alone.
    EXPECT_EQ(fs::perms::owner_all, fs::status(dir / "cfg/sub").permissions() & fs::perms::all);
    if (old != nullptr) {
        setenv("ZARKEMO_CONFIG_DIR", saved.c_str(), 1);
    } else {
        unsetenv("ZARKEMO_CONFIG_DIR");
    }
}

}  // namespace
}  // namespace zk
