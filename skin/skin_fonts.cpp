#include "skin/skin_fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace zk {

void InstallSkinFontSubstitutions() {
    static const bool installed = [] {
        const struct {
            const char16_t* family;
            const char16_t* substitute;
        } table[] = {
            {u"Microsoft YaHei", u"Noto Sans CJK SC"},
            {u"\u5fae\u8f6f\u96c5\u9ed1", u"Noto Sans CJK SC"},  // YaHei, Chinese name
            {u"SimSun", u"Noto Serif CJK SC"},
            {u"Microsoft JhengHei", u"Noto Sans CJK TC"},
            {u"\u5fae\u8edf\u6b63\u9ed1\u9ad4", u"Noto Sans CJK TC"},  // JhengHei, Chinese name
            {u"PMingLiU", u"Noto Serif CJK TC"},
            {u"MS PGothic", u"Noto Sans CJK JP"},
            {u"\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af", u"Noto Sans CJK JP"},  // PGothic
            {u"MS UI Gothic", u"Noto Sans CJK JP"},
            {u"Meiryo", u"Noto Sans CJK JP"},
            {u"Arial Unicode MS", u"Noto Sans"},
            {u"Arial", u"Liberation Sans"},
            {u"Tahoma", u"DejaVu Sans"},
            {u"Verdana", u"DejaVu Sans"},
            {u"MS Shell Dlg 2", u"Liberation Sans"},
        };
        for (const auto& entry : table) {
            QFont::insertSubstitution(QString::fromUtf16(entry.family),
                                      QString::fromUtf16(entry.substitute));
        }
        return true;
    }();
    (void)installed;
}

}  // namespace zk
