// The main window without a usable mouse (the no-mouse page over the page area, the main page's
// mouse controls disabled meanwhile), where the window goes when it is closed, and the tray
// menu's profiles and "Start at login".
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSystemTrayIcon>

#include "app/main_window.h"
#include "platform/autostart_entry.h"
#include "platform/udev_rule.h"

// Switches the window between its mouse pages and the no-mouse page, and builds the tray helpers.
// BuildTrayParts creates the objects; until then the show and hide methods do nothing and PutAway
// simply hides the window. ShowNoMouse works out the state, covers the page area and disables the
// mouse controls, and HideNoMouse reverses the page and the controls. NoDeviceLeft and
// ShowForArrival drive the two.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

// "Update Tool" is not listed, so its state stays with RefreshUpdateControls while no mouse is
// shown.
constexpr std::string_view kMouseControls[] = {"Ok",
                                               "Apply",
                                               "Reset",
                                               "Import",
                                               "Export",
                                               "RESET DEFAULT",
                                               "Profile Select",
                                               "Profile Management",
                                               "Light Sync",
                                               "Page1",
                                               "Page2",
                                               "Page3",
                                               "Page4",
                                               "Prev Device Page",
                                               "Next Device Page",
                                               "Device Select Popup"};

}  // namespace

// The result reports only whether the no-mouse page was built; the tray helpers are created either
// way.
bool MainWindow::BuildTrayParts() {
    noMouse_ =
        NoMousePage::Build(folders_.skinDir, this, pageArea_.left(), pageArea_.top(), [this] {
            // The update window offers the firmware for the mouse in its loader.
            if (plugins_.showUpdateWindow) {
                plugins_.showUpdateWindow(false, true);
            }
        });
    // A supplied check takes precedence over Qt's own system tray query.
    std::function<bool()> trayHost = services_.trayHostAvailable;
    if (!trayHost) {
        trayHost = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    }
    closeToTray_ = std::make_unique<CloseToTray>(tray_, folders_.configDir, std::move(trayHost));
    trayMenu_ = std::make_unique<TrayMenu>(
        *this, tray_, SessionAutostartPlaces(),
        std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()));
    return noMouse_ != nullptr;
}

NoMouseState MainWindow::NoMouseStateNow() const {
    const bool loader = plugins_.loaderWaiting && plugins_.loaderWaiting();
    const bool refused = services_.hid != nullptr && services_.hid->AnyAccessRefused();
    // The udev rule is looked up only after a refusal, so a false second argument does not by
    // itself mean that the rule is absent.
    return NoMouseStateOf(refused, refused && UdevRuleInstalled(), loader);
}

bool MainWindow::NoMouseShown() const {
    return noMouse_ != nullptr && noMouse_->IsShown();
}

// Enabling covers the whole list regardless of the device; RefreshHeader then narrows the device
// selection controls and "Light Sync" to what applies.
void MainWindow::SetMouseControlsEnabled(bool on) {
    if (mainSkin_ == nullptr) {
        return;
    }
    for (std::string_view name : kMouseControls) {
        mainSkin_->SetEnabled(name, on);
    }
}

// May be called again while the page is up: the state is worked out anew each time, so the message
// follows a loader or access change.
void MainWindow::ShowNoMouse(bool minimised) {
    if (noMouse_ == nullptr || destroyed_ || QCoreApplication::closingDown()) {
        return;
    }
    // Line edits and lists of the last page lie over the page area.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Skin pictures stay, as does the no-mouse page's own picture; every other direct child is
        // hidden.
        if (qobject_cast<SkinPicture*>(w) == nullptr && w != noMouse_->Page().Picture()) {
            w->hide();
        }
    }
    noMouse_->Show(NoMouseStateNow(), UdevRuleCommand());
    SetMouseControlsEnabled(false);
    RefreshHeader();
    if (minimised) {
        showMinimized();
    } else {
        BringForward();
    }
    qCDebug(lcApp) << "main window shown without a mouse" << (minimised ? "(minimised)" : "");
}

void MainWindow::HideNoMouse() {
    // Without this check, a call with no page shown would enable controls that were disabled for
    // other reasons.
    if (!NoMouseShown()) {
        return;
    }
    noMouse_->Hide();
    SetMouseControlsEnabled(true);
    qCDebug(lcApp) << "no-mouse page: hidden";
}

void MainWindow::PutAway() {
    // An already hidden window skips CloseToTray and is just hidden.
    if (closeToTray_ == nullptr || !isVisible()) {
        hide();
        return;
    }
    closeToTray_->PutAway(*this);
}

}  // namespace zk
