/*
 * Brings the program up in stages, routes clicks, device events and messages from other instances
 * to the parts that handle them, and takes everything down once. Start passes the instance gate,
 * creates the devices and builds the pages; FinishStartUp then connects the device signals and
 * must follow a successful Start. `exitFlag_` decides what closing means: set, the window is
 * destroyed and the program quits; clear, it is only put away. Profile switches and button actions
 * are posted as events and handled later in customEvent. DestroyWindow serves both the closing
 * window and the destructor.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QScreen>
#include <array>
#include <utility>

#include "app/damaged_file_notice.h"
#include "app/device_pages/device_page_factory.h"
#include "app/plain_message.h"
#include "device/profile_files.h"
#include "platform/app_paths.h"
#include "platform/event_wait.h"
#include "skin/skin_events.h"
#include "skin/skin_menu.h"
#include "skin/skin_scroll_bar.h"
#include "skin/window_helpers.h"

Q_LOGGING_CATEGORY(lcApp, "zk.app", QtWarningMsg)

namespace zk {

namespace {

constexpr const char* kMacroPageFile = "skin_page_macro.ini";

// The files every instance shares in the configuration folder (deleted by "DestroyDelete").
constexpr std::array<const char*, 4> kSharedFiles = {"config_main.ini", "lightSyncData.bin",
                                                     "customDefineColor.txt", "macro.qor"};

void DeleteSharedFiles(const std::filesystem::path& configDir) {
    // One error code is reused and ignored: a missing file does not throw and the rest are still
    // removed.
    std::error_code ec;
    for (const char* name : kSharedFiles) {
        std::filesystem::remove(configDir / name, ec);
    }
}

}  // namespace

MainWindow::MainWindow(AppServices services, StartOptions options, AppFolders folders,
                       MainWindowPlugins plugins)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window),
      services_(std::move(services)),
      options_(options),
      folders_(std::move(folders)),
      plugins_(std::move(plugins)),
      busy_(this) {
    // Closing is not quitting here; closeEvent calls quit() itself when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString());
    // While a device is written, automatic switching is told so and the tray takes no events.
    // `switching_` stays null when there is no watcher, hence the tests.
    busy_.onFirstEnter = [this] {
        if (switching_ != nullptr) {
            switching_->SetWriting(true);
        }
        tray_.SetEventsEnabled(false);
        ClearHover();
    };
    busy_.onLastLeave = [this] {
        ClearHover();
        // The selections that waited for the write go first; what the windows asked for during
        // the write comes after them when switching resumes, and the newest wins.
        for (const auto& [device, profile] : std::exchange(deferredSelects_, {})) {
            // The exchange has emptied the list first, so a select deferred from here on starts a
            // new one. The posts only queue; nothing is selected inside this callback.
            PostSelectProfile(profile, device);
        }
        if (switching_ != nullptr) {
            switching_->SetWriting(false);
        }
        // Goes back to the start-up state rather than to plain true: before FinishStartUp the tray
        // must stay quiet even after a write.
        tray_.SetEventsEnabled(deviceEventsEnabled_);
    };
    keyboard_ = std::make_unique<KeyboardHook>(std::move(services_.keyCapture));
    // The callbacks look a device up by index at each call, so ProfileSwitching is given no driver
    // pointer that devices_.Clear() could leave dangling. An index without a device gives -1 or an
    // empty path.
    if (services_.watcher != nullptr) {
        switching_ = std::make_unique<ProfileSwitching>(
            *services_.watcher, [this] { return devices_.Count(); },
            [this](int device, int profile, const std::u16string& path) {
                DeviceDriver* d = devices_.At(device);
                return d != nullptr ? d->MatchProgram(profile, path) : -1;
            },
            [this](const ProfileSwitchRequest& r) { PostSelectProfile(r.profile, r.device); },
            [this](int device, int profile) {
                DeviceDriver* d = devices_.At(device);
                const ProfileImage* image = d != nullptr ? d->ProfileRef(profile) : nullptr;
                return image != nullptr ? image->ProgramPathText() : std::u16string();
            });
    }
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &MainWindow::OnTick);
    connect(&tray_, &Tray::ConfigRequested, this, [this] { ShowMainWindow(true, false); });
    connect(&tray_, &Tray::ExitRequested, this, &MainWindow::RequestExit);
    connect(&tray_, &Tray::CheckUpdateRequested, this, [this] {
        if (plugins_.recountUpdates) {
            plugins_.recountUpdates();
        }
    });
    BuildClickTable();
}

MainWindow::~MainWindow() {
    // Does nothing after a normal exit, where closeEvent has already called it; it cleans up when
    // Start gave up.
    DestroyWindow();
}

MainWindow::StartResult MainWindow::Start() {
    tray_.SetEventsEnabled(false);
    tray_.SetCheckUpdateEnabled(false);
    BuildLanguageMenu();
    SetScrollBarPicture(folders_.skinDir / "ScrollBar.bmp");
    SetMenuItemFont([this](QFont& font, const QAction*) {
        font.setFamily(CurrentFontName());
        font.setPointSize(10);
    });
    InstallSkinPopupMenus(0x808080, 0xBABABA, 0x000000, QString(), 100, QString(), QString(), 100,
                          0xC0C0C0, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF);
    if (!tray_.LoadIcons(folders_.iconFolders)) {
        qCInfo(lcApp) << "no Icon.ico found; the tray keeps its default icon";
    }
    if (!RunGate()) {
        // RunGate sets `exitFlag_` once this instance has the right to run, so a false answer with
        // the flag set is a failure. With it clear, another instance runs or an exit was
        // requested, and main returns 0.
        return exitFlag_ ? StartResult::kFailed : StartResult::kOtherInstance;
    }
    constructionComplete_ = true;
    return StartResult::kRunning;
}

bool MainWindow::RunGate() {
    // A second instance tells the first what to do and ends.
    bool otherRuns = false;
    // Without a gate there is no check for another instance. TryLock is attempted also for an exit
    // request, which needs to know whether someone is there to be told.
    if (services_.gate != nullptr && !services_.gate->TryLock()) {
        otherRuns = true;
        NotifyRunningInstance(*services_.gate, options_.exitRequest, options_.deleteFilesOnExit);
        if (!options_.exitRequest) {
            // Time for the running instance to come forward before this one ends.
            EventWait(*services_.clock).Wait(200);
        }
    }
    if (otherRuns || options_.exitRequest) {
        // No devices exist at this point, so only the shared files go; a running instance, told
        // above, deletes the device files when it ends.
        if (options_.exitRequest && options_.deleteFilesOnExit) {
            DeleteSharedFiles(folders_.configDir);
            std::error_code ec;
            std::filesystem::remove(folders_.configDir, ec);  // only when empty
        }
        return false;
    }
    // From here on a failure ends this instance with a message.
    exitFlag_ = true;
    std::error_code ec;
    std::filesystem::create_directories(folders_.configDir, ec);
    if (!std::filesystem::is_directory(folders_.configDir)) {
        // The program runs on with what it has; saving will fail and say so.
        zk::ShowPlainMessage("The settings folder cannot be created; changes cannot be saved",
                             folders_.configDir.string());
    }
    lightSync_ = LoadLightSyncData(folders_.configDir).data;
    language_.Load(folders_.configDir, services_.systemLanguageId);
    qCDebug(lcApp) << "language" << CurrentLanguage() << "(stored" << language_.StoredNumber()
                   << ")";
    if (!CreateDevices()) {
        return false;
    }
    tray_.Show(QStringLiteral("ZARKEMO-4100"));
    SetTrayState(0);
    if (!Build()) {
        zk::ShowPlainMessage("Application Init Fail!!", lastBuildError_);
        return false;
    }
    setWindowTitle(QString::fromLatin1(kReadyCaption));
    messageBox_ = std::make_unique<MessageBox>(folders_.skinDir, this);
    // Opened after the build, so that a message finds a window with its pages.
    if (services_.gate != nullptr) {
        services_.gate->OpenEndpoint([this](const InstanceMessage& m) { OnInstanceMessage(m); });
    }
    // Until this line RequestExit returns at once and closing would end the program; from here on
    // closing puts the window away.
    exitFlag_ = false;
    return true;
}

bool MainWindow::CreateDevices() {
    const std::string failure =
        devices_.Create(services_.hid.get(), EventWait(*services_.clock), folders_.configDir,
                        services_.mouseSettings.get(), this, options_.demoMode);
    if (!failure.empty()) {
        zk::ShowPlainMessage(failure);
        zk::ShowPlainMessage("CreateClassDevice...Fail!!");
        return false;
    }
    // The store takes over macros found on the mouse.
    return true;
}

bool MainWindow::Build() {
    lastBuildError_.clear();
    // The pages go before the picture that the main page was built on, and the pointers are
    // emptied so that a failed build leaves no stale page.
    macroSkin_.reset();
    mainSkin_.reset();
    for (int i = 0; i < devices_.Count(); ++i) {
        devices_.At(i)->DestroyPages();
    }
    delete picture_;
    picture_ = new SkinPicture(this);
    mainSkin_ = SkinPage::CreateSkinPage(folders_.skinDir, "skin_main.ini", this, picture_,
                                         [this](SkinPage*, SkinControl* control) {
                                             if (control != nullptr) {
                                                 OnMainClick(control->name);
                                             }
                                         });
    if (mainSkin_ == nullptr) {
        lastBuildError_ = "cannot build " + (folders_.skinDir / "skin_main.ini").string();
        return false;
    }
    // QRect::right() is left + width - 1, so 1 is added to pass the outer edge: a 1920 wide area
    // at 0 gives 1919 + 1 = 1920. Without a screen the null rectangle gives 0, 0, 0, 0.
    const QRect desktop = screen() != nullptr ? screen()->availableGeometry() : QRect();
    mainSkin_->PlaceWindow(desktop.left(), desktop.top(), desktop.right() + 1, desktop.bottom() + 1,
                           true, 0xFFFFFF);
    // "Page Pos" is a placeholder: its rectangle says where the macro and device pages go, and
    // then it is hidden.
    if (const SkinControl* place = mainSkin_->FindButton("Page Pos")) {
        const SkinRect& r = place->main.rect;
        pageArea_ = QRect(r.left, r.top, r.Width(), r.Height());
    }
    mainSkin_->SetVisible("Page Pos", false);
    // The macro page is built when it is first shown, so that its pictures take no memory in a
    // run that never shows it; a page that cannot be built still fails the start.
    if (!SkinPage::PageCanBeBuilt(folders_.skinDir, kMacroPageFile)) {
        lastBuildError_ = "cannot build " + (folders_.skinDir / kMacroPageFile).string();
        return false;
    }
    DevicePageHooks hooks;
    hooks.assignButton = [this](int button, SkinPage& page, SkinControl& control) {
        return plugins_.assignButton ? plugins_.assignButton(button, page, control) : false;
    };
    hooks.showRefusal = [this](int textId) {
        ShowMessageBox("skin_message_hint.ini", QString::fromStdString(LanguageText(textId)),
                       QString(), QString());
    };
    hooks.describeAssignment = [this](const AssignmentSlot& slot, int mode) {
        return plugins_.describeAssignment ? plugins_.describeAssignment(slot, mode) : QString();
    };
    for (int i = 0; i < devices_.Count(); ++i) {
        QCoreApplication::sendPostedEvents();
        if (BuildDevicePages(*devices_.At(i), folders_.skinDir, this, pageArea_.left(),
                             pageArea_.top(), hooks) == 0) {
            lastBuildError_ = "cannot build the device page " +
                              (folders_.skinDir / "QX740R" / "skin_assignment.ini").string();
            return false;
        }
    }
    if (!BuildTrayParts()) {
        lastBuildError_ = "cannot build " + (folders_.skinDir / kNoMousePageFile).string();
        return false;
    }
    GiveTextStyles();
    static constexpr std::array<std::string_view, 4> kTabs = {"Page1", "Page2", "Page3", "Page4"};
    mainSkin_->MakeRadio(kTabs, 0, false);
    mainSkin_->SetVisible(kTabs, false);
    mainSkin_->MakePicture("Device Image", "");
    resize(picture_->size());
    if (plugins_.attached) {
        plugins_.attached(*this);
    }
    return mainSkin_ != nullptr;
}

// Gives the macro page, building it on the first call. It returns null without a main page, and
// after a failed build `macroSkin_` stays null, so the next call tries again.
SkinPage* MainWindow::MacroPage() {
    if (macroSkin_ != nullptr || mainSkin_ == nullptr) {
        return macroSkin_.get();
    }
    SkinEventHandler macroEvents = [this](SkinPage* page, SkinControl* control) {
        if (plugins_.macroPage.events) {
            plugins_.macroPage.events(page, control);
        }
    };
    macroSkin_ = SkinPage::CreateSkinPage(folders_.skinDir, kMacroPageFile, this, nullptr,
                                          macroEvents, pageArea_.left(), pageArea_.top());
    if (macroSkin_ == nullptr) {
        qCWarning(lcApp) << "cannot build"
                         << QString::fromStdString((folders_.skinDir / kMacroPageFile).string());
        return nullptr;
    }
    // A page built this late gets the current font here; language changes from before it existed
    // could not reach it.
    const QString face = CurrentFontName();
    if (!face.isEmpty()) {
        macroSkin_->SetPageFont(face, CurrentCharset(), true);
    }
    return macroSkin_.get();
}

void MainWindow::GiveTextStyles() {
    SkinPage& p = *mainSkin_;
    // Applies one look by control name; a name the skin lacks is skipped. The four colours are for
    // normal, hovered, pressed and disabled, and text is bold unless the last argument says
    // otherwise, as for "Update Tool".
    auto style = [&](std::string_view name, int align, int size, uint32_t normal, uint32_t over,
                     uint32_t down, uint32_t disabled, bool bold = true) {
        if (SkinControl* b = p.FindButton(name)) {
            SkinTextLayout layout;
            layout.alignment = align;
            p.SetTextStyle(*b, layout, size, normal, over, down, disabled,
                           bold ? unsigned{kSkinBold} : 0u);
        }
    };
    style("Language", 0, 10, 0x000000, 0x4B4B4B, 0x000000, 0xC0C0C0);
    for (const char* n : {"Page1", "Page2", "Page3", "Page4", "Profile Select",
                          "Profile Management", "Light Sync"}) {
        style(n, 0, 14, 0xFFFFFF, 0x4B4B4B, 0x000000, 0xC0C0C0);
    }
    for (const char* n :
         {"Ok", "Apply", "Cancel", "Reset", "Import", "Export", "Update Button", "RESET DEFAULT"}) {
        style(n, 0, 10, 0xFFFFFF, 0x4B4B4B, 0x000000, 0xC0C0C0);
    }
    for (const char* n : {"Device Select Popup", "Device Select Popup Caption"}) {
        style(n, 0, 10, 0x000000, 0x4B4B4B, 0x000000, 0x000000);
    }
    style("Web", -1, 14, 0xFFFFFF, 0x4B4B4B, 0x000000, 0xFFFFFF);
    style("Device Caption1", 0, 10, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    style("Device Caption", 1, 10, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    style("Page Caption", -1, 10, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    for (const char* n : {"SW/FW Version", "SW Version", "HW Version"}) {
        style(n, -1, 10, 0x000000, 0x000000, 0x000000, 0x000000);
    }
    style("Not Support Caption", 0, 14, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF);
    style("Update Tool", 0, 7, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, false);
}

void MainWindow::FinishStartUp() {
    if (!constructionComplete_ || QCoreApplication::closingDown()) {
        return;
    }
    ApplyLanguageFont();
    ApplyLanguageTexts();
    tray_.AttachMenu();
    // Set before OnDeviceChange below; until now OnInstanceMessage has ignored requests to show
    // the window.
    deviceEventsEnabled_ = true;
    // Device changes and reports are handled as queued events, never inside the backend's own
    // notification, so that a handler may wait for the device.
    hidConnections_.push_back(connect(services_.hid.get(), &HidController::DeviceChange, this,
                                      &MainWindow::OnDeviceChange, Qt::QueuedConnection));
    hidConnections_.push_back(connect(services_.hid.get(), &HidController::DeviceData, this,
                                      &MainWindow::OnDeviceData, Qt::QueuedConnection));
    hidConnections_.push_back(connect(services_.hid.get(), &HidController::DeviceAccessRefused,
                                      this, &MainWindow::TellAccessRefused, Qt::QueuedConnection));
    // Set when the window was not asked to show on the first arrival and the desktop has no tray
    // host to hold the icon. With a tray host, or without `closeToTray_`, it is false.
    quietMinimisePending_ = !options_.showOnFirstArrival && closeToTray_ != nullptr &&
                            !closeToTray_->TrayHostAvailable();
    // Called by hand for a mouse that was plugged in before the connections existed. They are made
    // first, so a change arriving during the call is queued, not lost.
    OnDeviceChange();
    // A refusal from before the connection sent its signal to no one here, so the state is asked.
    // Queued, so that its message waits for the event loop.
    if (services_.hid->AnyAccessRefused()) {
        QMetaObject::invokeMethod(this, &MainWindow::TellAccessRefused, Qt::QueuedConnection);
    }
    tray_.SetCheckUpdateEnabled(true);
    tray_.SetEventsEnabled(true);
    tick_.setInterval(kTickMs);
    tick_.start();
    if (plugins_.recountUpdates) {
        plugins_.recountUpdates();
    } else {
        SetUpdateCount(0);
    }
    // The files found damaged while starting, told once the start is done.
    QTimer::singleShot(0, this, [this] { TellDamagedFiles(this); });
}

void MainWindow::OnInstanceMessage(const InstanceMessage& message) {
    if (!IsAcceptedInstanceMessage(message)) {
        return;
    }
    if (message.kind == kQuitInstanceMessage) {
        // The last message wins: a plain quit also withdraws an earlier wish to delete the files.
        options_.deleteFilesOnExit = message.code == CodeExitDelete;
        RequestExit();
    } else if (message.kind == kShowInstanceMessage && deviceEventsEnabled_ &&
               constructionComplete_) {
        // The second start's activation token lets the window manager raise us despite its
        // focus-stealing prevention.
        activationToken_ = message.activationToken;
        ShowMainWindow(true, false);
        // A token belongs to one activation and must not be used for a later show.
        activationToken_.clear();
    }
}

void MainWindow::RequestExit() {
    if (exitFlag_) {
        return;
    }
    // A plug-in that answers true takes over the request and gets a callback to renew it. The
    // callback runs the whole method again, so the exit can be put off more than once, and
    // `exitFlag_` stays clear meanwhile.
    if (plugins_.deferExit && plugins_.deferExit([this] { RequestExit(); })) {
        return;
    }
    // Must be set before close(), or closeEvent would put the window away instead.
    exitFlag_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // These steps run whether the window is put away or the program ends. Recording ends first,
    // then the macro edit is committed, and the keyboard hook is off before the window disappears.
    if (plugins_.macroPage.endRecording) {
        plugins_.macroPage.endRecording();
    }
    CommitMacroEdit();
    SetKeyboardHook(false);
    if (!exitFlag_) {
        PutAway();
        event->ignore();
        return;
    }
    for (int i = 0; i < devices_.Count(); ++i) {
        devices_.At(i)->DiscardEdits(true);
    }
    event->accept();
    DestroyWindow();
    // Needed because main turns off quitting with the last window.
    QCoreApplication::quit();
}

void MainWindow::DestroyWindow() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    tick_.stop();
    // The timer and the device signals are cut before pages and drivers go, so that no new tick or
    // report is aimed at freed objects.
    for (const auto& c : hidConnections_) {
        disconnect(c);
    }
    hidConnections_.clear();
    SetProfileSwitching(false, true);
    SetKeyboardHook(false);
    // The plug-ins let go while the pages and devices still exist.
    if (plugins_.detached) {
        plugins_.detached();
    }
    macroSkin_.reset();
    mainSkin_.reset();
    for (int i = 0; i < devices_.Count(); ++i) {
        devices_.At(i)->DestroyPages();
    }
    // An instance stopped at the gate has not set `constructionComplete_` and so deletes nothing
    // here. The drivers delete their own files before Clear removes them, and the folder goes
    // last, once it may be empty.
    if (options_.deleteFilesOnExit && constructionComplete_) {
        DeleteSharedFiles(folders_.configDir);
        for (int i = 0; i < devices_.Count(); ++i) {
            devices_.At(i)->DeleteOwnFiles();
        }
        std::error_code ec;
        std::filesystem::remove(folders_.configDir, ec);  // only when empty
    }
    devices_.Clear();
    messageBox_.reset();
    tray_.Hide();
}

void MainWindow::customEvent(QEvent* event) {
    // The type justifies the cast: each type must be posted with its own content, as
    // PostWindowMessage does.
    if (event->type() == kSelectProfileEvent) {
        OnSelectProfileMessage(
            static_cast<WindowMessageEvent<SelectProfileMessage>*>(event)->Content());
    } else if (event->type() == kButtonActionEvent) {
        OnButtonActionMessage(
            static_cast<WindowMessageEvent<ButtonActionMessage>*>(event)->Content());
    } else if (event->type() == kWindowMovedEventType) {
        if (static_cast<SkinWindowMovedEvent*>(event)->IsGenuine()) {
            for (int i = 0; i < devices_.Count(); ++i) {
                devices_.At(i)->OnWindowMoved();
            }
        }
    }
}

void MainWindow::PostWindowMessage(const SelectProfileMessage& message) {
    // postEvent takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new WindowMessageEvent(kSelectProfileEvent, message));
}

void MainWindow::PostWindowMessage(const ButtonActionMessage& message) {
    QCoreApplication::postEvent(this, new WindowMessageEvent(kButtonActionEvent, message));
}

void MainWindow::PostSelectProfile(int profile, int device) {
    // Counted per device before posting; a select sent straight through PostWindowMessage is not
    // counted.
    ++queuedSelects_[device];
    PostWindowMessage(SelectProfileMessage{profile, device, MessageToken()});
}

void MainWindow::PostButtonAction(const ButtonActionRequest& request) {
    PostWindowMessage(ButtonActionMessage{request, MessageToken()});
}

void MainWindow::ShowPlainMessage(const std::string& text) {
    // The qualifier is needed: unqualified, the member would call itself without end.
    zk::ShowPlainMessage(text);
}

int MainWindow::ShowMessageBox(const std::string& skinFile, const QString& message,
                               const QString& title, const QString& detail) {
    ClearHover();
    // The override, when set, answers instead of the box; it is not given the title and the
    // detail.
    if (messageBoxOverride) {
        return messageBoxOverride(skinFile, message);
    }
    return zk::ShowMessageBox(this, skinFile, message, title, detail);
}

// Takes the highlight off the pages that exist. A box or a write can begin while the pointer is
// over a control, which could otherwise stay lit.
void MainWindow::ClearHover() {
    if (mainSkin_ != nullptr) {
        mainSkin_->MouseLeave();
    }
    if (macroSkin_ != nullptr) {
        macroSkin_->MouseLeave();
    }
    for (int i = 0; i < devices_.Count(); ++i) {
        if (DevicePageSet* pages = devices_.At(i)->Pages()) {
            pages->ClearHover();
        }
    }
}

void MainWindow::OnMainClick(const std::string& name) {
    clicks_.Dispatch(name);
}

void MainWindow::BuildClickTable() {
    // "Help", "Web" and "Page Pos" do nothing; a page tab that is not used carries a name no
    // entry matches.
    clicks_.On("Min", [this] { showMinimized(); });
    // "Exit" and "Cancel" close with `exitFlag_` clear, so they put the window away; the program
    // itself ends through RequestExit.
    clicks_.On("Exit", [this] { close(); });
    clicks_.On("Cancel", [this] { close(); });
    clicks_.On("Ok", [this] {
        actions_.Apply();
        close();
    });
    clicks_.On("Apply", [this] { actions_.Apply(); });
    clicks_.On("Language", [this] { PopupLanguageMenu(); });
    clicks_.On("Prev Device Page", [this] { SelectPrevDevice(); });
    clicks_.On("Next Device Page", [this] { SelectNextDevice(); });
    clicks_.On("Profile Select", [this] { PopupProfileMenu(); });
    clicks_.On("Profile Management", [this] { OpenProfileManager(); });
    clicks_.On("Update Tool", [this] { OpenUpdateWindow(false); });
    clicks_.On("Update Button", [this] { OpenUpdateWindow(true); });
    clicks_.On("Device Select Popup", [this] { PopupDeviceMenu(); });
    clicks_.On("RESET DEFAULT", [this] { actions_.ResetDefault(); });
    clicks_.On("Reset", [this] { actions_.DiscardEdits(); });
    clicks_.On("Import", [this] { actions_.ImportProfile(); });
    clicks_.On("Export", [this] { actions_.ExportProfile(); });
    clicks_.On("Light Sync", [this] { OpenLightSync(); });
    for (int k = 0; k < 4; ++k) {
        // Names count from 1, pages from 0: "Page1" calls SwitchPage(0) and "Page4" SwitchPage(3).
        clicks_.On("Page" + std::to_string(k + 1), [this, k] { SwitchPage(k); });
    }
}

}  // namespace zk
