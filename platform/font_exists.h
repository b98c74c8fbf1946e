// Whether a font face is installed.
#pragma once

#include <string>

namespace zk {

// True when the system lists at least one font of the family `faceName` (UTF-8, any of the
// family's names, localized ones included, compared without regard to case). Substitutes do not
// count: "Microsoft YaHei" is not installed just because another face would stand in for it.
bool FontExists(const std::string& faceName);

}  // namespace zk
