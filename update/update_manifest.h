// What the update server says about the newest program: a small INI file ("update.ini") in the
// update folder, next to the installer and the release-notes file it names:
//
//   [Update]
//   Version=1.0.1.0
//   Installer=zarkemo-4100_1.0.1_amd64.deb
//   Size=123456
//   SHA256=<64 hexadecimal digits>
//   Notes=release_notes.txt
//
// Every field is checked here: the names must be plain file names (they become paths in the
// download folder), the size must be positive and below the download limit, the hash complete.
// Plain C++20 on the INI reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

inline constexpr const char* kUpdateManifestName = "update.ini";
// Upper bounds of what the program downloads: the manifest and the notes file are small texts;
// no installer is larger than this.
inline constexpr std::int64_t kUpdateTextLimit = 256 * 1024;
inline constexpr std::int64_t kInstallerSizeLimit = std::int64_t{1} << 30;

using ProgramVersion = std::array<int, 4>;

struct UpdateManifest {
    ProgramVersion version{};
    std::string installer;
    std::int64_t size = 0;
    std::string sha256;  // lower-case hexadecimal
    std::string notes;   // empty when the server keeps no notes
};

struct ManifestResult {
    std::optional<UpdateManifest> manifest;
    std::string error;  // why the manifest is refused
};

ManifestResult ParseUpdateManifest(std::string_view text);

// "1.2.3.4" (one to four numbers, missing ones 0); nothing when it is not a version.
std::optional<ProgramVersion> ParseProgramVersion(std::string_view text);
std::string ProgramVersionText(const ProgramVersion& version);

// A name that stays inside the folder it is joined to: not empty, no folder separators, no
// leading dot or dash, no control characters, at most 255 bytes.
bool IsPlainFileName(std::string_view name);

}  // namespace zk
