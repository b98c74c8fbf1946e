/*
 * Takes the notes that file loaders left about damaged files, and logs and shows each one in turn.
 */
#include "app/damaged_file_notice.h"

#include <QLoggingCategory>

#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"

Q_LOGGING_CATEGORY(lcDamagedFiles, "zk.app.files", QtInfoMsg)

namespace zk {
namespace {

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QString NameText(const std::filesystem::path& path) {
    return QString::fromStdString(path.filename().string());
}

}  // namespace

QString DamagedFileNoticeText(const DamagedFileNote& note) {
    // leftAlone is tested first, so such a note gets its own text whether or not a copy is named.
    // After that, an empty copy path selects the text that mentions no copy.
    const int textId = note.leftAlone      ? kTextIsNoFileTheProgramCan
                       : note.copy.empty() ? kTextTheFileWasDamagedAndHasBeen
                                           : kTextTheFileWasDamagedAndHas;
    QString text = QString::fromStdString(LanguageText(textId)).arg(NameText(note.file));
    // Only this text has a second placeholder: the first arg() filled in the file's name, this one
    // fills in the copy's.
    return textId == kTextTheFileWasDamagedAndHas ? text.arg(NameText(note.copy)) : text;
}

void TellDamagedFiles(QWidget* over) {
    // Taking the notes also removes them, so a later call does not tell them again.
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
