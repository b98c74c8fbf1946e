// Reads what identifies a running program from the process file system: the executable, the
// command line, the working folder, the few environment values that name an AppImage, a Flatpak
// or a Wine prefix, and a Flatpak sandbox's application id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/program_identity.h"

namespace zk {

// Nothing when the process is gone or its executable cannot be read (another user's process).
// `procRoot` is "/proc" except in tests, which lay out a process folder of their own.
std::optional<ProgramIdentity> ReadProgramIdentity(int64_t processId,
                                                   const std::filesystem::path& procRoot = "/proc");

// The processes that started `processId` within its session, nearest first: its parent, the
// parent's parent, and so on, up to (not including) the first process of another session, the
// session's leader's parent or process 1, at most `maxDepth` of them. A game that a script starts
// without `exec` runs as the script's child: the script is its parent. The walk stops at the
// session's edge, so a terminal or the desktop that a program was started from is not counted.
// Processes that cannot be read end the walk.
std::vector<ProgramIdentity> ReadAncestorIdentities(int64_t processId,
                                                    const std::filesystem::path& procRoot = "/proc",
                                                    int maxDepth = 16);

}  // namespace zk
