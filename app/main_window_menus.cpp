// The popup menus of the main window: language, profile and device. Each opens under its control
// in the skinned look.
#include <QPoint>

#include "app/main_window.h"
#include "qorlib/language_table.h"
#include "skin/skin_menu.h"
#include "skin/skin_overlay.h"

namespace zk {

// Opens each menu through ShowSkinPopupMenu and acts on the returned action, whose data holds a
// language or device index; null means nothing was chosen. BuildLanguageMenu must have filled the
// language menu beforehand, while the device menu is rebuilt at each opening. The item font
// callback is replaced while the language menu is up, then set to the current language's face even
// if nothing was chosen.
void MainWindow::PopupLanguageMenu() {
    // While this menu is up each language draws in its own face.
    SetMenuItemFont([this](QFont& font, const QAction* item) {
        const int language = item != nullptr && item->data().isValid() ? item->data().toInt() : -1;
        font.setFamily(language_.FontNameOf(language));
        font.setPointSize(10);
    });
    QAction* chosen = ShowSkinPopupMenu(&languageMenu_, mainSkin_.get(), "Language", false, {});
    SetMenuItemFont([this](QFont& font, const QAction*) {
        font.setFamily(CurrentFontName());
        font.setPointSize(10);
    });
    ClearHover();
    if (chosen != nullptr) {
        ChangeLanguage(chosen->data().toInt());
    }
}

void MainWindow::PopupProfileMenu() {
    RefreshProfileMenu();
    QAction* chosen =
        ShowSkinPopupMenu(&profileMenu_.Menu(), mainSkin_.get(), "Profile Select", false, {});
    if (chosen == nullptr) {
        return;
    }
    // Commits the macro being edited before another profile is selected.
    CommitMacroEdit();
    const int j = ProfileMenu::ProfileOf(chosen);
    if (DeviceDriver* d = devices_.At(changes_.Current()); d != nullptr && j >= 0) {
        d->SelectProfile(j);
    }
    RefreshProfileMenu();
}

void MainWindow::PopupDeviceMenu() {
    deviceMenu_.clear();
    for (int i = 0; i < devices_.Count(); ++i) {
        if (devices_.At(i)->IsAvailable(true)) {
            QAction* item =
                deviceMenu_.addAction(QString::fromStdString(devices_.At(i)->DisplayName()));
            // Stores the device index because unavailable devices are skipped: with only devices 0
            // and 2 available, the second row carries 2.
            item->setData(i);
        }
    }
    QAction* chosen =
        ShowSkinPopupMenu(&deviceMenu_, mainSkin_.get(), "Device Select Popup", false, {});
    // If the chosen device cannot be selected, the next one is tried; a dismissed menu changes
    // nothing.
    if (chosen != nullptr && !SelectDevice(chosen->data().toInt(), false)) {
        SelectNextDevice();
    }
}

void MainWindow::BuildLanguageMenu() {
    languageMenu_.clear();
    language_.ChooseFonts(services_.fontInstalled);
    for (int i = 0; i < kLanguageCount; ++i) {
        const std::vector<std::string>& column = LanguageColumn(i);
        // The label is the second text of the language's own column, or empty if the column is
        // shorter.
        QAction* item = languageMenu_.addAction(
            QString::fromStdString(column.size() > 1 ? column[1] : std::string()));
        item->setData(i);
    }
}

}  // namespace zk
