#include "app/damaged_file_notice.h"

#include <QLoggingCategory>

#include "qorlib/language_table.h"
#include "skin/modal_dialogs.h"

Q_LOGGING_CATEGORY(lcDamagedFiles, "zk.app.files", QtInfoMsg)

namespace zk {
namespace {

constexpr int kTextDamagedFileKept = 293;
constexpr int kTextDamagedFileNoCopy = 294;
constexpr int kTextFileLeftAlone = 295;

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QString NameText(const std::filesystem::path& path) {
    return QString::fromStdString(path.filename().string());
}

}  // namespace

QString DamagedFileNoticeText(const DamagedFileNote& note) {
    const int textId = note.leftAlone      ? kTextFileLeftAlone
                       : note.copy.empty() ? kTextDamagedFileNoCopy
                                           : kTextDamagedFileKept;
    QString text = QString::fromStdString(LanguageText(textId)).arg(NameText(note.file));
    return textId == kTextDamagedFileKept ? text.arg(NameText(note.copy)) : text;
}

void TellDamagedFiles(QWidget* over) {
    for (const DamagedFileNote& note : TakeDamagedFileNotes()) {
        qCWarning(lcDamagedFiles).noquote()
            << (note.leftAlone ? "left alone (not a regular file):" : "damaged file replaced:")
            << PathText(note.file)
            << (note.copy.empty() ? QString() : "kept as " + PathText(note.copy));
        ShowMessageBox(over, MessageKind::Notice, DamagedFileNoticeText(note), QString(),
                       PathText(note.file.parent_path()));
    }
}

}  // namespace zk
