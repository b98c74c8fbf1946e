// The folders against which the program resolves its files.
//
// On Linux:
// - AppDir: the folder that holds the running executable (from /proc/self/exe).
// - SkinDir: AppDir/skins when that folder exists (a build or an unpacked portable folder);
//   else <prefix>/share/zarkemo-4100/skins beside an installed program (AppDir/../share/...);
//   else the data folder the build was configured to install to. ZARKEMO_SKIN_DIR, when set,
//   names the folder instead (tools and tests point the program at a generated skin folder).
// - ConfigDir: ZARKEMO_CONFIG_DIR when set; else AppDir/config when the program runs from its
//   build tree (a CMakeCache.txt in AppDir or up to three folders above it) or from a portable
//   folder (AppDir/config already exists and we may write to it); else
//   $XDG_CONFIG_HOME/zarkemo-4100 ($HOME/.config/zarkemo-4100 when XDG_CONFIG_HOME is unset or
//   not absolute). Settings, profiles, the macro store and the colour files live here. The
//   folder is not created by asking for it: start-up calls CreateConfigDir().
// - CacheDir: $XDG_CACHE_HOME/zarkemo-4100 ($HOME/.cache/zarkemo-4100 by default), for
//   downloads.
// Paths carry no trailing separator; join names with operator/.
#pragma once

#include <filesystem>
#include <string>

namespace zk {

std::filesystem::path AppDir();
std::filesystem::path SkinDir();
std::filesystem::path ConfigDir();
std::filesystem::path CacheDir();

// Creates ConfigDir (with its parents, private to the user when new). True when it exists after.
bool CreateConfigDir();

// Removes the temporary files that saves ended midway (a killed or crashed program) left in
// ConfigDir; see RemoveStaleTemporaryFiles. The program and zarkemo-ctl call it once at start.
// Returns how many were removed.
int RemoveStaleConfigTemporaries();

// The system's temporary folder ($TMPDIR, else /tmp) with a trailing '/'; empty when there is
// none.
std::string TempFolder();

// The folder of the program's executable with a trailing '/'.
std::string AppFolder();

// The rules behind the folders above, with their inputs spelled out (the functions above fill
// them from the process and its environment).
struct AppPathInputs {
    std::filesystem::path appDir;
    std::string configOverride;              // ZARKEMO_CONFIG_DIR
    std::string skinOverride;                // ZARKEMO_SKIN_DIR
    std::string xdgConfigHome;               // XDG_CONFIG_HOME
    std::string xdgCacheHome;                // XDG_CACHE_HOME
    std::string home;                        // HOME, or the user's home from the password database
    std::filesystem::path installedDataDir;  // <prefix>/share/zarkemo-4100 of the build
};

// True when appDir lies in a build tree or holds a writable "config" folder.
bool RunsFromBuildOrPortableDir(const std::filesystem::path& appDir);

std::filesystem::path ResolveSkinDir(const AppPathInputs& in);
std::filesystem::path ResolveConfigDir(const AppPathInputs& in);
std::filesystem::path ResolveCacheDir(const AppPathInputs& in);

}  // namespace zk
