// Atomic replacement of a file: the content goes to a temporary file beside the target, is flushed
// to disk, and then renamed over the target. A crash or a full disk leaves either the old file or
// the new one, never a torn mix. Every file save of the program goes through here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Writes `bytes` to `path`, replacing it atomically. The folder must exist (it is never created
// here). A symbolic link is kept and the file it points to replaced; the replacement keeps the
// permission bits of the file it replaces. Returns false, leaving any existing file untouched, when
// anything fails; `error` (when given) receives a short reason.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error = nullptr);

// Reads a whole file. Returns nothing when it cannot be opened or read; `maxBytes` guards against
// files far larger than any record the caller expects (nothing is returned for those).
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  uint64_t maxBytes = 64ull * 1024 * 1024);

}  // namespace zk
