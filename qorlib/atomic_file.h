// Atomic replacement of a file: the content goes to a temporary file beside the target, is flushed
// to disk, and then renamed over the target. A crash or a full disk leaves either the old file or
// the new one, never a torn mix. Every file save of the program goes through here. The temporary
// file is named "<target>.tmp-<8 hex digits>" and held locked while it is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Who may read a written file: the permission bits of the file it replaces (a new file gets the
// process's default), or only its owner (0600) whatever the old file allowed, for files that may
// hold what the user typed (send-text strings, program paths).
enum class FileAccess { kKeepOrDefault, kPrivate };

// Writes `bytes` to `path`, replacing it atomically. The folder must exist (it is never created
// here). A symbolic link is kept and the file it points to replaced; anything but a regular file
// in the file's place (a FIFO, a device, a folder, a loop of links) is refused and left alone.
// Returns false, leaving any existing file untouched, when anything fails; `error` (when given)
// receives a short reason.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* error = nullptr,
                         FileAccess access = FileAccess::kKeepOrDefault);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error = nullptr,
                         FileAccess access = FileAccess::kKeepOrDefault);

// Removes what killed writers left behind in `folder` (not below it): temporary files of the
// names WriteFileAtomically makes that no running writer holds. Nothing else is touched. Returns
// how many were removed. The program and zarkemo-ctl call it on the configuration folder at start.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Reads a whole regular file (OpenRegularFileForReading: a FIFO or a device is refused at once).
// Returns nothing when it cannot be opened or read; `maxBytes` guards against files far larger
// than any record the caller expects (nothing is returned for those). `error` (when given)
// receives a short reason.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  uint64_t maxBytes = 64ull * 1024 * 1024,
                                                  std::string* error = nullptr);

}  // namespace zk
