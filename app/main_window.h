// The main window: a borderless window whose surface is the skin page "skin_main.ini". It keeps
// the device table and the current device, reacts to device changes and input reports, switches
// devices and pages, shows the header (device name, versions), reacts to every named control,
// owns the tray icon, runs the tick timer and offers busy mode for device writes.
//
// The behaviour is split by responsibility: start-up and the build here; which device is shown
// and what arrivals and removals change in DeviceChanges (app/device_changes.h), its window side
// and input routing in main_window_devices.cpp, header and page tabs in main_window_header.cpp, the
// controls' actions in main_window_actions.cpp, menus in main_window_menus.cpp and the language
// in main_window_language.cpp, the window without a usable mouse and the tray menu in
// main_window_no_mouse.cpp.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/busy_mode.h"
#include "app/close_to_tray.h"
#include "app/command_line.h"
#include "app/device_changes.h"
#include "app/device_table.h"
#include "app/keyboard_hook.h"
#include "app/language_application.h"
#include "app/main_actions.h"
#include "app/main_window_plugins.h"
#include "app/message_box.h"
#include "app/no_mouse_page.h"
#include "app/profile_menu.h"
#include "app/profile_switching.h"
#include "app/qt_translations.h"
#include "app/tray.h"
#include "app/tray_menu.h"
#include "app/window_messages.h"
#include "device/device_host.h"
#include "device/game_profile_set.h"
#include "device/light_sync_data.h"
#include "qorlib/language_choice.h"
#include "skin/click_table.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {

class MainWindow : public QWidget,
                   public DeviceHost,
                   private DeviceChanges::Window,
                   private MainActions::Window {
    Q_OBJECT
  public:
    // The caption that marks a started instance.
    static constexpr const char* kReadyCaption = "HK-QX74R-VB58LNW Gaming Device Semaphore";
    static constexpr int kTickMs = 10000;
    static constexpr int kDeferredTickMs = 1000;

    MainWindow(AppServices services, StartOptions options, AppFolders folders,
               MainWindowPlugins plugins = {});
    ~MainWindow() override;

    enum class StartResult {
        kRunning,        // this instance runs
        kOtherInstance,  // another instance was told what to do; this one ends (exit 0)
        kFailed,         // a plain message was shown; this one ends (exit 1)
    };
    // The start-up gate and the build of the window (the main window's construction).
    StartResult Start();
    // Applies the language, enables device events, runs the first device scan, starts the tick.
    void FinishStartUp();

    // Devices and pages.
    int DeviceCount() const { return devices_.Count(); }
    DeviceDriver* Device(int index) const { return devices_.At(index); }
    int CurrentDevice() const { return changes_.Current(); }
    bool SelectDevice(int index, bool force);
    void SelectNextDevice();
    void SelectPrevDevice();
    // -1: the device's requested page, else its current page.
    void SwitchPage(int page);
    void RefreshHeader() override;
    void RefreshProfileMenu() override;
    void ShowMainWindow(bool show, bool force);
    // -1 decide from the devices, 0 unplugged, 1 plugged.
    void SetTrayState(int mode) override;
    void SendTickToDevices(int index) override;
    void SetUpdateCount(int n);
    int UpdateCount() const { return updateCount_; }

    // Busy mode (SetBusy(false) enters, SetBusy(true) leaves; nests).
    BusyMode& Busy() { return busy_; }
    // Automatic profile switching: with `remember` the wanted state becomes `on`; it runs when
    // wanted and `on`.
    void SetProfileSwitching(bool on, bool remember);
    bool ProfileSwitchingWanted() const;
    bool ProfileSwitchingActive() const;
    // The profiles' program paths may have changed: the switching learns them.
    void ProgramsChanged() override;
    // How programs are noticed for switching (their windows, or the process list).
    WatchMode ProgramWatchMode() const;
    void SetKeyboardHook(bool on);
    // The keyboard hook for the macro recorder and the key dialogs.
    KeyboardHook& Keyboard() { return *keyboard_; }

    // The window messages, queued with their guard (the token of this window).
    quintptr MessageToken() const { return reinterpret_cast<quintptr>(this); }
    void PostSelectProfile(int profile, int device);
    void PostWindowMessage(const SelectProfileMessage& message);
    void PostWindowMessage(const ButtonActionMessage& message);

    // Language.
    void ChangeLanguage(int number);
    void ApplyLanguageFont();
    void ApplyLanguageTexts();
    const LanguageFonts& Fonts() const { return language_.Fonts(); }
    QString CurrentFontName() const;
    int CurrentCharset() const;

    // The game profile manager's side on the current device: the five names and paths with the
    // shown profile selected; a set written back (the profile menu refreshed, its profile
    // selected); a profile file imported into or exported from a profile (false once the user
    // has been told why not).
    GameProfileSet GameProfiles();
    void ApplyGameProfiles(const GameProfileSet& set);
    bool ImportProfileFile(int profile, const std::filesystem::path& source) {
        return actions_.ImportProfileFile(profile, source);
    }
    bool ExportProfileFile(int profile, const std::filesystem::path& target) {
        return actions_.ExportProfileFile(profile, target);
    }
    // "Profile (*.QX740R)": the current device's profile files for the file dialogs.
    QString ProfileFileFilter() const { return actions_.ProfileFileFilter(); }
    // The light-sync record the editor confirmed: the saved copy is replaced and written.
    void StoreLightSync(const LightSyncData& data);
    // A device page's colour choice in the colour dialog, with the custom colours of ConfigDir;
    // true when the user confirmed a change of the colour or the extra byte.
    bool ChooseColour(uint32_t& colour, uint32_t value, uint8_t* extra);

    // Exit from the tray ("Exit"): the program ends.
    void RequestExit();
    // The program is ending (the exit went ahead).
    bool Exiting() const { return exitFlag_; }
    // The clicks of the main page (by control name, through the click table); the tests use it
    // as the page does.
    void OnMainClick(const std::string& name);
    // A question or notice in the skinned message box: 1 OK, 2 otherwise.
    int ShowMessageBox(const std::string& skinFile, const QString& message, const QString& title,
                       const QString& detail) override;

    // What the window holds.
    SkinPage* MainSkin() const { return mainSkin_.get(); }
    // The macro page once it has been shown (it is built when first shown).
    SkinPage* MacroPageSkin() const { return macroSkin_.get(); }
    Tray& TrayIcon() { return tray_; }
    // The page shown in the page area while no mouse can be used.
    NoMousePage* NoMouse() const { return noMouse_.get(); }
    TrayMenu* TrayMenuItems() const { return trayMenu_.get(); }
    QMenu& LanguageMenu() { return languageMenu_; }
    QMenu& ProfileSelectMenu() { return profileMenu_.Menu(); }
    QMenu& DeviceMenu() { return deviceMenu_; }
    QTimer& TickTimer() { return tick_; }
    const AppFolders& Folders() const { return folders_; }
    const StartOptions& Options() const { return options_; }
    const LightSyncData& LightSync() const { return lightSync_; }
    AppServices& Services() { return services_; }
    MainWindowPlugins& Plugins() { return plugins_; }
    bool DeviceEventsEnabled() const { return deviceEventsEnabled_; }
    bool ConstructionComplete() const { return constructionComplete_; }
    QRect PageArea() const { return pageArea_; }
    // Answer the file dialogs and the message box in place of the user (tests): the chosen
    // path (empty: cancelled), and 1 (OK) or 2.
    std::function<QString(bool save, const QString& suggested, const QString& filter)>
        fileDialogOverride;
    std::function<int(const std::string& skinFile, const QString& message)> messageBoxOverride;

    // DeviceHost
    bool FirmwareUpdateRunning() const override;
    bool IsBeingUpdated(const DeviceDriver& device) const override;
    bool IsHeldByLoader(const DeviceDriver& device) const override;
    void PostButtonAction(const ButtonActionRequest& request) override;
    void ShowPlainMessage(const std::string& text) override;
    void ProfileSaveFailed(const std::string& path) override { actions_.ProfileSaveFailed(path); }

  Q_SIGNALS:
    // The header was refreshed (the log and the tests follow it).
    void HeaderRefreshed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

  private:
    bool RunGate();
    bool CreateDevices();
    bool Build();
    // The macro page, built when first asked for; nothing when it cannot be built.
    SkinPage* MacroPage();
    void GiveTextStyles();
    void BuildLanguageMenu();
    // The handlers of the main page's command controls and page tabs, by control name.
    void BuildClickTable();
    void DestroyWindow();
    void OnInstanceMessage(const InstanceMessage& message);
    void ClearHover();

    // Without a usable mouse, and the tray (main_window_no_mouse.cpp).
    bool BuildTrayParts();
    NoMouseState NoMouseStateNow() const;
    // Shows the window with the no-mouse page (minimised: a quiet start without a tray host).
    void ShowNoMouse(bool minimised);
    void HideNoMouse();
    bool NoMouseShown() const;
    // The main page's controls that act on a mouse.
    void SetMouseControlsEnabled(bool on);
    // Closing without exit: to the tray, or minimised without a tray host.
    void PutAway();
    // Shows the window in front, painted, and asks the desktop to give it the focus.
    void BringForward();

    // Devices (main_window_devices.cpp): the HID controller's events, and what device changes
    // and selections ask of the window.
    void OnDeviceChange();
    void ShowSelectedDevice(int index, bool changed) override;
    void ShowForArrival() override;
    bool IsShown() const override { return isVisible(); }
    void NoDeviceLeft() override;
    void SetProfileSwitchingWanted(bool on) override { SetProfileSwitching(on, true); }
    void PollLoaderDevice() override;
    void DevicesChanged() override;
    void OnDeviceData(HidDevice* device, quint8 reportId, const QByteArray& data);
    // The system refused this user the mouse or its loader: the udev rule message, once.
    void TellAccessRefused();
    void OnTick();
    void OnSelectProfileMessage(const SelectProfileMessage& message);
    void OnButtonActionMessage(const ButtonActionMessage& message);

    // Header and tabs (main_window_header.cpp).
    void RebuildPageTabs();
    QString PageCaptionText(int page) const;
    void RefreshUpdateControls();
    QString VersionLabel() const;

    // Actions (main_window_actions.cpp; those on the profiles in MainActions).
    // "Update Tool" (any update, or a chosen file while the mouse is plugged) and "Update
    // Button" (the firmware offered for the device).
    void OpenUpdateWindow(bool firmwareOnly);
    void OpenLightSync();
    void OpenProfileManager();
    void CommitMacroEdit();
    // The macro being edited and every device page's open edits go into the profiles (before
    // a write, and before "Ok" closes the window).
    void CommitOpenEdits() override;
    QString AskFileName(bool save, const QString& suggested, const QString& filter) override;
    void WaitForButtonRelease();

    // Menus (main_window_menus.cpp).
    void PopupLanguageMenu();
    void PopupProfileMenu();
    void PopupDeviceMenu();

    AppServices services_;
    StartOptions options_;
    AppFolders folders_;
    MainWindowPlugins plugins_;
    DeviceTable devices_;
    std::unique_ptr<SkinPage> mainSkin_;
    std::unique_ptr<SkinPage> macroSkin_;
    SkinPicture* picture_ = nullptr;
    QRect pageArea_;
    Tray tray_;
    QMenu languageMenu_;
    ProfileMenu profileMenu_;
    QMenu deviceMenu_;
    QTimer tick_;
    BusyMode busy_;
    DeviceChanges changes_{devices_, busy_, *this};
    MainActions actions_{devices_, changes_, busy_, folders_.configDir, *this};
    LanguageApplication language_;
    LightSyncData lightSync_;
    bool exitFlag_ = false;  // closing ends the program (else it hides the window to the tray)
    bool constructionComplete_ = false;
    bool deviceEventsEnabled_ = false;
    bool showGuard_ = false;
    std::string activationToken_;  // of the second start that asked to show us, while it does
    bool destroyed_ = false;
    bool accessRefusalTold_ = false;  // the udev rule message is shown once per start
    int updateCount_ = 0;
    std::string lastBuildError_;
    std::vector<QMetaObject::Connection> hidConnections_;
    std::unique_ptr<KeyboardHook> keyboard_;
    std::unique_ptr<ProfileSwitching> switching_;
    // Profile selections posted and not handled yet, per device: only the newest is written.
    std::map<int, int> queuedSelects_;
    // Per device, the profile of the newest selection that arrived during a device write
    // (written after it).
    std::map<int, int> deferredSelects_;
    std::unique_ptr<MessageBox> messageBox_;
    ClickTable clicks_;
    QtTranslations qtTexts_;
    std::unique_ptr<NoMousePage> noMouse_;
    std::unique_ptr<CloseToTray> closeToTray_;
    std::unique_ptr<TrayMenu> trayMenu_;
    bool firstScan_ = true;
    // A quiet start ("Hide") shows the window minimised once when no tray can show the icon.
    bool quietMinimisePending_ = false;
};

}  // namespace zk
