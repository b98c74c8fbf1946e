// The language of the program: the font of the current language on every page and menu, the
// texts of every control, and the change from the language menu (remembered in
// "config_main.ini").
#include <QCoreApplication>
#include <QFont>

#include <QLoggingCategory>

#include "app/main_window.h"
#include "platform/file_version.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/window_helpers.h"

// Applies the current language to the window, the skins, the tray and the device pages.
// ChangeLanguage drives it: the new language is stored and made current first, then the fonts, the
// texts and the page are redone from it. The apply functions take no language argument and read
// the current one, so they have to run after it is set.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

}  // namespace

QString MainWindow::CurrentFontName() const {
    return language_.FontName();
}

int MainWindow::CurrentCharset() const {
    return language_.Charset();
}

void MainWindow::ApplyLanguageFont() {
    if (QCoreApplication::closingDown()) {
        return;
    }
    const QString face = CurrentFontName();
    if (face.isEmpty()) {
        return;
    }
    const int charset = CurrentCharset();
    SetFontAll(this, face, charset, kFontQualityClearType);
    if (mainSkin_ != nullptr) {
        mainSkin_->SetPageFont(face, charset, true);
    }
    if (macroSkin_ != nullptr) {
        macroSkin_->SetPageFont(face, charset, true);
    }
    if (noMouse_ != nullptr) {
        noMouse_->SetFont(face, charset);
    }
    for (int i = 0; i < devices_.Count(); ++i) {
        devices_.At(i)->SetPagesFont(face.toStdString(), charset);
    }
}

void MainWindow::ApplyLanguageTexts() {
    // Qt's own dialogs and buttons first: the windows that follow may show some of them.
    qtTexts_.Apply(CurrentLanguage());
    tray_.SetTexts(Text(kTextConfiguration), Text(kTextCheckForOnlineUpdates), Text(kTextExit),
                   Text(kTextStartAtLogin));
    if (closeToTray_ != nullptr) {
        closeToTray_->SetNoticeText(Text(kTextTheZarkemo4100UtilityKeeps));
    }
    if (noMouse_ != nullptr) {
        noMouse_->RefreshTexts();
    }
    if (trayMenu_ != nullptr) {
        trayMenu_->Refresh();
    }
    RefreshProfileMenu();
    if (mainSkin_ != nullptr) {
        LanguageApplication::ShowMainPageTexts(*mainSkin_);
        mainSkin_->SetText("SW Version", VersionLabel());
        RebuildPageTabs();
        RefreshHeader();
        RefreshUpdateControls();
    }
    for (int i = 0; i < devices_.Count(); ++i) {
        devices_.At(i)->RefreshTexts();
    }
}

void MainWindow::ChangeLanguage(int number) {
    // Stored and written to "config_main.ini"; the same language again changes nothing.
    if (!language_.Change(number)) {
        return;
    }
    qCDebug(lcApp) << "language changed to" << CurrentLanguage();
    ApplyLanguageFont();
    ApplyLanguageTexts();
    SwitchPage(-1);
}

}  // namespace zk
