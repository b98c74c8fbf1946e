/*
 * Builds a translated message by picking a text for the message and the current language and then
 * filling in the file and the reason. The texts sit in one static array per message, indexed by
 * language number, and are never changed: the placeholders are replaced in a copy.
 */
#include "macro/macro_messages.h"

#include <array>

#include "qorlib/language_table.h"

namespace zk {

namespace {

// Columns: English, simplified Chinese, traditional Chinese, German, Japanese.
using Column = std::array<const char*, 5>;

// The returned reference stays valid because the arrays are static.
const Column& TextsOf(MacroMessage message) {
    // Each array needs exactly five texts in the column order. Neighbouring literals without a
    // comma join into one text, so a lost comma between two languages shifts the later ones and
    // leaves the last entry null, which must not reach std::string.
    static const Column kDamaged = {
        "The macro file was damaged (%2) and has been replaced by an empty one. Your macros are "
        "kept in \"%1\".",
        "宏文件已损坏（%2），已替换为空文件。原有的宏保存在“%1”。",
        "巨集檔案已損壞（%2），已替換為空檔案。原有的巨集保存在「%1」。",
        "Die Makrodatei war beschädigt (%2) und wurde durch eine leere ersetzt. Ihre Makros sind "
        "in \"%1\" aufbewahrt.",
        "マクロファイルが壊れていたため（%2）、空のファイルに置き換えました。元のマクロは「%1」に"
        "保存されています。"};
    static const Column kNotKept = {
        "The macro file \"%1\" is damaged (%2) and could not be set aside. It is left as it is; "
        "macros cannot be saved until it is repaired or removed.",
        "宏文件“%1”已损坏（%2），且无法另存。文件保持不变；在修复或删除之前无法保存宏。",
        "巨集檔案「%1」已損壞（%2），且無法另存。檔案保持不變；在修復或刪除之前無法儲存巨集。",
        "Die Makrodatei \"%1\" ist beschädigt (%2) und konnte nicht beiseitegelegt werden. Sie "
        "bleibt unverändert; Makros können erst gespeichert werden, wenn sie repariert oder "
        "entfernt ist.",
        "マクロファイル「%1」は壊れており（%2）、退避できませんでした。ファイルはそのままです。"
        "修復または削除するまでマクロを保存できません。"};
    // This text has no "%2", so a reason passed with it does not appear.
    static const Column kUnreadable = {
        "The macro file \"%1\" cannot be read. It is left untouched; macros cannot be saved until "
        "it can be read.",
        "无法读取宏文件“%1”。文件保持不变；在可以读取之前无法保存宏。",
        "無法讀取巨集檔案「%1」。檔案保持不變；在可以讀取之前無法儲存巨集。",
        "Die Makrodatei \"%1\" kann nicht gelesen werden. Sie bleibt unverändert; Makros können "
        "erst gespeichert werden, wenn sie lesbar ist.",
        "マクロファイル「%1」を読み込めません。ファイルはそのままです。読み込めるようになるまで"
        "マクロを保存できません。"};
    static const Column kImport = {
        "\"%1\" is not a usable macro file (%2). Nothing was imported.",
        "“%1”不是可用的宏文件（%2）。未导入任何内容。",
        "「%1」不是可用的巨集檔案（%2）。未匯入任何內容。",
        "\"%1\" ist keine verwendbare Makrodatei (%2). Es wurde nichts importiert.",
        "「%1」は使用できるマクロファイルではありません（%2）。何もインポートされませんでした。"};
    static const Column kExport = {"The macro could not be written to \"%1\".",
                                   "无法将宏写入“%1”。", "無法將巨集寫入「%1」。",
                                   "Das Makro konnte nicht in \"%1\" geschrieben werden.",
                                   "マクロを「%1」に書き込めませんでした。"};
    switch (message) {
        case MacroMessage::kStoreDamaged:
            return kDamaged;
        case MacroMessage::kStoreNotKept:
            return kNotKept;
        case MacroMessage::kStoreUnreadable:
            return kUnreadable;
        case MacroMessage::kImportRefused:
            return kImport;
        case MacroMessage::kExportFailed:
            return kExport;
    }
    // Reached only by a value outside the enumerators; it keeps the function from ending without a
    // result.
    return kImport;
}

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// expanded again: "%1" replaced by "a%1" gives "a%1" and ends. `what` must not be empty, since an
// empty string is found at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string MacroMessageText(MacroMessage message, const std::string& file,
                             const std::string& reason) {
    const int language = CurrentLanguage();
    const Column& column = TextsOf(message);
    // A language number outside 0 to 4 falls back to English.
    std::string text = column[(language >= 0 && language < 5) ? language : 0];
    // The reason goes in before the file, so a file name that contains "%2" is shown as it is. In
    // turn, the reason must not contain "%1".
    ReplaceAll(text, "%2", reason);
    ReplaceAll(text, "%1", file);
    return text;
}

}  // namespace zk
