// Text ids of the editor window's own messages and captions (rows of the text table).
#pragma once

namespace zk {

inline constexpr int kTextPathTooLong = 269;
inline constexpr int kTextProgramsWithWindows = 270;
inline constexpr int kTextNoProgramWindows = 271;
inline constexpr int kTextWatchingWindows = 272;
inline constexpr int kTextWatchingProcesses = 273;

}  // namespace zk
