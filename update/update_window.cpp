#include "update/update_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScreen>
#include <string_view>
#include <utility>

#include "device/device_driver.h"
#include "firmware/firmware_file_name.h"
#include "platform/event_wait.h"
#include "platform/program_starter.h"
#include "qorlib/language_table.h"
#include "qorlib/text_helpers.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "update/installer_start.h"

// What the window shows (count, states, progress) at info level, so a whole-program run can
// follow it from the program's log.
Q_LOGGING_CATEGORY(lcUpdateWindow, "zk.update.window", QtWarningMsg)

namespace zk {
namespace {

// Colours hold red in the low byte, so red is 0x0000FF; the greys read the same in either order.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x4B4B4B;
constexpr uint32_t kLight = 0xC0C0C0;
constexpr uint32_t kRed = 0x0000FF;

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

// Row names count from 1 but items_ counts from 0, so row n belongs to items_[n - 1].
std::string ItemName(int n) {
    return "DeviceSel" + std::to_string(n);
}

void Caption(SkinPage& page, std::string_view name, const QString& text, int alignment, int size,
             uint32_t color) {
    SkinTextLayout layout;
    layout.text = text;
    layout.alignment = alignment;
    layout.disabled = true;
    page.SetTextStyle(name, layout, size, color, color, color, 0);
}

void Button(SkinPage& page, std::string_view name, int textId) {
    SkinControl* button = page.FindButton(name);
    if (button == nullptr) {
        return;
    }
    SkinTextLayout layout;
    layout.text = Text(textId);
    layout.alignment = 0;
    // White on the button, grey while the pointer is over it, light grey while disabled.
    page.SetTextStyle(*button, layout, 10, kWhite, kGrey, kWhite, kLight, 0);
}

}  // namespace

QString PickFolder(QWidget* parent, const QString& initial) {
    return QFileDialog::getExistingDirectory(parent, QString(), initial, QFileDialog::ShowDirsOnly);
}

UpdateWindow::UpdateWindow(std::filesystem::path skinDir, UpdateWindowHost& host,
                           FirmwareUpdateDriver& driver, OnlineUpdate* online, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      skinDir_(std::move(skinDir)),
      host_(host),
      driver_(driver),
      list_(host, driver, online),
      run_(list_, driver, *this) {
    setModal(true);
    setWindowTitle(QStringLiteral("ZARKEMO-4100"));
    listPicture_ = new SkinPicture(this);
    progressPicture_ = new SkinPicture(this);
    pathEdit_ = new QLineEdit(this);
    pathEdit_->setReadOnly(true);
    pathEdit_->setFrame(false);
    pathEdit_->setContextMenuPolicy(Qt::NoContextMenu);
    // The edit lies over the page's dark field: white text, the field showing through.
    pathEdit_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
    pathEdit_->hide();
    internalStartTimer_.setSingleShot(true);
    internalStartTimer_.setInterval(100);
    connect(&internalStartTimer_, &QTimer::timeout, this, [this] { RunLocal(true); });
    pickFolder_ = [this] { return PickFolder(this, QDir::homePath()); };
    run_.SetInstallerStarter([](const std::string& path, const std::function<bool()>& stop) {
        const auto starter = CreateProgramStarter();
        return StartInstaller(path, *starter, EventWait(), stop);
    });
    run_.SetRunEnded([this] { Q_EMIT RunEnded(); });
    FirmwarePrompts prompts;
    prompts.pickFile = [this](const DeviceDriver& device) -> std::optional<std::string> {
        if (pickFile_) {
            return pickFile_(device);
        }
        const QString filter = QString::fromStdString(device.FirmwareFileCaption()) +
                               QStringLiteral(" (%1.hex %1.HEX)")
                                   .arg(QString::fromStdString(device.FirmwareFileMask()));
        const QString file =
            QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), filter);
        if (file.isEmpty()) {
            return std::nullopt;
        }
        return file.toStdString();
    };
    prompts.confirm = [this](const DeviceDriver& device, int version) {
        if (run_.ExitRequested()) {
            return false;
        }
        const QString question =
            Text(kTextAreYouSureToUpdateThe) +
            QStringLiteral("\n\n(FW: %1)")
                .arg(QString::fromStdString(VersionWordText(static_cast<uint16_t>(version))));
        // An exit asked for while the question showed: nothing starts.
        return ShowMessageBox(this, MessageKind::Question, question,
                              QString::fromStdString(device.DisplayName())) == kMessageOk &&
               !run_.ExitRequested();
    };
    prompts.refuse = [this](const DeviceDriver& device, const std::string& why) {
        qCInfo(lcUpdateWindow).noquote() << "firmware refused:" << QString::fromStdString(why);
        ShowMessageBox(this, MessageKind::Notice, Text(kTextFirmwareFileError),
                       QString::fromStdString(device.DisplayName()), QString::fromStdString(why));
    };
    driver_.SetPrompts(std::move(prompts));
}

UpdateWindow::~UpdateWindow() {
    // The pages are built on the two picture widgets, so they go while those still exist; the
    // pictures are child widgets and are deleted later by the base class.
    listPage_.reset();
    progressPage_.reset();
}

void UpdateWindow::SetFilePicker(
    std::function<std::optional<std::string>(const DeviceDriver&)> picker) {
    pickFile_ = std::move(picker);
}

bool UpdateWindow::RecountUpdates() {
    return run_.Recount();
}

QString UpdateWindow::ItemCaption(int n) const {
    if (n < 1 || n > UpdateList::kSlots || list_.SlotAt(n - 1).item < 0 || !listPage_) {
        return {};
    }
    const SkinControl* b = listPage_->FindButton(ItemName(n));
    return b != nullptr ? b->caption : QString();
}

int UpdateWindow::ShowUpdateWindow(bool internalStart) {
    internalStart_ = internalStart;
    internalStartTimer_.stop();
    const ModalScope modal;
    listPage_.reset();
    progressPage_.reset();
    const auto handler = [this](SkinPage* page, SkinControl* button) { OnClick(page, button); };
    listPage_ =
        SkinPage::CreateSkinPage(skinDir_, "skin_update_hint.ini", this, listPicture_, handler);
    progressPage_ =
        SkinPage::CreateSkinPage(skinDir_, "skin_update_exe.ini", this, progressPicture_, handler);
    if (!listPage_ || !progressPage_) {
        listPage_.reset();
        progressPage_.reset();
        return QDialog::Rejected;
    }
    if (QWidget* anchor = host_.UpdateWindowAnchor()) {
        setFont(anchor->font());
    }
    RecountUpdates();
    localMode_ = internalStart || (!list_.ApplicationOffered() && !list_.AnyDeviceOffered());

    // Both pages take the same place over the main window.
    QWidget* anchor = host_.UpdateWindowAnchor();
    QRect target = anchor != nullptr ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size())
                                     : (QGuiApplication::primaryScreen() != nullptr
                                            ? QGuiApplication::primaryScreen()->geometry()
                                            : QRect());
    for (SkinPage* page : {listPage_.get(), progressPage_.get()}) {
        page->SetPageFont(font().family(), 1, false);
        page->PlaceWindow(target.left(), target.top(), target.right() + 1, target.bottom() + 1,
                          true, kWhite);
    }

    SkinPage& list = *listPage_;
    for (int k = 1; k <= UpdateList::kSlots; ++k) {
        list.MakeRadio(ItemName(k), -1, false);  // a toggle of its own, no group
    }
    Caption(list, "Caption Title", Text(kTextUpdate), 0, 16, kWhite);
    Button(list, "Cancel", kTextCancel);
    Button(list, "Update", kTextUpdate216);
    Button(list, "Download", kTextDownload);
    FillList();

    SkinPage& progress = *progressPage_;
    Caption(progress, "Caption Title", Text(kTextUpdate), 0, 16, kWhite);
    Caption(progress, "Caption Path", Text(kTextPathLocal), -1, 10, kLight);
    Button(progress, "Close", kTextClose);
    Caption(progress, "local file name", {}, -1, 9, kWhite);
    progress.MakePercentBar("ProgressBar", 0, 100, 0, 0, true, false);
    progress.SetVisible("ProgressBar", false);
    Caption(progress, "Caption State", {}, -1, 12, kWhite);
    Caption(progress, "Caption Download FileName", {}, 0, 10, kLight);
    Caption(progress, "Caption Hint", Text(kTextWhenUpdatingDoNotPowerOff), 0, 14, kRed);

    for (SkinPage* page : {listPage_.get(), progressPage_.get()}) {
        page->SetAccessibleTitle("Caption Title");
    }
    setWindowTitle(Text(kTextUpdate));
    qCInfo(lcUpdateWindow).noquote()
        << "update window:" << (localMode_ ? "file page" : "list")
        << UpdateListCaption().replace(QLatin1Char('\n'), QStringLiteral(" | "));
    ShowPage(localMode_, false);
    if (internalStart) {
        internalStartTimer_.start();
    }
    ranSinceShown_ = false;
    const int result = exec();
    internalStartTimer_.stop();
    hide();
    pathEdit_->hide();
    list_.ClearSlots();
    listPage_.reset();
    progressPage_.reset();
    const bool declinedLoader = listedLoader_ && !ranSinceShown_;
    qCInfo(lcUpdateWindow) << "update window closed" << (declinedLoader ? "(loader declined)" : "");
    Q_EMIT WindowClosed(declinedLoader);
    return result;
}

void UpdateWindow::FillList() {
    SkinPage& list = *listPage_;
    list_.Fill(LanguageCode(false));
    listedLoader_ = false;
    for (int k = 1; k <= UpdateList::kSlots; ++k) {
        const UpdateList::Slot& slot = list_.SlotAt(k - 1);
        if (slot.item >= 0) {
            const DeviceDriver* device = list_.DeviceOf(slot.item);
            listedLoader_ = listedLoader_ || (device != nullptr && !device->IsPlugged());
            list.SetText(ItemName(k), slot.caption);
            list.SetChecked(ItemName(k), slot.checked);
            list.SetHint(ItemName(k), QString::fromStdString(slot.notes), !slot.notes.empty(),
                         false);
        }
        SkinTextLayout layout;
        layout.text = list.FindButton(ItemName(k)) != nullptr
                          ? list.FindButton(ItemName(k))->caption
                          : QString();
        layout.alignment = -1;
        list.SetTextStyle(ItemName(k), layout, 12, kGrey, kGrey, kGrey, 0);
        list.SetVisible(ItemName(k), slot.item >= 0);
        if (slot.item >= 0) {
            const SkinControl* item = list.FindButton(ItemName(k));
            qCInfo(lcUpdateWindow).noquote()
                << "update item" << k << item->caption
                << "notes:" << QString(item->hintText).replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
    }
    RefreshButtons();
}

void UpdateWindow::RefreshButtons() {
    if (!listPage_) {
        return;
    }
    listPage_->SetEnabled("Update", list_.AnySelected(false));
    listPage_->SetEnabled("Download", list_.AnySelected(true));
}

void UpdateWindow::ShowPage(bool progress, bool downloadOnly) {
    progressShown_ = progress;
    SkinPage* page = progress ? progressPage_.get() : listPage_.get();
    listPicture_->setVisible(!progress);
    progressPicture_->setVisible(progress);
    if (progress) {
        SkinPage& p = *progressPage_;
        Caption(p, "Caption Title",
                Text(!localMode_ && downloadOnly ? kTextDataDownload : kTextUpdate), 0, 16, kWhite);
        Caption(p, "Caption Download FileName", {}, 0, 10, kLight);
        p.SetVisible("Close", localMode_);
        p.SetVisible("Exit", localMode_);
        p.SetVisible("Borwse", localMode_ && !internalStart_);
        pathEdit_->clear();
        if (const SkinControl* field = p.FindButton("local file name")) {
            const auto& r = field->imageRect;
            pathEdit_->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        pathEdit_->show();
    } else {
        pathEdit_->hide();
    }
    page->BringToFront();
    // The field lies over the page picture, which was just raised.
    pathEdit_->raise();
    page->Redraw("", false);
    page->Flush(true);
}

void UpdateWindow::ShowProgress(int minimum, int maximum, int position) {
    if (!progressPage_) {
        return;
    }
    progressPage_->SetVisible("ProgressBar", true);
    progressPage_->SetPercentRange("ProgressBar", minimum, maximum, position);
    // The product is taken in 64 bits because large ranges would overflow an int. Position 512 in
    // 0 to 2048 gives 51200 / 2048 = 25, and an empty range gives 0 instead of a division by zero.
    const int percent = maximum > minimum
                            ? static_cast<int>((static_cast<int64_t>(position - minimum) * 100) /
                                               (maximum - minimum))
                            : 0;
    // Logs a percentage only when it changes, since many small steps can fall on the same one.
    // ShowState() resets the stored value, so each new state logs its first percentage again.
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        qCInfo(lcUpdateWindow) << "update progress" << percent;
    }
    progressPage_->Flush(false);
}

void UpdateWindow::ShowState(int textId) {
    qCInfo(lcUpdateWindow) << "update state" << textId;
    shownPercent_ = -1;
    if (progressPage_) {
        Caption(*progressPage_, "Caption State", Text(textId), -1, 12, kWhite);
        progressPage_->Flush(false);
    }
    Q_EMIT StateShown(textId);
}

void UpdateWindow::ShowItem(const QString& caption) {
    if (progressPage_) {
        Caption(*progressPage_, "Caption Download FileName", caption, 0, 10, kLight);
    }
}

void UpdateWindow::ShowPath(const QString& path) {
    pathEdit_->setText(path);
    pathEdit_->setCursorPosition(static_cast<int>(pathEdit_->text().size()));
}

void UpdateWindow::RunLocal(bool builtIn) {
    if (!progressPage_ || QCoreApplication::closingDown()) {
        return;
    }
    DeviceDriver* device = host_.CurrentUpdateDevice();
    if (builtIn && device == nullptr) {
        reject();
        return;
    }
    if (!builtIn && (device == nullptr || !device->SupportsFirmwareUpdate())) {
        return;
    }
    SkinPage& p = *progressPage_;
    const bool browseEnabled = p.IsEnabled("Borwse");
    p.SetEnabled("Close", false);
    p.SetEnabled("Exit", false);
    p.SetEnabled("Borwse", false);
    if (builtIn) {
        ShowItem(QString::fromStdString(device->DisplayName()) +
                 QStringLiteral("(V: %1)").arg(QString::fromStdString(
                     VersionWordText(static_cast<uint16_t>(device->BuiltIn().version)))));
    }
    run_.Begin();
    ranSinceShown_ = true;
    const int result = run_.FlashOne(device, builtIn);
    p.SetEnabled("Close", true);
    p.SetEnabled("Exit", true);
    p.SetEnabled("Borwse", browseEnabled);
    p.Flush(false);
    RecountUpdates();
    if (builtIn && result != 0) {
        reject();
    }
    run_.End();
}

void UpdateWindow::EndRunForExit() {
    run_.EndForExit();
}

bool UpdateWindow::ProcessUpdates(const QString& folder, bool downloadOnly) {
    run_.Begin();
    ranSinceShown_ = true;
    closeAfterRun_ = false;
    ShowPage(true, downloadOnly);
    const bool result = run_.Process(list_.SelectedItems(), folder, downloadOnly);
    if (progressPage_) {
        Button(*progressPage_, "Close", kTextClose);
        progressPage_->SetVisible("Close", true);
        progressPage_->SetVisible("Exit", true);
        progressPage_->Flush(false);
    }
    const bool close = std::exchange(closeAfterRun_, false);
    run_.End();
    if (close) {
        QDialog::reject();
    }
    return result;
}

void UpdateWindow::AllowCancel(bool allowed) {
    if (!progressPage_) {
        return;
    }
    // While cancellable the page's button says "Cancel"; the close glyph cancels too.
    Button(*progressPage_, "Close", allowed ? kTextCancel : kTextClose);
    progressPage_->SetVisible("Close", allowed);
    progressPage_->SetVisible("Exit", allowed);
    progressPage_->Flush(false);
}

bool UpdateWindow::CancelRun() {
    if (!run_.Cancel()) {
        return false;
    }
    closeAfterRun_ = true;
    return true;
}

void UpdateWindow::OnClick(SkinPage* page, SkinControl* button) {
    const std::string& name = button->name;
    if (page == listPage_.get() && name.rfind("DeviceSel", 0) == 0) {
        const int n = std::atoi(name.c_str() + 9);
        list_.SetChecked(n - 1, listPage_->IsChecked(name));
        RefreshButtons();
        return;
    }
    if (name == "Update") {
        if (!list_.AnySelected(false)) {
            return;
        }
        if (list_.AnySelected(true) && list_.ApplicationOffered() &&
            ShowMessageBox(this, MessageKind::Question, Text(kTextInstallTheNewApTheOld)) !=
                kMessageOk) {
            return;
        }
        ProcessUpdates({}, false);
        return;
    }
    if (name == "Download") {
        if (list_.AnySelected(true)) {
            const QString folder = pickFolder_ ? pickFolder_() : QString();
            if (!folder.isEmpty()) {
                ProcessUpdates(folder, true);
            }
        }
        return;
    }
    if (name == "Borwse") {
        if (localMode_) {
            RunLocal(false);
        }
        return;
    }
    if (name == "Cancel" || name == "Exit" || name == "Close") {
        reject();
    }
}

void UpdateWindow::reject() {
    // Closing under a running flash would leave the mouse in its loader.
    if (CancelRun() || run_.Working()) {
        return;
    }
    QDialog::reject();
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    if (CancelRun() || run_.Working()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace zk
