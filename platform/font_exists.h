// Whether a font face is installed.
#pragma once

#include <string>

namespace zk {

// True when the system lists at least one font of the family `faceName` (UTF-8, any of the
// family's names, localized ones included, compared without regard to case), or when the face is
// one the program draws with its own substitute (qorlib/font_substitutes.h) and that substitute
// is listed: "Microsoft YaHei" counts as present where Noto Sans CJK SC is installed. The
// system's own guesses do not count (fontconfig would offer DejaVu for any face).
bool FontExists(const std::string& faceName);

}  // namespace zk
