// The program's own log lines (the "zk.*" logging categories) are warnings only unless asked for:
// ZARKEMO_DEBUG=1 turns every category on at every level, and a comma-separated list of category
// names ("zk.app.switching,zk.hid.*") turns on only those. QT_LOGGING_RULES still has the last
// word, as Qt reads it after these rules.
#pragma once

#include <string>
#include <string_view>

namespace zk {

inline constexpr const char* kDebugLogVariable = "ZARKEMO_DEBUG";

// The logging rules that a value of ZARKEMO_DEBUG asks for (one rule a line); empty for an empty
// value or "0".
std::string DebugLogRules(std::string_view value);

// Applies the rules of the environment's ZARKEMO_DEBUG, if any. Call once, early in main.
void ApplyDebugLogSwitch();

}  // namespace zk
