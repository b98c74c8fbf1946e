/*
 * Links the tray's signals to the window's current device and to the autostart entry. Refresh is
 * the one place that writes state to the tray, reading it anew from the device and the autostart
 * places. Both choice handlers end in Refresh, so the menu shows the state that was reached and
 * not merely the item clicked. Window and tray are held by reference and must outlive this
 * object's use of them.
 */
#include "app/tray_menu.h"

#include <QLoggingCategory>

#include "app/main_window.h"
#include "app/tray.h"
#include "qorlib/language_table.h"
#include "qorlib/text_helpers.h"
#include "qorlib/text_ids.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

// Profiles count from 0 in the code and from 1 on screen: profile 0 gets the number 1.
QString ProfileName(int profile) {
    return QString::fromStdString(LanguageText(kTextProfile86) + std::to_string(profile + 1));
}

}  // namespace

TrayMenu::TrayMenu(MainWindow& window, Tray& tray, AutostartPlaces places,
                   std::filesystem::path program)
    : QObject(&window),
      window_(window),
      tray_(tray),
      places_(std::move(places)),
      program_(std::move(program)) {
    connect(&tray_, &Tray::MenuAboutToShow, this, &TrayMenu::Refresh);
    connect(&tray_, &Tray::ProfileChosen, this, &TrayMenu::ChooseProfile);
    connect(&tray_, &Tray::StartAtLoginToggled, this, &TrayMenu::ToggleStartAtLogin);
    connect(&window_, &MainWindow::HeaderRefreshed, this, &TrayMenu::Refresh);
}

void TrayMenu::Refresh() {
    DeviceDriver* d = window_.Device(window_.CurrentDevice());
    const bool present = d != nullptr && d->IsAvailable(true);
    std::vector<QString> names;
    if (present) {
        for (int j = 0; j < kProfileCount; ++j) {
            // In a menu text a single "&" marks the shortcut letter, so it is escaped here; the
            // tooltip below takes the plain name.
            names.push_back(QString::fromStdString(EscapeAmpersands(ProfileName(j).toStdString())));
        }
    }
    // The -1 matches no profile item, and it does not reach ProfileName because the tooltip adds a
    // name only when a device is present.
    const int active = present ? d->ActiveProfile() : -1;
    tray_.SetProfiles(names, active);
    tray_.SetStartAtLogin(StartsAtLogin(places_));
    QString tip = QStringLiteral("ZARKEMO-4100");
    if (present) {
        tip += QStringLiteral(" – ") + ProfileName(active);
    }
    if (tip != tray_.Icon()->toolTip()) {
        qCDebug(lcApp).noquote() << "tray tooltip:" << tip;
    }
    tray_.SetToolTip(tip);
}

void TrayMenu::ChooseProfile(int profile) {
    DeviceDriver* d = window_.Device(window_.CurrentDevice());
    // During a write the menu's choice would cut into it; the menu shows the state again.
    if (d == nullptr || !d->IsAvailable(true) || window_.Busy().IsBusy() || profile < 0 ||
        profile >= kProfileCount) {
        // Qt has already checked the clicked item by now, so a refused choice needs this to move
        // the check back.
        Refresh();
        return;
    }
    d->SelectProfile(profile);
    window_.RefreshProfileMenu();
    const bool ok = d->ApplyEdits(true);
    window_.SendTickToDevices(window_.CurrentDevice());
    qCDebug(lcApp) << "tray: profile" << profile + 1 << (ok ? "applied" : "not written");
    Refresh();
}

void TrayMenu::ToggleStartAtLogin(bool on) {
    std::string error;
    if (!zk::SetStartAtLogin(places_, on, program_, &error)) {
        qCWarning(lcApp).noquote() << "start at login:" << QString::fromStdString(error);
    }
    // The state is read back and not taken from `on`, so after a failure the log and the check
    // item show what is really set.
    qCDebug(lcApp) << "start at login" << (StartsAtLogin(places_) ? "on" : "off");
    Refresh();
}

}  // namespace zk
