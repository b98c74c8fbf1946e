// The font faces that skins and texts name after Windows fonts, and the faces this program draws
// them with instead: the CJK faces in Noto CJK (fonts-noto-cjk), Arial and the dialog font in the
// metric-compatible Liberation Sans (fonts-liberation). One table for the drawing side (the
// substitutions given to Qt) and the font choice (a face counts as present when its substitute
// is installed).
#pragma once

#include <span>
#include <string_view>

namespace zk {

struct FontSubstitute {
    std::string_view family;      // UTF-8, as a skin or text names it
    std::string_view substitute;  // the face drawn instead
};

std::span<const FontSubstitute> ProgramFontSubstitutes();

// The substitute of `family` (letter case ignored for ASCII), or an empty view.
std::string_view ProgramFontSubstitute(std::string_view family);

}  // namespace zk
