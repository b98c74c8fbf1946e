/*
 * Supplies the default file choosers of EditorHost through Qt's static dialogs, which block until
 * the user is done. Both turn the empty string of a cancelled dialog into nullopt, so a returned
 * path is not empty.
 */
#include "editors/editor_host.h"

#include <QFileDialog>

namespace zk {

std::optional<std::filesystem::path> EditorHost::ChooseProgramFile(QWidget* parent,
                                                                   const QString& proposed) {
    // Linux programs carry no extension; Windows programs (run through Wine) end in ".exe".
    const QString file = QFileDialog::getOpenFileName(parent, QString(), proposed,
                                                      QStringLiteral("Programs (*);;EXE (*.exe)"));
    if (file.isEmpty())
        return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

std::optional<std::filesystem::path> EditorHost::ChooseProfileFile(QWidget* parent, bool save,
                                                                   const QString& filter) {
    // Only the save dialog accepts the name of a file that does not exist yet.
    const QString file = save ? QFileDialog::getSaveFileName(parent, QString(), QString(), filter)
                              : QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    if (file.isEmpty())
        return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

}  // namespace zk
