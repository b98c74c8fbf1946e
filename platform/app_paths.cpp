/*
 * Turns facts about the running process into folder paths. The public getters gather those facts
 * into one AppPathInputs and hand it to the Resolve functions, which read no environment variables
 * themselves but do look at the disk. The inputs are gathered anew on each call, so a changed
 * variable counts from the next call on, while the executable's folder is found once and kept.
 * Only CreateConfigDir makes folders; the getters leave the disk as it is.
 */
#include "platform/app_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "qorlib/atomic_file.h"

#ifndef ZK_DATA_DIR
#define ZK_DATA_DIR "/usr/local/share/zarkemo-4100"
#endif

namespace zk {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "zarkemo-4100";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) {
        return home;
    }
    // The password database serves when HOME is unset or empty, as it can be for a process started
    // without a login environment. The result is copied into a string because getpwuid returns
    // storage that a later call may overwrite.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return {};
}

bool IsDir(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// An XDG base folder: the variable when it holds an absolute path, else $HOME/<fallback>.
fs::path XdgBase(const std::string& variable, const std::string& home, const char* fallback) {
    if (!variable.empty() && fs::path(variable).is_absolute()) {
        return fs::path(variable);
    }
    return fs::path(home) / fallback;
}

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        return exe.parent_path();
    }
    if (QCoreApplication::instance() != nullptr) {
        return fs::path(QCoreApplication::applicationDirPath().toStdString());
    }
    return fs::current_path(ec);
}

AppPathInputs CurrentInputs() {
    AppPathInputs in;
    in.appDir = AppDir();
    in.configOverride = Env("ZARKEMO_CONFIG_DIR");
    in.skinOverride = Env("ZARKEMO_SKIN_DIR");
    in.xdgConfigHome = Env("XDG_CONFIG_HOME");
    in.xdgCacheHome = Env("XDG_CACHE_HOME");
    in.home = HomeFolder();
    in.installedDataDir = ZK_DATA_DIR;
    return in;
}

std::string WithTrailingSlash(std::string text) {
    // Empty text stays empty: adding the slash would turn "no folder" into the root folder.
    if (!text.empty() && text.back() != '/') {
        text += '/';
    }
    return text;
}

}  // namespace

bool RunsFromBuildOrPortableDir(const fs::path& appDir) {
    const fs::path config = appDir / "config";
    if (IsDir(config) && access(config.c_str(), W_OK) == 0) {
        return true;
    }
    // A build tree: the executable sits in the build folder or a few folders below it
    // (build/app, build/tools/x, build/tests/e2e).
    fs::path dir = appDir;
    // Level 0 is appDir itself, so for build/tests/e2e the cache file is found at level 2.
    for (int level = 0; level < 4 && !dir.empty(); ++level) {
        std::error_code ec;
        if (fs::is_regular_file(dir / "CMakeCache.txt", ec)) {
            return true;
        }
        // The parent of the root is the root again, so going on would only test the same folder.
        if (dir == dir.root_path()) {
            break;
        }
        dir = dir.parent_path();
    }
    return false;
}

fs::path ResolveSkinDir(const AppPathInputs& in) {
    if (!in.skinOverride.empty()) {
        // A relative override is taken from the working directory at the time of the call. It wins
        // even when the folder does not exist.
        return fs::absolute(in.skinOverride);
    }
    if (IsDir(in.appDir / "skins")) {
        return in.appDir / "skins";
    }
    // With the program in /usr/bin this gives /usr/share/zarkemo-4100/skins.
    const fs::path besideInstall =
        (in.appDir.parent_path() / "share" / kFolderName / "skins").lexically_normal();
    if (IsDir(besideInstall)) {
        return besideInstall;
    }
    return in.installedDataDir / "skins";
}

fs::path ResolveConfigDir(const AppPathInputs& in) {
    if (!in.configOverride.empty()) {
        return fs::absolute(in.configOverride);
    }
    if (RunsFromBuildOrPortableDir(in.appDir)) {
        // In a build tree this folder may not exist yet; CreateConfigDir makes it.
        return in.appDir / "config";
    }
    return XdgBase(in.xdgConfigHome, in.home, ".config") / kFolderName;
}

fs::path ResolveCacheDir(const AppPathInputs& in) {
    return XdgBase(in.xdgCacheHome, in.home, ".cache") / kFolderName;
}

fs::path AppDir() {
    // The first call settles the answer for the whole process, including which fallback was used.
    static const fs::path dir = ExecutableDir();
    return dir;
}

fs::path SkinDir() {
    return ResolveSkinDir(CurrentInputs());
}

fs::path ConfigDir() {
    return ResolveConfigDir(CurrentInputs());
}

fs::path CacheDir() {
    return ResolveCacheDir(CurrentInputs());
}

bool CreateConfigDir() {
    const fs::path dir = ConfigDir();
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        return true;
    }
    fs::create_directories(dir.parent_path(), ec);
    // The last folder is made with mkdir so that it has mode 0700 from the start, while its
    // parents get the default mode. EEXIST is accepted because another process may have made it
    // since the check above; the final test still rejects a plain file of that name.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return fs::is_directory(dir, ec);
}

int RemoveStaleConfigTemporaries() {
    return RemoveStaleTemporaryFiles(ConfigDir());
}

std::string TempFolder() {
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec);
    if (ec || dir.empty()) {
        return {};
    }
    return WithTrailingSlash(dir.string());
}

std::string AppFolder() {
    return WithTrailingSlash(AppDir().string());
}

}  // namespace zk
