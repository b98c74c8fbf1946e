// The window's side of the devices: the HID controller's events (changes go to DeviceChanges,
// input reports to the devices and the loader), what a device change or selection asks of the
// window, showing the window, the tray state, the tick and automatic profile switching.
#include <QApplication>
#include <QLoggingCategory>
#include <QWindow>

#include "app/main_window.h"
#include "platform/event_wait.h"
#include "platform/foreground.h"
#include "platform/udev_rule.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"
#include "skin/window_helpers.h"

// Keeps the main window in step with the list of devices. A device change polls the whole list,
// moves the selection when the current device is gone, and then updates the tray, the window and
// the tick that all devices share. Selection goes through SelectDevice, which refuses a device
// that is not available and loaded, so the stepping functions just try indexes until one is
// accepted. The result is held in currentDevice_, from which the tabs, the header and the page are
// drawn.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

// An unset hook counts as "no", so callers need not test for it; the two queries below follow the
// same rule.
bool MainWindow::FirmwareUpdateRunning() const {
    return plugins_.firmwareUpdateRunning && plugins_.firmwareUpdateRunning();
}

bool MainWindow::IsBeingUpdated(const DeviceDriver& device) const {
    return plugins_.isBeingUpdated && plugins_.isBeingUpdated(device);
}

bool MainWindow::IsHeldByLoader(const DeviceDriver& device) const {
    return plugins_.isHeldByLoader && plugins_.isHeldByLoader(device);
}

void MainWindow::OnDeviceChange() {
    if (!deviceEventsEnabled_ || QCoreApplication::closingDown() || destroyed_) {
        return;
    }
    changes_.OnDeviceChange();
    if (firstScan_) {
        qCDebug(lcApp) << "first device scan done";
    }
    firstScan_ = false;
}

void MainWindow::ShowSelectedDevice(int index, bool changed) {
    if (changed) {
        RebuildPageTabs();
    }
    RefreshProfileMenu();
    RefreshHeader();
    if (changed) {
        SwitchPage(devices_.At(index)->CurrentPage());
    }
}

void MainWindow::ShowForArrival() {
    // The window that said "no mouse" gives way to the mouse's page.
    const bool noMouseWasShown = NoMouseShown() && isVisible();
    const bool minimised = noMouseWasShown ? isMinimized() : quietMinimisePending_;
    HideNoMouse();
    ShowMainWindow(options_.showOnFirstArrival || noMouseWasShown || minimised, true);
    if (minimised) {
        showMinimized();
    }
    options_.showOnFirstArrival = false;
    quietMinimisePending_ = false;
}

void MainWindow::NoDeviceLeft() {
    if (NoMouseShown() && isVisible()) {
        // What the window says follows the system (a loader came, the access changed).
        tray_.SetPlugged(false);
        ShowNoMouse(isMinimized());
    } else if (firstScan_ && (options_.showOnFirstArrival || quietMinimisePending_)) {
        // Started by the user without a mouse: the window says so.
        tray_.SetPlugged(false);
        ShowNoMouse(quietMinimisePending_);
        quietMinimisePending_ = false;
    } else {
        SetTrayState(-1);
        close();  // hides to the tray
    }
}

void MainWindow::PollLoaderDevice() {
    if (plugins_.pollLoaderDevice) {
        plugins_.pollLoaderDevice();
    }
}

void MainWindow::DevicesChanged() {
    if (plugins_.recountUpdates) {
        plugins_.recountUpdates();
    }
}

void MainWindow::OnDeviceData(HidDevice* device, quint8 reportId, const QByteArray& data) {
    if (!deviceEventsEnabled_ || QCoreApplication::closingDown() || destroyed_) {
        return;
    }
    // A view into data without a copy, so the bytes are valid only while data lives; a listener
    // that needs them later has to copy them.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              static_cast<std::size_t>(data.size()));
    for (int i = 0; i < devices_.Count(); ++i) {
        if (devices_.At(i)->DispatchInput(device, reportId, bytes)) {
            break;
        }
    }
    // The loader listens to every report, whether a device took it or not.
    if (plugins_.loaderListener) {
        plugins_.loaderListener(device, reportId, bytes);
    }
}

void MainWindow::TellAccessRefused() {
    if (accessRefusalTold_ || destroyed_ || QCoreApplication::closingDown()) {
        return;
    }
    accessRefusalTold_ = true;
    // The text ends with the command's place ("%1"); the box shows the command in a field of
    // its own, whole and selectable.
    const QString message = QString::fromStdString(LanguageText(kTextTheZarkemo4100IsConnectedBut))
                                .remove(QStringLiteral("%1"))
                                .trimmed();
    const QString command = QString::fromStdString(UdevRuleCommand());
    if (messageBoxOverride) {
        messageBoxOverride("skin_message_command.ini", message + QStringLiteral("\n\n") + command);
        return;
    }
    ClearHover();
    ShowCommandNotice(this, message, command);
}

bool MainWindow::SelectDevice(int index, bool force) {
    return changes_.Select(index, force);
}

void MainWindow::SelectNextDevice() {
    changes_.SelectNext();
}

void MainWindow::SelectPrevDevice() {
    changes_.SelectPrev();
}

void MainWindow::ShowMainWindow(bool show, bool force) {
    if (!deviceEventsEnabled_ || showGuard_) {
        return;
    }
    if (!tray_.IsPlugged()) {
        // No mouse to configure: the window says why.
        if (show) {
            ShowNoMouse(false);
        }
        return;
    }
    showGuard_ = true;
    if (!show) {
        show = isVisible();
    }
    ClearHover();
    if (changes_.AnyAvailable(false)) {
        bool wasVisible = false;
        if (force || !isVisible()) {
            if (isVisible() && !show) {
                hide();
            }
            for (int i = 0; i < devices_.Count(); ++i) {
                devices_.At(i)->ShowActiveProfile(show);
            }
            if (SelectDevice(changes_.Current(), true)) {
                wasVisible = isVisible();
            } else {
                SelectNextDevice();
            }
        }
        if (show) {
            BringForward();
            if (!wasVisible) {
                EventWait wait(*services_.clock);
                for (int step = 0; step < 100 && !isActiveWindow(); ++step) {
                    wait.Wait(10);
                    if (!changes_.AnyAvailable(false)) {
                        showGuard_ = false;
                        return;
                    }
                }
                SelectDevice(changes_.Current(), false);
            }
            qCDebug(lcApp) << "main window shown";
        }
        SendTickToDevices(-1);
    }
    showGuard_ = false;
}

void MainWindow::BringForward() {
    setVisible(true);
    if (mainSkin_ != nullptr) {
        mainSkin_->Flush(true);
    }
    showNormal();
    if (QWindow* w = windowHandle()) {
        ForceForeground(w, activationToken_);
    }
}

void MainWindow::SetTrayState(int mode) {
    if (mode < 0) {
        mode = changes_.AnyAvailable(true) ? 1 : 0;
    }
    tray_.SetPlugged(mode == 1);
    if (mode == 0 && !NoMouseShown()) {
        PutAway();
    }
    qCDebug(lcApp) << "tray" << (mode == 1 ? "plugged" : "unplugged");
}

void MainWindow::SendTickToDevices(int index) {
    if (DeviceDriver* d = devices_.At(index)) {
        d->SendTick();
    } else {
        for (int i = 0; i < devices_.Count(); ++i) {
            devices_.At(i)->SendTick();
        }
    }
    tick_.setInterval(kTickMs);
    RestartTimer(&tick_, false);
}

void MainWindow::OnTick() {
    if (QCoreApplication::closingDown() || !tick_.isActive()) {
        return;
    }
    const bool recorderBusy = plugins_.macroPage.recorderBusy && plugins_.macroPage.recorderBusy();
    // No tick is sent during an update, a device write or a macro recording; the timer is set to
    // the deferred interval and the conditions are tested again then.
    if (FirmwareUpdateRunning() || busy_.IsBusy() || recorderBusy) {
        tick_.setInterval(kDeferredTickMs);
        RestartTimer(&tick_, false);
        return;
    }
    SendTickToDevices(-1);
}

void MainWindow::SetProfileSwitching(bool on, bool remember) {
    if (switching_ != nullptr) {
        switching_->SetProfileSwitching(on, remember);
    }
}

bool MainWindow::ProfileSwitchingWanted() const {
    return switching_ != nullptr && switching_->IsWanted();
}

bool MainWindow::ProfileSwitchingActive() const {
    return switching_ != nullptr && switching_->IsActive();
}

void MainWindow::ProgramsChanged() {
    if (switching_ != nullptr) {
        switching_->ProgramsChanged();
    }
}

WatchMode MainWindow::ProgramWatchMode() const {
    return services_.watcher != nullptr ? services_.watcher->Mode() : WatchMode::Windows;
}

void MainWindow::OnSelectProfileMessage(const SelectProfileMessage& message) {
    const int profile = message.profile;
    const int index = message.device;
    if (message.token != MessageToken()) {
        return;
    }
    // Selections for one device handled in a row would each overwrite the one before: only the
    // newest is written (a storm of windows asks for one write, not for one per window).
    if (const auto queued = queuedSelects_.find(index); queued != queuedSelects_.end()) {
        if (--queued->second > 0) {
            return;
        }
        queuedSelects_.erase(queued);
    }
    DeviceDriver* d = devices_.At(index);
    if (profile < 0 || profile >= kProfileCount || d == nullptr) {
        return;
    }
    // A device write keeps events flowing while it waits for the mouse: a switch that arrives
    // then is written after it, never inside it.
    if (busy_.IsBusy()) {
        deferredSelects_[index] = profile;
        return;
    }
    d->SelectProfile(profile);
    if (index == changes_.Current()) {
        RefreshProfileMenu();
    }
    {
        const BusyGuard busy(busy_);
        d->ApplyEdits(false);
    }
    SendTickToDevices(index);
    if (plugins_.profileSwitched) {
        plugins_.profileSwitched(index, profile);
    }
}

void MainWindow::SetKeyboardHook(bool on) {
    keyboard_->SetKeyboardHook(on);
}

}  // namespace zk
