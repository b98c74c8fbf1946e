// The window's own actions: committing the open edits, the file dialog, the update window, the
// light-sync editor, the game profile manager, the colour dialog and the button actions the mouse
// asks for. Apply, reset, "RESET DEFAULT", export and import are MainActions'.
#include <QFileDialog>
#include <QLoggingCategory>
#include <filesystem>

#include "app/main_window.h"
#include "app/run_time_controls.h"
#include "device/game_profile_set.h"
#include "device/mouse_driver.h"
#include "device/utf16_field.h"
#include "platform/event_wait.h"
#include "platform/foreground.h"
#include "qorlib/language_table.h"

// Turns the user's commands and the mouse's button actions into calls on a device, mostly the
// current one; Apply walks the whole device table instead. Export and import come in two steps:
// the first asks for a path, the second checks it against the stored profile files of all devices
// and does the transfer. Commands that change profiles then refresh the profile menu and call
// ProgramsChanged, so the menu and the automatic switching follow. Failed profile saves gather in
// unsavedFiles_ and are reported later from the event loop.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

constexpr int kVirtualKeyLeftButton = 0x01;
// Button-action codes that name no button.
constexpr int kFirstReservedAction = 0xF0;
// Both ends belong to the range. These codes have bits 0x80 and 0x40 set, so without the check in
// OnButtonActionMessage 0xF0 would pass as a text action of button 48.
constexpr int kLastReservedAction = 0xF3;

}  // namespace

// The hook is optional. Apply and OpenProfileManager call this before they touch the device data,
// so that an edit still open on the macro page is handed over first.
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

// Returns an empty string when the user cancelled; both callers stop on that.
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
    // The step limit keeps a button that stays down from holding the program here; a hidden window
    // ends the wait as well.
    for (int step = 0; step < 500 && isVisible() && IsKeyDown(kVirtualKeyLeftButton); ++step) {
        wait.Wait(10);
    }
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
    // The zk:: is needed: inside the class the plain name finds this member, not the free
    // function.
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
