/*
 * Choose asks `installed` about the faces of each language and stores a source row and a charset;
 * the getters read this table. Before Choose has run they answer with the fallback face and the
 * default charset.
 */
#include "app/language_fonts.h"

namespace zk {

void LanguageFonts::Choose(const std::function<bool(const std::string&)>& installed) {
    for (int i = 0; i < kLanguageCount; ++i) {
        const std::vector<std::string>& column = LanguageColumn(i);
        Choice& c = choices_[static_cast<std::size_t>(i)];
        // Starting from the defaults drops an earlier result, so Choose can run again.
        c = Choice{};
        // A row missing from a short column reads as empty, which skips that face instead of
        // indexing past the end.
        auto row = [&](std::size_t r) { return r < column.size() ? column[r] : std::string(); };
        if (!row(3).empty() && installed(row(3))) {
            c.source = 3;
        } else if (!row(4).empty() && installed(row(4))) {
            c.source = 4;
        } else if (!installed(kFallbackFontFace)) {
            // The source stays -1, so FontName still names the fallback face, now paired with this
            // charset.
            if (const LanguageInfo* info = LanguageInfoOf(i)) {
                c.charset = info->charset;
            }
        }
    }
}

int LanguageFonts::Source(int language) const {
    return language >= 0 && language < kLanguageCount
               ? choices_[static_cast<std::size_t>(language)].source
               : -1;
}

int LanguageFonts::Charset(int language) const {
    return language >= 0 && language < kLanguageCount
               ? choices_[static_cast<std::size_t>(language)].charset
               : kDefaultCharset;
}

std::string LanguageFonts::FontName(int language) const {
    const int source = Source(language);
    if (source == 3 || source == 4) {
        const std::vector<std::string>& column = LanguageColumn(language);
        if (static_cast<std::size_t>(source) < column.size()) {
            return column[static_cast<std::size_t>(source)];
        }
    }
    return kFallbackFontFace;
}

}  // namespace zk
