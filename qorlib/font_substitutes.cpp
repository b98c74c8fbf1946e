#include "qorlib/font_substitutes.h"

#include <array>

namespace zk {
namespace {

constexpr std::array kSubstitutes = {
    FontSubstitute{"Microsoft YaHei", "Noto Sans CJK SC"},
    FontSubstitute{"\u5fae\u8f6f\u96c5\u9ed1", "Noto Sans CJK SC"},  // YaHei, Chinese name
    FontSubstitute{"SimSun", "Noto Serif CJK SC"},
    FontSubstitute{"Microsoft JhengHei", "Noto Sans CJK TC"},
    FontSubstitute{"\u5fae\u8edf\u6b63\u9ed1\u9ad4", "Noto Sans CJK TC"},  // JhengHei, Chinese name
    FontSubstitute{"PMingLiU", "Noto Serif CJK TC"},
    FontSubstitute{"MS PGothic", "Noto Sans CJK JP"},
    FontSubstitute{"\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af", "Noto Sans CJK JP"},  // PGothic
    FontSubstitute{"MS UI Gothic", "Noto Sans CJK JP"},
    FontSubstitute{"Meiryo", "Noto Sans CJK JP"},
    FontSubstitute{"Malgun Gothic", "Noto Sans CJK KR"},
    FontSubstitute{"\ub9d1\uc740 \uace0\ub515", "Noto Sans CJK KR"},  // Malgun Gothic, Korean name
    FontSubstitute{"Arial Unicode MS", "Noto Sans"},
    FontSubstitute{"Arial", "Liberation Sans"},
    FontSubstitute{"Tahoma", "DejaVu Sans"},
    FontSubstitute{"Verdana", "DejaVu Sans"},
    FontSubstitute{"MS Shell Dlg 2", "Liberation Sans"},
};

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only whole names match: "arial" finds Arial, while "Arial Unicode MS" differs in length and
// reaches its own row, whatever the row order.
bool SameFamily(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const FontSubstitute> ProgramFontSubstitutes() {
    return kSubstitutes;
}

std::string_view ProgramFontSubstitute(std::string_view family) {
    for (const FontSubstitute& entry : kSubstitutes) {
        if (SameFamily(entry.family, family)) {
            return entry.substitute;
        }
    }
    return {};
}

}  // namespace zk
