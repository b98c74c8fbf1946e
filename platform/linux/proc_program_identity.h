// Reads what identifies a running program from the process file system: the executable, the
// command line, the working folder, the few environment values that name an AppImage, a Flatpak
// or a Wine prefix, and a Flatpak sandbox's application id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/program_identity.h"

namespace zk {

// Nothing when the process is gone or its executable cannot be read (another user's process).
// `procRoot` is "/proc" except in tests, which lay out a process folder of their own.
std::optional<ProgramIdentity> ReadProgramIdentity(int64_t processId,
                                                   const std::filesystem::path& procRoot = "/proc");

}  // namespace zk
