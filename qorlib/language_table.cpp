#include "qorlib/language_table.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>

namespace zk::embedded {
#define ZK_TEXT_COLUMN(stem)                  \
    extern const unsigned char text_##stem[]; \
    extern const std::size_t text_##stem##_size;
ZK_TEXT_COLUMN(en)
ZK_TEXT_COLUMN(zh_CN)
ZK_TEXT_COLUMN(zh_TW)
ZK_TEXT_COLUMN(de)
ZK_TEXT_COLUMN(ja)
ZK_TEXT_COLUMN(fr)
ZK_TEXT_COLUMN(es)
ZK_TEXT_COLUMN(it)
ZK_TEXT_COLUMN(pt_BR)
ZK_TEXT_COLUMN(pl)
ZK_TEXT_COLUMN(ru)
ZK_TEXT_COLUMN(ko)
ZK_TEXT_COLUMN(tr)
#undef ZK_TEXT_COLUMN
}  // namespace zk::embedded

namespace zk {
namespace {

struct EmbeddedColumn {
    LanguageInfo info;
    const unsigned char* data;
    const std::size_t* size;
};

// In the order of the language numbers, which "config_main.ini" stores: new languages are appended.
// Character sets (Windows): ANSI 0, GB2312 134, CHINESEBIG5 136, EASTEUROPE 238, SHIFTJIS 128,
// RUSSIAN 204, HANGEUL 129, TURKISH 162.
constexpr std::array<EmbeddedColumn, kLanguageCount> kColumns{{
    {{0, "EN", "en", 0}, embedded::text_en, &embedded::text_en_size},
    {{1, "ZH-CN", "zh_CN", 134}, embedded::text_zh_CN, &embedded::text_zh_CN_size},
    {{2, "ZH-TW", "zh_TW", 136}, embedded::text_zh_TW, &embedded::text_zh_TW_size},
    {{3, "DE", "de", 238}, embedded::text_de, &embedded::text_de_size},
    {{4, "JA", "ja", 128}, embedded::text_ja, &embedded::text_ja_size},
    {{5, "FR", "fr", 0}, embedded::text_fr, &embedded::text_fr_size},
    {{6, "ES", "es", 0}, embedded::text_es, &embedded::text_es_size},
    {{7, "IT", "it", 0}, embedded::text_it, &embedded::text_it_size},
    {{8, "PT-BR", "pt_BR", 0}, embedded::text_pt_BR, &embedded::text_pt_BR_size},
    {{9, "PL", "pl", 238}, embedded::text_pl, &embedded::text_pl_size},
    {{10, "RU", "ru", 204}, embedded::text_ru, &embedded::text_ru_size},
    {{11, "KO", "ko", 129}, embedded::text_ko, &embedded::text_ko_size},
    {{12, "TR", "tr", 162}, embedded::text_tr, &embedded::text_tr_size},
}};

std::string_view EmbeddedColumnText(int language) {
    if (language < 0 || language >= kLanguageCount) {
        return {};
    }
    const EmbeddedColumn& column = kColumns[static_cast<size_t>(language)];
    return {reinterpret_cast<const char*>(column.data), *column.size};
}

// Atomic, so one thread can switch the language while others fetch texts. Until the first
// SetCurrentLanguage it is -1 and LanguageText returns empty strings.
std::atomic<int> g_currentLanguage{-1};

}  // namespace

const LanguageInfo* LanguageInfoOf(int language) {
    if (language < 0 || language >= kLanguageCount) {
        return nullptr;
    }
    return &kColumns[static_cast<size_t>(language)].info;
}

const std::vector<std::string>& LanguageColumn(int language) {
    // A function-local static is initialised once even when several threads call at the same time,
    // and the returned references stay valid afterwards.
    static const std::array<std::vector<std::string>, kLanguageCount> columns = [] {
        std::array<std::vector<std::string>, kLanguageCount> parsed;
        for (int i = 0; i < kLanguageCount; ++i) {
            parsed[static_cast<size_t>(i)] = ParseLanguageTextFile(EmbeddedColumnText(i)).rows;
        }
        return parsed;
    }();
    static const std::vector<std::string> none;
    if (language < 0 || language >= kLanguageCount) {
        return none;
    }
    return columns[static_cast<size_t>(language)];
}

void SetCurrentLanguage(int language) {
    g_currentLanguage = (language >= 0 && language < kLanguageCount) ? language : -1;
}

int CurrentLanguage() {
    return g_currentLanguage;
}

std::string EnglishText(int textId) {
    const std::vector<std::string>& english = LanguageColumn(0);
    if (textId >= 0 && static_cast<size_t>(textId) < english.size()) {
        return english[static_cast<size_t>(textId)];
    }
    return "[" + std::to_string(textId) + "]";
}

std::string LanguageText(int textId) {
    // Read once, so the check and the lookup use the same number even if another thread switches
    // the language in between.
    const int language = g_currentLanguage;
    if (language < 0) {
        return {};
    }
    if (textId < 0) {
        return "[???]";
    }
    const auto& column = LanguageColumn(language);
    // With 277 rows, id 276 is the last one found and 277 returns "[277]".
    if (static_cast<size_t>(textId) >= column.size()) {
        return "[" + std::to_string(textId) + "]";
    }
    return column[static_cast<size_t>(textId)];
}

std::string LanguageCode(bool useDefault) {
    const LanguageInfo* info = LanguageInfoOf(g_currentLanguage);
    return (useDefault || info == nullptr) ? "EN" : info->code;
}

}  // namespace zk
