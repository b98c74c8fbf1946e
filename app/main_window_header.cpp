// The header (device name, versions, the unsupported-firmware notice), the page tabs and the page
// switch, the profile menu's captions and the update controls.
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <array>

#include "app/main_window.h"
#include "platform/file_version.h"
#include "qorlib/language_table.h"
#include "qorlib/text_helpers.h"
#include "qorlib/text_ids.h"

// Fills the main skin's header, tabs and update controls from the device at changes_.Current(),
// which may be null. After a device change ShowSelectedDevice rebuilds the tabs, refreshes the
// profile caption and header, then switches the page. Tabs, captions and page switch share one
// rule: the index just past the device's own pages belongs to the macro page. RefreshHeader and
// SetUpdateCount both end in RefreshUpdateControls, which reads the stored update count. Methods
// that need mainSkin_ check it first, so calls before it exists do no harm to it.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

// Indexed by page number, so these four entries also set the page range 0..3 that SwitchPage
// accepts.
constexpr std::array<const char*, 4> kTabNames = {"Page1", "Page2", "Page3", "Page4"};
constexpr uint32_t kRed = 0x0000FF;

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

}  // namespace

QString MainWindow::VersionLabel() const {
    return QString::fromLatin1(options_.demoMode ? "DEMO-SW" : "SW") + QStringLiteral(": ") +
           QString::fromStdString(FileVersionText());
}

// With three device pages, 0..2 give the device's captions, 3 gives the macro manager's, and
// anything else looks up text id -1. Without a device n is 0, so page 0 already counts as the
// macro page.
QString MainWindow::PageCaptionText(int page) const {
    const DeviceDriver* d = devices_.At(changes_.Current());
    const int n = d != nullptr ? static_cast<int>(d->PageTable().size()) : 0;
    if (page >= 0 && page < n) {
        return Text(d->PageCaption(page));
    }
    return Text(page == n ? kTextMacroManager92 : -1);
}

void MainWindow::RebuildPageTabs() {
    if (mainSkin_ == nullptr) {
        return;
    }
    const DeviceDriver* d = devices_.At(changes_.Current());
    const int n = d != nullptr ? static_cast<int>(d->PageTable().size()) : 0;
    // One tab per device page plus one for the macro page, capped at four: two pages use three
    // tabs, no device leaves the macro tab alone, and four pages fill all tabs and leave none for
    // macros.
    const int used = std::min(n + 1, 4);
    for (int k = 0; k < 4; ++k) {
        // Tabs are found by their current name: a used tab carries "PageN", an unused one a name
        // that no click can match.
        SkinControl* tab = nullptr;
        // Both names are tried because an earlier call may have renamed the tab; this lets a
        // hidden tab come back when a device with more pages is selected.
        for (const auto& b : mainSkin_->Buttons()) {
            if (b->name == kTabNames[static_cast<std::size_t>(k)] ||
                b->name == "[Qor-Remove-Page-" + std::to_string(k) + "]") {
                tab = b.get();
                break;
            }
        }
        if (tab == nullptr) {
            continue;
        }
        if (k < used) {
            tab->name = kTabNames[static_cast<std::size_t>(k)];
            tab->visible = true;
            int textId = -1;
            if (k < n) {
                textId = d->PageTabCaption(k);
            } else if (k == n) {
                textId = kTextMacroManager92;
            }
            mainSkin_->SetText(*tab, Text(textId));
        } else {
            tab->name = "[Qor-Remove-Page-" + std::to_string(k) + "]";
            tab->visible = false;
        }
    }
    mainSkin_->Redraw("", false);
    mainSkin_->Flush(true);
}

// A negative page means the device's requested page, or its current one if none is requested;
// ChangeLanguage uses this to show the same page again. The macro edit is committed and the
// editors are hidden before the device check, so both happen even with no device.
void MainWindow::SwitchPage(int page) {
    CommitMacroEdit();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only editors that are direct children of the window are hidden here; those nested deeper
        // are not searched.
        if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QAbstractItemView*>(w)) {
            w->hide();
        }
    }
    DeviceDriver* d = devices_.At(changes_.Current());
    if (d == nullptr) {
        return;
    }
    if (page < 0) {
        page = d->RequestedPage() >= 0 ? d->RequestedPage() : d->CurrentPage();
    }
    if (mainSkin_ == nullptr || page < 0 || page > 3) {
        return;
    }
    if (DevicePageSet* pages = d->Pages()) {
        pages->DropEdits();
    }
    d->ShowPage(page);
    const char* tab = kTabNames[static_cast<std::size_t>(page)];
    // A switch that did not start with a click on the tab still has to mark it; a tab already
    // checked is left alone.
    if (!mainSkin_->IsChecked(tab)) {
        mainSkin_->SetChecked(tab, true);
    }
    mainSkin_->SetText("Page Caption", PageCaptionText(page));
    // With three device pages, page 3 is the macro page. With four or more, no page up to 3 equals
    // the size, so macro stays null.
    SkinPage* macro = page == static_cast<int>(d->PageTable().size()) ? MacroPage() : nullptr;
    if (macro != nullptr) {
        macro->BringToFront();
        if (plugins_.macroPage.show) {
            plugins_.macroPage.show(*macro);
        }
    }
}

void MainWindow::RefreshHeader() {
    if (mainSkin_ == nullptr) {
        return;
    }
    SkinPage& p = *mainSkin_;
    const int loaded = changes_.AvailableLoadedCount();
    DeviceDriver* d = devices_.At(changes_.Current());
    QString firmware = QStringLiteral("---");
    // No device counts as supported, which keeps the red colour and the notice away from an empty
    // header.
    const bool supported = d == nullptr || d->IsSupported();
    if (d != nullptr && d->IsAvailable(true)) {
        // A negative version leaves the "---" placeholder.
        if (d->Version() >= 0) {
            firmware = QString::fromStdString(VersionWordText(static_cast<uint16_t>(d->Version())));
        }
        // Replaces the version just read when the device is available but not plugged in. During a
        // firmware update the earlier text is kept instead.
        if (!d->IsPlugged() && !FirmwareUpdateRunning()) {
            firmware = QStringLiteral("(Virtual Device)");
        }
    }
    if (d != nullptr) {
        // Same choice as SwitchPage makes for a negative page, so the caption agrees with the page
        // it would show.
        const int page = d->RequestedPage() >= 0 ? d->RequestedPage() : d->CurrentPage();
        p.SetText("Page Caption", PageCaptionText(page));
        const QString name = QString::fromStdString(d->DisplayName());
        p.SetText("Device Caption1", name);
        p.SetText("Device Caption", name);
        p.SetText("Device Select Popup", name);
        if (SkinControl* b = p.FindButton("Device Select Popup")) {
            SkinTextLayout layout;
            layout.text = name;  // a layout's text replaces the caption
            layout.alignment = 0;
            if (supported) {
                p.SetTextStyle(*b, layout, 10, 0x000000, 0x4B4B4B, 0x000000, 0x000000, kSkinBold);
            } else {
                p.SetTextColor("Device Select Popup", kRed, true);
            }
        }
    }
    const QString header = VersionLabel() + QStringLiteral("\nFW: ") + firmware;
    p.SetText("SW/FW Version", header);
    p.SetText("HW Version", QStringLiteral("FW: ") + firmware);
    p.SetTextColor("HW Version", supported ? 0x000000 : kRed, true);
    // Stepping and choosing need at least two available, loaded devices; with one, all three
    // controls are disabled.
    const bool several = loaded > 1;
    p.SetEnabled("Next Device Page", several);
    p.SetEnabled("Prev Device Page", several);
    p.SetEnabled("Device Select Popup", several);
    p.SetEnabled("Light Sync", d != nullptr && d->SupportsLightSync());
    RefreshUpdateControls();
    if (d != nullptr) {
        p.LoadPicture("Device Image", folders_.skinDir, d->DeviceImageFile());
    }
    p.SetText("Not Support Caption",
              supported ? QString() : Text(kTextDeviceFirmwareDoesNotSupport));
    qCDebug(lcApp).noquote() << "header:" << QString(header).replace('\n', ' ')
                             << (supported ? "" : "(not supported)");
    // Sent last, so listeners find the header and update controls already refreshed.
    Q_EMIT HeaderRefreshed();
}

// The count is stored before the skin check, so RefreshUpdateControls can use it even if it
// arrived before the skin existed.
void MainWindow::SetUpdateCount(int n) {
    updateCount_ = n;
    if (mainSkin_ == nullptr) {
        return;
    }
    if (n <= 0) {
        mainSkin_->ReplaceImages(
            "Update Tool", folders_.skinDir, "Main_UpdateToolButton_normal.bmp",
            "Main_UpdateToolButton_over.bmp", "Main_UpdateToolButton_down.bmp", "", false);
        mainSkin_->SetText("Update Tool", QString());
    } else {
        mainSkin_->ReplaceImages(
            "Update Tool", folders_.skinDir, "Main_UpdateToolButton-1_normal.bmp",
            "Main_UpdateToolButton-1_over.bmp", "Main_UpdateToolButton-1_down.bmp", "", false);
        mainSkin_->SetText("Update Tool", QString::number(n));
        mainSkin_->SetEnabled("Update Tool", true);
    }
    RefreshUpdateControls();
}

void MainWindow::RefreshUpdateControls() {
    if (mainSkin_ == nullptr) {
        return;
    }
    const DeviceDriver* d = devices_.At(changes_.Current());
    const bool plugged = d != nullptr && d->IsPlugged();
    QString hint = Text(kTextVersionUpdate);
    const QString list =
        updateCount_ > 0 && plugins_.updateListCaption ? plugins_.updateListCaption() : QString();
    if (!list.isEmpty()) {
        hint += QLatin1Char('\n') + list;
    }
    mainSkin_->SetHint("Update Tool", hint, true, false);
    mainSkin_->SetText("Update Button", Text(kTextUpdate));
    // Pending updates enable the tool even without a mouse, and a plugged mouse enables it even
    // with a count of 0. This overrides the state set in SetUpdateCount.
    mainSkin_->SetEnabled("Update Tool", updateCount_ > 0 || plugged);
    // Which device needs new firmware is the update window's knowledge.
    const bool needsUpdate =
        d != nullptr && plugins_.needsFirmwareUpdate && plugins_.needsFirmwareUpdate(*d);
    mainSkin_->SetVisible("Update Button", needsUpdate && plugged);
}

// Falls back to profile 0 without a device. The menu is refreshed even when there is no skin to
// carry the caption.
void MainWindow::RefreshProfileMenu() {
    DeviceDriver* d = devices_.At(changes_.Current());
    const int shown = d != nullptr ? d->ShownProfile() : 0;
    profileMenu_.Refresh(shown);
    if (mainSkin_ != nullptr) {
        mainSkin_->SetText("Profile Select", ProfileMenu::Caption(shown));
    }
}

}  // namespace zk
