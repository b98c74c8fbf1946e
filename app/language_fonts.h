// The font each language draws in: the face its text column names (row 3 in native writing, row
// 4 by its Latin name) when that face is installed, else "Arial Unicode MS". When neither is
// installed the language's own character set goes with the request so that the system picks a
// face that has its characters.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "qorlib/language_table.h"

namespace zk {

inline constexpr const char* kFallbackFontFace = "Arial Unicode MS";
inline constexpr int kDefaultCharset = 1;

class LanguageFonts {
  public:
    // `installed` answers whether a face is installed (FontExists).
    void Choose(const std::function<bool(const std::string&)>& installed);

    // 3 or 4: the row of the column that names the face; -1: the fallback face.
    int Source(int language) const;
    int Charset(int language) const;
    // The face of language 0..4 (the fallback face for other numbers).
    std::string FontName(int language) const;

  private:
    struct Choice {
        int source = -1;
        int charset = kDefaultCharset;
    };
    std::array<Choice, kLanguageCount> choices_{};
};

}  // namespace zk
