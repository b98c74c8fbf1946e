/*
 * Carries out the profile commands on the device drivers and reports failures through `Window`.
 * Apply and DiscardEdits go through the whole device table, while reset, export and import work on
 * the current device and return quietly when there is none. Apply and the factory reset write
 * inside a BusyGuard whose scope closes before the window is told of the outcome. Files that fail
 * to save during a write gather in `unsavedFiles_` and are reported later from the event loop,
 * unless Apply has already blamed the folder.
 */
#include "app/main_actions.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <fstream>

#include "app/busy_mode.h"
#include "app/device_changes.h"
#include "device/profile_files.h"
#include "macro/macro_store.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

QString PathText(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Whether a file can be created in the folder (the folder may exist and still refuse).
bool FolderIsWritable(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / ".zk-write-test";
    {
        // The inner scope closes the probe before it is removed.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    // The error code keeps a failed removal from throwing; the folder still counts as writable.
    std::filesystem::remove(probe, ec);
    return true;
}

}  // namespace

MainActions::MainActions(const DeviceTable& devices, DeviceChanges& changes, BusyMode& busy,
                         std::filesystem::path configDir, Window& window)
    : devices_(devices),
      changes_(changes),
      busy_(busy),
      configDir_(std::move(configDir)),
      window_(window) {}

void MainActions::Apply() {
    // Open edits live in the pages until this call, so it comes before the writes, which would
    // otherwise miss them.
    window_.CommitOpenEdits();
    const bool folderWritable = FolderIsWritable(configDir_);
    if (!folderWritable) {
        window_.ShowMessageBox(
            "skin_message_hint.ini",
            QStringLiteral("The settings folder cannot be written; the profiles are "
                           "not saved:\n") +
                PathText(configDir_),
            QString(), QString());
    }
    std::vector<DeviceDriver*> unwritten;
    {
        const BusyGuard busy(busy_);
        for (int i = 0; i < devices_.Count(); ++i) {
            DeviceDriver* d = devices_.At(i);
            // Taken before the write, so a mouse unplugged halfway still counts as attached and is
            // named. ApplyEdits runs for absent devices too, but its failure there is not
            // reported.
            const bool attached = d->IsPlugged() && d->IsSupported();
            if (!d->ApplyEdits(true) && attached) {
                unwritten.push_back(d);
            }
        }
    }
    // Told once the writes are over (the window is usable again): the profile files hold the
    // edit, and the next apply writes what is still missing.
    for (DeviceDriver* d : unwritten) {
        window_.ShowMessageBox("skin_message_hint.ini", Text(kTextDataWriteFailed),
                               QString::fromStdString(d->DisplayName()), QString());
    }
    if (!folderWritable) {
        // The folder's message has said it: no second box for each file in it.
        unsavedFiles_.clear();
    }
    window_.SendTickToDevices(-1);
}

void MainActions::ProfileSaveFailed(const std::string& path) {
    // This comes in the middle of a device write: the box waits for the event loop, and the
    // files of one write are named in one box.
    if (std::find(unsavedFiles_.begin(), unsavedFiles_.end(), path) != unsavedFiles_.end()) {
        return;
    }
    unsavedFiles_.push_back(path);
    // Only the first file posts the report. With three failures in one write the list grows to 1,
    // 2 and 3, one call is queued, and it finds all three names.
    if (unsavedFiles_.size() == 1) {
        QMetaObject::invokeMethod(
            &postContext_, [this] { ReportUnsavedFiles(); }, Qt::QueuedConnection);
    }
}

void MainActions::ReportUnsavedFiles() {
    // Apply empties the list when the folder itself is at fault, and a report already queued then
    // has nothing to tell.
    if (unsavedFiles_.empty()) {
        unsavedFiles_.clear();
        return;
    }
    QString message = unsavedFiles_.size() == 1
                          ? QStringLiteral(
                                "The profile file could not be saved; the mouse holds "
                                "the change:")
                          : QStringLiteral(
                                "The profile files could not be saved; the mouse holds "
                                "the change:");
    for (const std::string& file : unsavedFiles_) {
        message += '\n' + QString::fromStdString(file);
    }
    // Emptied before the box opens: a failure arriving while it is shown makes the size 1 again
    // and queues a report of its own.
    unsavedFiles_.clear();
    window_.ShowMessageBox("skin_message_hint.ini", message, QString(), QString());
}

bool MainActions::RefusedAsStoredProfileFile(const std::filesystem::path& file,
                                             const char* refusal) {
    // Every device is asked, not just the current one: a file that belongs to another device is
    // refused as well.
    for (int i = 0; i < devices_.Count(); ++i) {
        if (!devices_.At(i)->IsFreeProfileFileName(file)) {
            const QString path = PathText(file);
            qCInfo(lcApp) << refusal << path;
            window_.ShowMessageBox(
                "skin_message_hint.ini",
                QStringLiteral("This file is one of the program's own profile files; choose "
                               "another:\n") +
                    path,
                QString(), QString());
            return true;
        }
    }
    return false;
}

void MainActions::DiscardEdits() {
    for (int i = 0; i < devices_.Count(); ++i) {
        devices_.At(i)->DiscardEdits(false);
    }
    // The edits are dropped first, so that selecting the current device again shows the stored
    // profiles.
    changes_.Select(changes_.Current(), true);
    window_.ProgramsChanged();
}

void MainActions::ResetDefault() {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return;
    }
    // Anything but 1 (OK) leaves the device untouched.
    if (window_.ShowMessageBox("skin_message.ini", Text(kTextAreYouSureYouWantTo),
                               Text(kTextDefault), Text(kTextWeRecommendSavingBefore)) != 1) {
        return;
    }
    {
        const BusyGuard busy(busy_);
        d->ResetToFactory();
    }
    window_.RefreshProfileMenu();
    window_.ProgramsChanged();
}

QString MainActions::ProfileFileFilter() const {
    const DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return {};
    }
    // ProfileFileExt carries its own dot: the caption "Profile" and the extension ".QX740R" give
    // "Profile (*.QX740R)".
    return QString::fromStdString(d->ProfileFileCaption()) + QStringLiteral(" (*") +
           QString::fromStdString(d->ProfileFileExt()) + ')';
}

void MainActions::ExportProfile() {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return;
    }
    const int p = d->ShownProfile();
    const QString ext = QString::fromStdString(d->ProfileFileExt());
    QString name;
    // Without an image the name stays empty and the suggested file is the bare extension.
    if (const ProfileImage* image = d->ProfileRef(p)) {
        const std::u16string n = image->NameText();
        name = QString::fromUtf16(n.data(), static_cast<qsizetype>(n.size()));
    }
    const QString start = PathText(configDir_) + '/' + name + ext;
    QString path = window_.AskFileName(true, start, ProfileFileFilter());
    if (path.isEmpty()) {
        return;
    }
    // A name without a dot gets the extension: "game" becomes "game.QX740R". "game.bak" and
    // "game.qx740r" stay as typed. Only the last path part is searched, so a dot in a folder name
    // does not count.
    if (!path.endsWith(ext, Qt::CaseInsensitive) && !QFileInfo(path).fileName().contains('.')) {
        path += ext;
    }
    ExportProfileFile(p, std::filesystem::path(path.toStdString()));
}

bool MainActions::ExportProfileFile(int profile, const std::filesystem::path& target) {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return false;
    }
    const QString path = PathText(target);
    // Comes before the transfer, so that a refused export has written nothing.
    if (RefusedAsStoredProfileFile(target, "export onto a stored profile file refused:")) {
        return false;
    }
    if (!d->TransferProfileFile(false, profile, target)) {
        window_.ShowMessageBox("skin_message_hint.ini",
                               QStringLiteral("The profile could not be written:\n") + path,
                               QString(), QString());
        return false;
    }
    return true;
}

void MainActions::ImportProfile() {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return;
    }
    const QString path = window_.AskFileName(false, PathText(configDir_), ProfileFileFilter());
    if (path.isEmpty()) {
        return;
    }
    ImportProfileFile(d->ShownProfile(), std::filesystem::path(path.toStdString()));
}

bool MainActions::ImportProfileFile(int profile, const std::filesystem::path& source) {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return false;
    }
    const QString path = PathText(source);
    if (RefusedAsStoredProfileFile(source, "import of a stored profile file refused:")) {
        return false;
    }
    // True is the import direction, false in ExportProfileFile the export. Only after a failure is
    // the file read again, to find the reason for the message.
    if (!d->TransferProfileFile(true, profile, source)) {
        const ProfileFileResult check = ReadProfileFile(source);
        window_.ShowMessageBox("skin_message_hint.ini",
                               QStringLiteral("This is not a profile file (") +
                                   QString::fromStdString(DescribeProfileFileResult(check)) +
                                   QStringLiteral("):\n") + path,
                               QString(), QString());
        return false;
    }
    // Macros of the imported profile join the macro store.
    MacroStore store(configDir_);
    // The store is loaded afresh and saved only if a macro was merged, so an import without macros
    // does not save it.
    store.Load(false);
    bool merged = false;
    // The slot count is not known here; the first null slot ends the loop.
    for (int j = 0;; ++j) {
        AssignmentSlot* slot = d->ButtonSlot(j, profile);
        if (slot == nullptr) {
            break;
        }
        // Bit 0x80 is masked off, so a macro kind counts with or without it.
        if ((slot->assignment.Kind() & 0x7F) == kCategoryMacro) {
            store.MergeProfileMacro(*slot);
            merged = true;
        }
    }
    if (merged) {
        store.Save();
    }
    // Selects the shown profile again, also when `profile` is another one.
    d->SelectProfile(d->ShownProfile());
    window_.RefreshProfileMenu();
    window_.ProgramsChanged();
    return true;
}

}  // namespace zk
