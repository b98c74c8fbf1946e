// What a running program is, as far as a profile's program path is concerned, and whether a
// profile's path names it.
//
// Linux runs many games through an interpreter or loader, so the executable alone often says
// little: a Windows game runs as Wine's preloader with the game's `.exe` on its command line, an
// AppImage runs from a temporary mount with the image file in `APPIMAGE`, a Flatpak runs inside
// its sandbox under an application id, a script runs as its interpreter. A profile's path matches
// when it names any of these, and a path chosen through a symbolic link or a desktop launcher
// matches what it resolves to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct ProgramIdentity {
    int64_t processId = 0;
    std::string executable;              // full path of the executable file (UTF-8)
    std::vector<std::string> arguments;  // the command line, program name first
    std::string workingDir;              // for relative paths on the command line
    std::string appImage;                // the AppImage file the program runs from
    std::string flatpakId;               // application id of a Flatpak sandbox
    std::string winePrefix;              // WINEPREFIX; empty: Wine's default (~/.wine)
    std::string home;                    // HOME, for Wine's default prefix

    bool operator==(const ProgramIdentity&) const = default;
};

// A Windows program run by Wine or Proton, as its command line names it.
struct WineProgram {
    std::string commandPath;  // as written: "C:\Games\Foo\foo.exe" or ".../drive_c/.../foo.exe"
    std::string fileName;     // "foo.exe"
    std::string linuxPath;    // where the prefix puts it; empty when it cannot be told
};

// The Windows program of a Wine or Proton process (the executable is one of Wine's loaders and
// the command line names an `.exe`); nothing for other processes.
std::optional<WineProgram> WineProgramOf(const ProgramIdentity& program);

// The script, jar or other file that an interpreter runs: the first argument after the
// program name that is not an option, resolved against the working folder; empty when the
// command line names no existing file.
std::string ScriptOf(const ProgramIdentity& program);

// Whether a profile's program path names this program (see the file comment). An empty path,
// or one of fewer than 2 characters, names nothing. Paths are compared ignoring letter case,
// and as files (after resolving links) where both exist.
bool ProgramMatchesPath(std::u16string_view profilePath, const ProgramIdentity& program);

// The name a user recognises the program by: the Flatpak id, the Windows program's file name,
// the AppImage's file name, the script's file name, or the executable's file name.
std::string ProgramDisplayName(const ProgramIdentity& program);

// The path a profile should keep for this program: the AppImage file, the Windows program's
// Linux path (or its command-line path), the script, or the executable; for a Flatpak its
// application id.
std::string ProgramProfilePath(const ProgramIdentity& program);

// What a desktop launcher (".desktop" file) starts: the program its Exec line names, found on
// `searchPath` (colon-separated) when it has no folder, or for a Flatpak launcher its
// application id. Nothing when the file is not a launcher.
std::optional<std::string> LauncherTarget(const std::filesystem::path& desktopFile,
                                          std::string_view searchPath);

}  // namespace zk
