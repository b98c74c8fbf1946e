#include "update/update_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScreen>
#include <limits>
#include <string_view>

#include "device/device_driver.h"
#include "firmware/firmware_file_name.h"
#include "platform/app_paths.h"
#include "platform/event_wait.h"
#include "platform/program_starter.h"
#include "qorlib/language_table.h"
#include "qorlib/text_helpers.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "update/installer_start.h"
#include "update/online_update.h"

// What the window shows (count, states, progress) at info level, so a whole-program run can
// follow it from the program's log.
Q_LOGGING_CATEGORY(lcUpdateWindow, "zk.update.window", QtInfoMsg)

namespace zk {
namespace {

constexpr int kTextCancel = 82;
constexpr int kTextTitle = 209;
constexpr int kTextDownloadTitle = 210;
constexpr int kTextPath = 212;
constexpr int kTextClose = 213;
constexpr int kTextUpdate = 216;
constexpr int kTextDownload = 217;
constexpr int kTextInstallQuestion = 219;
constexpr int kTextFileError = 220;
constexpr int kTextFlashQuestion = 221;
constexpr int kTextDownloadStart = 233;
constexpr int kTextDownloadFailed = 234;
constexpr int kTextDownloadDone = 235;
constexpr int kTextHint = 264;
constexpr int kTextInstallerStarting = 236;
constexpr int kTextInstallerStarted = 237;
constexpr int kTextInstallerFailed = 238;

// The installer starts this long after its state text shows.
constexpr std::int64_t kInstallerStartPauseMs = 500;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x4B4B4B;
constexpr uint32_t kLight = 0xC0C0C0;
constexpr uint32_t kRed = 0x0000FF;

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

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
      online_(online) {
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
    items_.fill(-1);
    internalStartTimer_.setSingleShot(true);
    internalStartTimer_.setInterval(100);
    connect(&internalStartTimer_, &QTimer::timeout, this, [this] { RunLocal(true); });
    pickFolder_ = [this] { return PickFolder(this, QDir::homePath()); };
    installerStarter_ = [](const std::string& path, const std::function<bool()>& stop) {
        const auto starter = CreateProgramStarter();
        return StartInstaller(path, *starter, EventWait(), stop);
    };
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
        if (exitRequested_) {
            return false;
        }
        const QString question =
            Text(kTextFlashQuestion) +
            QStringLiteral("\n\n(FW: %1)")
                .arg(QString::fromStdString(VersionWordText(static_cast<uint16_t>(version))));
        // An exit asked for while the question showed: nothing starts.
        return ShowMessageBox(this, MessageKind::Question, question,
                              QString::fromStdString(device.DisplayName())) == kMessageOk &&
               !exitRequested_;
    };
    prompts.refuse = [this](const DeviceDriver& device, const std::string& why) {
        qCInfo(lcUpdateWindow).noquote() << "firmware refused:" << QString::fromStdString(why);
        ShowMessageBox(this, MessageKind::Notice, Text(kTextFileError),
                       QString::fromStdString(device.DisplayName()), QString::fromStdString(why));
    };
    driver_.SetPrompts(std::move(prompts));
}

UpdateWindow::~UpdateWindow() {
    listPage_.reset();
    progressPage_.reset();
}

void UpdateWindow::SetFilePicker(
    std::function<std::optional<std::string>(const DeviceDriver&)> picker) {
    pickFile_ = std::move(picker);
}

bool UpdateWindow::NeedsFirmware(const DeviceDriver& device) const {
    if (!device.SupportsFirmwareUpdate() || device.BuiltIn().name.empty() ||
        !driver_.BuiltInAllowedFor(device)) {
        return false;
    }
    if (!device.IsPlugged()) {
        // A mouse left in its loader by an interrupted update needs firmware to work again.
        return device.FirmwareLoaderKind() == 2 && driver_.LoaderWaiting();
    }
    const int version = device.Version();
    const bool unsupported =
        version < device.MinFirmwareVersion() || version > device.MaxFirmwareVersion();
    return unsupported || version < device.BuiltIn().version;
}

bool UpdateWindow::IsOffered(const DeviceDriver& device) const {
    const auto it = offers_.find(&device);
    return it != offers_.end() && it->second.offered;
}

bool UpdateWindow::ApplicationOffered() const {
    return online_ != nullptr && online_->Available();
}

bool UpdateWindow::RecountUpdates() {
    if (running_ || (online_ != nullptr && online_->Downloading())) {
        return false;
    }
    int count = ApplicationOffered() ? 1 : 0;
    for (DeviceDriver* device : host_.UpdateDevices()) {
        if (!device->IsPlugged() && device->BuiltIn().name.empty() && driver_.LoaderWaiting()) {
            // A mouse that never arrived in this run (it waits in its loader) has had no
            // built-in firmware prepared yet.
            device->PrepareBuiltInFirmware();
        }
        Offer& offer = offers_[device];
        const bool needs = NeedsFirmware(*device);
        if (!needs) {
            // Gone or up to date: a later offer starts unchecked again.
            offer = Offer{};
        }
        offer.offered = needs;
        count += needs ? 1 : 0;
    }
    qCInfo(lcUpdateWindow) << "update count" << count;
    count_ = count;
    host_.SetUpdateCount(count);
    return true;
}

QString UpdateWindow::DeviceCaption(const DeviceDriver& device) const {
    QString caption = QString::fromStdString(device.DisplayName()) +
                      QStringLiteral("(%1, V: %2)")
                          .arg(QString::fromStdString(device.FirmwareFileCaption()),
                               QString::fromStdString(VersionWordText(
                                   static_cast<uint16_t>(device.BuiltIn().version))));
    return caption;
}

QString UpdateWindow::UpdateListCaption() const {
    QStringList lines;
    if (ApplicationOffered()) {
        lines << QString::fromStdString(online_->Manifest()->installer);
    }
    for (DeviceDriver* device : host_.UpdateDevices()) {
        if (IsOffered(*device)) {
            lines << DeviceCaption(*device);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString UpdateWindow::ItemCaption(int n) const {
    if (n < 1 || n > kItems || items_[n - 1] < 0 || !listPage_) {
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
    bool anyDevice = false;
    for (DeviceDriver* device : host_.UpdateDevices()) {
        anyDevice = anyDevice || IsOffered(*device);
    }
    localMode_ = internalStart || (!ApplicationOffered() && !anyDevice);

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
    for (int k = 1; k <= kItems; ++k) {
        list.MakeRadio(ItemName(k), -1, false);  // a toggle of its own, no group
    }
    Caption(list, "Caption Title", Text(kTextTitle), 0, 16, kWhite);
    Button(list, "Cancel", kTextCancel);
    Button(list, "Update", kTextUpdate);
    Button(list, "Download", kTextDownload);
    FillList();

    SkinPage& progress = *progressPage_;
    Caption(progress, "Caption Title", Text(kTextTitle), 0, 16, kWhite);
    Caption(progress, "Caption Path", Text(kTextPath), -1, 10, kLight);
    Button(progress, "Close", kTextClose);
    Caption(progress, "local file name", {}, -1, 9, kWhite);
    progress.MakePercentBar("ProgressBar", 0, 100, 0, 0, true, false);
    progress.SetVisible("ProgressBar", false);
    Caption(progress, "Caption State", {}, -1, 12, kWhite);
    Caption(progress, "Caption Download FileName", {}, 0, 10, kLight);
    Caption(progress, "Caption Hint", Text(kTextHint), 0, 14, kRed);

    for (SkinPage* page : {listPage_.get(), progressPage_.get()}) {
        page->SetAccessibleTitle("Caption Title");
    }
    setWindowTitle(Text(kTextTitle));
    qCInfo(lcUpdateWindow).noquote()
        << "update window:" << (localMode_ ? "file page" : "list")
        << UpdateListCaption().replace(QLatin1Char('\n'), QStringLiteral(" | "));
    ShowPage(localMode_, false);
    if (internalStart) {
        internalStartTimer_.start();
    }
    const int result = exec();
    internalStartTimer_.stop();
    hide();
    pathEdit_->hide();
    listPage_.reset();
    progressPage_.reset();
    return result;
}

void UpdateWindow::FillList() {
    SkinPage& list = *listPage_;
    items_.fill(-1);
    int n = 0;
    if (ApplicationOffered()) {
        items_[n] = kApplicationItem;
        ++n;
        list.SetText(ItemName(n), QString::fromStdString(online_->Manifest()->installer));
        list.SetChecked(ItemName(n), !applicationDeselected_);
        const std::string notes = online_->Notes(LanguageCode(false));
        list.SetHint(ItemName(n), QString::fromStdString(notes), !notes.empty(), false);
    }
    const auto devices = host_.UpdateDevices();
    for (size_t i = 0; i < devices.size() && n < kItems; ++i) {
        if (!IsOffered(*devices[i])) {
            continue;
        }
        items_[n] = static_cast<int>(i) + 1;
        ++n;
        list.SetText(ItemName(n), DeviceCaption(*devices[i]));
        list.SetChecked(ItemName(n), !offers_[devices[i]].deselected);
        const std::string notes =
            online_ != nullptr ? online_->NotesFor(devices[i]->BuiltIn().name, LanguageCode(false))
                               : std::string();
        list.SetHint(ItemName(n), QString::fromStdString(notes), !notes.empty(), false);
    }
    for (int k = 1; k <= kItems; ++k) {
        SkinTextLayout layout;
        layout.text = list.FindButton(ItemName(k)) != nullptr
                          ? list.FindButton(ItemName(k))->caption
                          : QString();
        layout.alignment = -1;
        list.SetTextStyle(ItemName(k), layout, 12, kGrey, kGrey, kGrey, 0);
        list.SetVisible(ItemName(k), items_[k - 1] >= 0);
        if (items_[k - 1] >= 0) {
            const SkinControl* item = list.FindButton(ItemName(k));
            qCInfo(lcUpdateWindow).noquote()
                << "update item" << k << item->caption
                << "notes:" << QString(item->hintText).replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
    }
    RefreshButtons();
}

bool UpdateWindow::AnySelected(bool downloadableOnly) const {
    const auto devices = host_.UpdateDevices();
    for (int k = 0; k < kItems; ++k) {
        if (items_[k] < 0 || !listPage_ || !listPage_->IsChecked(ItemName(k + 1))) {
            continue;
        }
        // Only the application is downloadable: device firmware is built in.
        if (!downloadableOnly || items_[k] == kApplicationItem) {
            return true;
        }
    }
    return false;
}

void UpdateWindow::RefreshButtons() {
    if (!listPage_) {
        return;
    }
    listPage_->SetEnabled("Update", AnySelected(false));
    listPage_->SetEnabled("Download", AnySelected(true));
}

void UpdateWindow::ShowPage(bool progress, bool downloadOnly) {
    progressShown_ = progress;
    SkinPage* page = progress ? progressPage_.get() : listPage_.get();
    listPicture_->setVisible(!progress);
    progressPicture_->setVisible(progress);
    if (progress) {
        SkinPage& p = *progressPage_;
        Caption(p, "Caption Title",
                Text(!localMode_ && downloadOnly ? kTextDownloadTitle : kTextTitle), 0, 16, kWhite);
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
        pathEdit_->raise();
    } else {
        pathEdit_->hide();
    }
    page->BringToFront();
    page->Redraw("", false);
    page->Flush(true);
}

void UpdateWindow::ShowProgress(int minimum, int maximum, int position) {
    if (!progressPage_) {
        return;
    }
    progressPage_->SetVisible("ProgressBar", true);
    progressPage_->SetPercentRange("ProgressBar", minimum, maximum, position);
    const int percent = maximum > minimum
                            ? static_cast<int>((static_cast<int64_t>(position - minimum) * 100) /
                                               (maximum - minimum))
                            : 0;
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

int UpdateWindow::Flash(DeviceDriver* device, bool showVersion, bool builtIn) {
    if (exitRequested_) {
        return -1;
    }
    const FirmwarePathView pathView = [this](const std::string& text) {
        pathEdit_->setText(QString::fromStdString(text));
        pathEdit_->setCursorPosition(static_cast<int>(pathEdit_->text().size()));
    };
    return driver_.RunFirmwareUpdate(device, pathView, showVersion, builtIn, this);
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
        Caption(p, "Caption Download FileName",
                QString::fromStdString(device->DisplayName()) +
                    QStringLiteral("(V: %1)").arg(QString::fromStdString(
                        VersionWordText(static_cast<uint16_t>(device->BuiltIn().version)))),
                0, 10, kLight);
    }
    BeginRun();
    running_ = true;
    const int result = Flash(device, builtIn, builtIn);
    running_ = false;
    p.SetEnabled("Close", true);
    p.SetEnabled("Exit", true);
    p.SetEnabled("Borwse", browseEnabled);
    p.Flush(false);
    RecountUpdates();
    if (builtIn && result != 0) {
        reject();
    }
    EndRun();
}

void UpdateWindow::EndRun() {
    if (--runDepth_ == 0) {
        Q_EMIT RunEnded();
    }
}

void UpdateWindow::EndRunForExit() {
    if (!exitRequested_) {
        qCInfo(lcUpdateWindow) << "exit requested while updating: the program ends when the "
                                  "running update has finished";
    }
    exitRequested_ = true;
    if (online_) {
        online_->Cancel();
    }
}

bool UpdateWindow::Download(const QString& folder) {
    Caption(*progressPage_, "Caption Download FileName",
            QString::fromStdString(online_->Manifest()->installer), 0, 10, kLight);
    ShowState(kTextDownloadStart);
    ShowProgress(0, 100, 0);
    bool done = false;
    bool ok = false;
    QString path;
    const auto progress = connect(online_, &OnlineUpdate::DownloadProgress, this,
                                  [this](int percent) { ShowProgress(0, 100, percent); });
    const auto finished = connect(online_, &OnlineUpdate::DownloadFinished, this,
                                  [&](bool good, const QString& file, const QString&) {
                                      done = true;
                                      ok = good;
                                      path = file;
                                  });
    online_->StartDownload(folder);
    // The download ends by itself (done, refused or failed); events flow meanwhile.
    EventWait().WaitUntil([&] { return done || online_ == nullptr; },
                          std::numeric_limits<int>::max());
    QObject::disconnect(progress);
    QObject::disconnect(finished);
    ShowState(ok ? kTextDownloadDone : kTextDownloadFailed);
    if (ok) {
        ShowProgress(0, 100, 100);
        installerPath_ = path;
    }
    return ok;
}

bool UpdateWindow::ProcessUpdates(const QString& folderIn, bool downloadOnly) {
    BeginRun();
    ShowPage(true, downloadOnly);
    RecountUpdates();
    running_ = true;
    bool result = true;
    installerPath_.clear();
    QString folder = folderIn;
    if (downloadOnly) {
        if (folder.isEmpty()) {
            folder = QString::fromStdString((CacheDir() / "download").string());
        }
        QDir().mkpath(folder);
        pathEdit_->setText(folder);
    } else {
        folder = QString::fromStdString(CacheDir().string());
    }
    const auto devices = host_.UpdateDevices();
    std::vector<int> selected;
    for (int k = 0; k < kItems; ++k) {
        if (items_[k] >= 0 && listPage_ && listPage_->IsChecked(ItemName(k + 1))) {
            selected.push_back(items_[k]);
        }
    }
    bool startInstaller = false;
    for (int item : selected) {
        if (exitRequested_) {
            result = false;
            break;
        }
        if (item == kApplicationItem) {
            if (!ApplicationOffered() || !Download(folder)) {
                result = !ApplicationOffered();
                if (!result) {
                    break;
                }
                continue;
            }
            if (downloadOnly) {
                continue;
            }
            ShowState(kTextInstallerStarting);
            startInstaller = true;
            break;
        }
        if (downloadOnly) {
            continue;
        }
        DeviceDriver* device = devices.at(static_cast<size_t>(item - 1));
        Caption(*progressPage_, "Caption Download FileName", DeviceCaption(*device), 0, 10, kLight);
        Flash(device, false, true);
    }
    running_ = false;
    if (startInstaller && installerStarter_) {
        // The state text shows for a moment before the installer takes the screen; the window
        // keeps painting and answering meanwhile. An exit asked for in the pause starts nothing.
        const auto exitRequested = [this] { return exitRequested_; };
        EventWait(*clock_).WaitUntil(exitRequested, kInstallerStartPauseMs);
        if (!exitRequested_) {
            const int started = installerStarter_(installerPath_.toStdString(), exitRequested);
            ShowState(started >= 0 ? kTextInstallerStarted : kTextInstallerFailed);
        }
    } else if (!downloadOnly) {
        RecountUpdates();
    }
    progressPage_->SetVisible("Close", true);
    progressPage_->SetVisible("Exit", true);
    progressPage_->Flush(false);
    EndRun();
    return result;
}

void UpdateWindow::OnClick(SkinPage* page, SkinControl* button) {
    const std::string& name = button->name;
    if (page == listPage_.get() && name.rfind("DeviceSel", 0) == 0) {
        const int n = std::atoi(name.c_str() + 9);
        if (n >= 1 && n <= kItems && items_[n - 1] >= 0) {
            const bool checked = listPage_->IsChecked(name);
            if (items_[n - 1] == kApplicationItem) {
                applicationDeselected_ = !checked;
            } else {
                const auto devices = host_.UpdateDevices();
                offers_[devices.at(static_cast<size_t>(items_[n - 1] - 1))].deselected = !checked;
            }
        }
        RefreshButtons();
        return;
    }
    if (name == "Update") {
        if (!AnySelected(false)) {
            return;
        }
        for (int k = 0; k < kItems; ++k) {
            if (items_[k] == kApplicationItem && listPage_->IsChecked(ItemName(k + 1)) &&
                ApplicationOffered() &&
                ShowMessageBox(this, MessageKind::Question, Text(kTextInstallQuestion)) !=
                    kMessageOk) {
                return;
            }
        }
        ProcessUpdates({}, false);
        return;
    }
    if (name == "Download") {
        if (AnySelected(true)) {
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
    if (running_ || driver_.Running()) {
        return;
    }
    QDialog::reject();
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    if (running_ || driver_.Running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace zk
