// What the command controls do: apply, reset, "RESET DEFAULT", export and import of the shown
// profile, the game profile manager, and the button actions the mouse asks for.
#include <QFileDialog>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/main_window.h"
#include "app/run_time_controls.h"
#include "device/game_profile_set.h"
#include "device/mouse_driver.h"
#include "device/profile_files.h"
#include "device/utf16_field.h"
#include "macro/macro_store.h"
#include "platform/event_wait.h"
#include "platform/foreground.h"
#include "qorlib/language_table.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

constexpr int kVirtualKeyLeftButton = 0x01;
// Button-action codes that name no button.
constexpr int kFirstReservedAction = 0xF0;
constexpr int kLastReservedAction = 0xF3;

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
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return true;
}

}  // namespace

void MainWindow::CommitMacroEdit() {
    if (plugins_.macroPage.commitEdit) {
        plugins_.macroPage.commitEdit();
    }
}

void MainWindow::CommitOpenEdits() {
    CommitMacroEdit();
    for (int i = 0; i < devices_.Count(); ++i) {
        if (DevicePageSet* pages = devices_.At(i)->Pages()) {
            pages->CommitEdits();
        }
    }
}

void MainWindow::Apply() {
    CommitOpenEdits();
    const bool folderWritable = FolderIsWritable(folders_.configDir);
    if (!folderWritable) {
        ShowMessageBox("skin_message_hint.ini",
                       QStringLiteral("The settings folder cannot be written; the profiles are "
                                      "not saved:\n") +
                           PathText(folders_.configDir),
                       QString(), QString());
    }
    std::vector<DeviceDriver*> unwritten;
    {
        const BusyGuard busy(busy_);
        for (int i = 0; i < devices_.Count(); ++i) {
            DeviceDriver* d = devices_.At(i);
            const bool attached = d->IsPlugged() && d->IsSupported();
            if (!d->ApplyEdits(true) && attached) {
                unwritten.push_back(d);
            }
        }
    }
    // Told once the writes are over (the window is usable again): the profile files hold the
    // edit, and the next apply writes what is still missing.
    for (DeviceDriver* d : unwritten) {
        ShowMessageBox("skin_message_hint.ini", Text(225), QString::fromStdString(d->DisplayName()),
                       QString());
    }
    if (!folderWritable) {
        // The folder's message has said it: no second box for each file in it.
        unsavedFiles_.clear();
    }
    SendTickToDevices(-1);
}

void MainWindow::ProfileSaveFailed(const std::string& path) {
    // This comes in the middle of a device write: the box waits for the event loop, and the
    // files of one write are named in one box.
    if (std::find(unsavedFiles_.begin(), unsavedFiles_.end(), path) != unsavedFiles_.end()) {
        return;
    }
    unsavedFiles_.push_back(path);
    if (unsavedFiles_.size() == 1) {
        QMetaObject::invokeMethod(this, &MainWindow::ReportUnsavedFiles, Qt::QueuedConnection);
    }
}

void MainWindow::ReportUnsavedFiles() {
    if (unsavedFiles_.empty() || destroyed_) {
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
    unsavedFiles_.clear();
    ShowMessageBox("skin_message_hint.ini", message, QString(), QString());
}

void MainWindow::RefuseStoredProfileFile(const QString& path) {
    ShowMessageBox("skin_message_hint.ini",
                   QStringLiteral("This file is one of the program's own profile files; choose "
                                  "another:\n") +
                       path,
                   QString(), QString());
}

void MainWindow::OpenUpdateWindow(bool firmwareOnly) {
    CommitMacroEdit();
    // With nothing to update, "Update Tool" (enabled while the mouse is plugged) opens the
    // window on its page for flashing a chosen file.
    const DeviceDriver* d = devices_.At(changes_.Current());
    const bool plugged = d != nullptr && d->IsPlugged();
    if ((updateCount_ > 0 || (!firmwareOnly && plugged)) && plugins_.showUpdateWindow) {
        plugins_.showUpdateWindow(false, firmwareOnly);
    }
}

void MainWindow::OpenLightSync() {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d != nullptr && d->SupportsLightSync() && plugins_.openLightSync) {
        plugins_.openLightSync();
        SendTickToDevices(-1);
    }
}

void MainWindow::DiscardEdits() {
    for (int i = 0; i < devices_.Count(); ++i) {
        devices_.At(i)->DiscardEdits(false);
    }
    SelectDevice(changes_.Current(), true);
    ProgramsChanged();
}

void MainWindow::ResetDefault() {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return;
    }
    if (ShowMessageBox("skin_message.ini", Text(138), Text(90), Text(139)) != 1) {
        return;
    }
    {
        const BusyGuard busy(busy_);
        d->ResetToFactory();
    }
    RefreshProfileMenu();
    ProgramsChanged();
}

QString MainWindow::AskFileName(bool save, const QString& suggested, const QString& filter) {
    ClearHover();
    QString chosen;
    if (fileDialogOverride) {
        chosen = fileDialogOverride(save, suggested, filter);
    } else if (save) {
        chosen = QFileDialog::getSaveFileName(this, QString(), suggested, filter);
    } else {
        chosen = QFileDialog::getOpenFileName(this, QString(), suggested, filter);
    }
    WaitForButtonRelease();
    return chosen;
}

void MainWindow::WaitForButtonRelease() {
    // The release of the click that closed the dialog must not reach the page below it.
    EventWait wait(*services_.clock);
    for (int step = 0; step < 500 && isVisible() && IsKeyDown(kVirtualKeyLeftButton); ++step) {
        wait.Wait(10);
    }
}

QString MainWindow::ProfileFileFilter() const {
    const DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return {};
    }
    return QString::fromStdString(d->ProfileFileCaption()) + QStringLiteral(" (*") +
           QString::fromStdString(d->ProfileFileExt()) + ')';
}

void MainWindow::ExportProfile() {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return;
    }
    const int p = d->ShownProfile();
    const QString ext = QString::fromStdString(d->ProfileFileExt());
    QString name;
    if (const ProfileImage* image = d->ProfileRef(p)) {
        const std::u16string n = image->NameText();
        name = QString::fromUtf16(n.data(), static_cast<qsizetype>(n.size()));
    }
    const QString start = PathText(folders_.configDir) + '/' + name + ext;
    QString path = AskFileName(true, start, ProfileFileFilter());
    if (path.isEmpty()) {
        return;
    }
    if (!path.endsWith(ext, Qt::CaseInsensitive) && !QFileInfo(path).fileName().contains('.')) {
        path += ext;
    }
    ExportProfileFile(p, std::filesystem::path(path.toStdString()));
}

bool MainWindow::ExportProfileFile(int profile, const std::filesystem::path& target) {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return false;
    }
    const QString path = PathText(target);
    for (int i = 0; i < devices_.Count(); ++i) {
        if (!devices_.At(i)->IsFreeProfileFileName(target)) {
            qCInfo(lcApp) << "export onto a stored profile file refused:" << path;
            RefuseStoredProfileFile(path);
            return false;
        }
    }
    if (!d->TransferProfileFile(false, profile, target)) {
        ShowMessageBox("skin_message_hint.ini",
                       QStringLiteral("The profile could not be written:\n") + path, QString(),
                       QString());
        return false;
    }
    return true;
}

void MainWindow::ImportProfile() {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return;
    }
    const QString path = AskFileName(false, PathText(folders_.configDir), ProfileFileFilter());
    if (path.isEmpty()) {
        return;
    }
    ImportProfileFile(d->ShownProfile(), std::filesystem::path(path.toStdString()));
}

bool MainWindow::ImportProfileFile(int profile, const std::filesystem::path& source) {
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return false;
    }
    const QString path = PathText(source);
    for (int i = 0; i < devices_.Count(); ++i) {
        if (!devices_.At(i)->IsFreeProfileFileName(source)) {
            qCInfo(lcApp) << "import of a stored profile file refused:" << path;
            RefuseStoredProfileFile(path);
            return false;
        }
    }
    if (!d->TransferProfileFile(true, profile, source)) {
        const ProfileFileResult check = ReadProfileFile(source);
        ShowMessageBox("skin_message_hint.ini",
                       QStringLiteral("This is not a profile file (") +
                           QString::fromStdString(DescribeProfileFileResult(check)) +
                           QStringLiteral("):\n") + path,
                       QString(), QString());
        return false;
    }
    // Macros of the imported profile join the macro store.
    MacroStore store(folders_.configDir);
    store.Load(false);
    bool merged = false;
    for (int j = 0;; ++j) {
        AssignmentSlot* slot = d->ButtonSlot(j, profile);
        if (slot == nullptr) {
            break;
        }
        if ((slot->assignment.Kind() & 0x7F) == kCategoryMacro) {
            store.MergeProfileMacro(*slot);
            merged = true;
        }
    }
    if (merged) {
        store.Save();
    }
    d->SelectProfile(d->ShownProfile());
    RefreshProfileMenu();
    ProgramsChanged();
    return true;
}

GameProfileSet MainWindow::GameProfiles() {
    auto* mouse = dynamic_cast<Qx740rDriver*>(devices_.At(changes_.Current()));
    return mouse != nullptr ? FillGameProfileSet(mouse->Model()) : GameProfileSet{};
}

void MainWindow::ApplyGameProfiles(const GameProfileSet& set) {
    auto* mouse = dynamic_cast<Qx740rDriver*>(devices_.At(changes_.Current()));
    if (mouse == nullptr) {
        return;
    }
    const int chosen = ApplyGameProfileSet(mouse->Model(), set);
    RefreshProfileMenu();
    if (chosen >= 0) {
        mouse->SelectProfile(chosen);
        RefreshProfileMenu();
    }
    ProgramsChanged();
}

void MainWindow::OpenProfileManager() {
    auto* mouse = dynamic_cast<Qx740rDriver*>(devices_.At(changes_.Current()));
    if (mouse == nullptr || !plugins_.runProfileManager) {
        return;
    }
    CommitMacroEdit();
    GameProfileSet set = FillGameProfileSet(mouse->Model());
    QRect bounds = geometry();
    if (const SkinControl* b = mainSkin_->FindButton("Profile Management")) {
        bounds.translate(b->main.rect.right, 0);
    }
    if (plugins_.runProfileManager(set, bounds)) {
        ApplyGameProfiles(set);
    }
}

void MainWindow::StoreLightSync(const LightSyncData& data) {
    lightSync_ = data;
    SaveLightSyncData(folders_.configDir, lightSync_);
}

bool MainWindow::ChooseColour(uint32_t& colour, uint32_t value, uint8_t* extra) {
    return zk::ChooseColour(plugins_.colourDialog, folders_.configDir / "customDefineColor.txt",
                            colour, value, extra);
}

void MainWindow::OnButtonActionMessage(const ButtonActionMessage& message) {
    const int code = message.request.action;
    DeviceDriver* d = devices_.At(message.request.device);
    if (d == nullptr || (code & 0x80) == 0 || message.token != MessageToken() ||
        (code >= kFirstReservedAction && code <= kLastReservedAction)) {
        return;
    }
    const int button = code & 0x3F;
    const int profile = d->ActiveProfile();
    if ((code & 0x40) != 0) {
        const ProfileImage::TextField* field = d->SendText(button, profile);
        const std::u16string text = field != nullptr ? ReadUtf16Field(*field) : std::u16string();
        if (text.empty()) {
            return;
        }
        if (services_.typist == nullptr || !services_.typist->TypeText(text)) {
            qCWarning(lcApp) << "the text of button" << button + 1
                             << "cannot be typed on this desktop";
        }
        return;
    }
    const ProfileImage::TextField* field = d->LaunchPath(button, profile);
    const std::string path = field != nullptr ? Utf16ToUtf8(ReadUtf16Field(*field)) : std::string();
    if (path.empty() || services_.starter == nullptr) {
        return;
    }
    const StartOutcome outcome = services_.starter->OpenPath(path);
    if (!outcome.started) {
        qCWarning(lcApp) << "button" << button + 1 << "could not start" << path.c_str() << ":"
                         << outcome.error.c_str();
        ShowMessageBox(
            "skin_message_hint.ini",
            QString::fromStdString(outcome.error.empty() ? "The program could not be started."
                                                         : outcome.error),
            QString::fromStdString(d->DisplayName()), QString::fromStdString(path));
    }
}

}  // namespace zk
