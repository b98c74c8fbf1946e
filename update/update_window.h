// The update window: lists the updates that are available (firmware for the connected devices,
// a mouse waiting in its loader, the program itself) on the list page "skin_update_hint.ini",
// runs them with progress on the page "skin_update_exe.ini", and offers a firmware update from a
// chosen file ("Borwse"). Flashing goes through the firmware update driver; the window only shows.
//
// The window keeps, per device, whether it is offered an update and whether the user left its
// item unchecked; RecountUpdates decides the offers and hands the count to the host (the main
// window's "Update Tool" and "Update Button"). While a flash runs the window cannot be closed.
//
// The program asked to end while the window runs updates (tray "Exit", a second start's
// "Destroy", the session ending): a flash cannot be stopped halfway without leaving the mouse in
// its loader, so the run finishes its flash, starts nothing new (no further flash, download or
// installer), and the window then reports RunEnded; the host ends the program after that.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "update/firmware_update_driver.h"
#include "update/progress_target.h"

class QLineEdit;

namespace zk {

class OnlineUpdate;
class SkinPicture;
class DeviceDriver;
class SkinPage;
class SkinControl;

// What the window needs from the program's main window.
class UpdateWindowHost {
  public:
    virtual ~UpdateWindowHost() = default;
    // The device objects, in device-table order.
    virtual std::vector<DeviceDriver*> UpdateDevices() = 0;
    // The device shown in the main window (the one "Borwse" and the internal start flash).
    virtual DeviceDriver* CurrentUpdateDevice() = 0;
    // The number of available updates, for "Update Tool" and "Update Button".
    virtual void SetUpdateCount(int count) = 0;
    // The window the update window is placed over (may be null).
    virtual QWidget* UpdateWindowAnchor() = 0;
};

class UpdateWindow : public QDialog, private ProgressTarget {
    Q_OBJECT
  public:
    UpdateWindow(std::filesystem::path skinDir, UpdateWindowHost& host,
                 FirmwareUpdateDriver& driver, OnlineUpdate* online = nullptr,
                 QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // Recounts the offers and hands the count to the host; false (nothing done) while a download
    // or a run is in progress.
    bool RecountUpdates();
    int UpdateCount() const { return count_; }
    bool IsOffered(const DeviceDriver& device) const;

    // Builds and shows the window modally; internalStart flashes the current device's built-in
    // firmware at once. Returns the dialog's result (rejected when a page file is missing).
    int ShowUpdateWindow(bool internalStart);

    // The item captions, one per line, for the "Update Tool" hint.
    QString UpdateListCaption() const;

    // What the pages show (tests and accessibility read them).
    SkinPage* ListPage() const { return listPage_.get(); }
    SkinPage* ProgressPage() const { return progressPage_.get(); }
    bool ProgressPageShown() const { return progressShown_; }
    bool LocalMode() const { return localMode_; }
    QLineEdit* PathEdit() const { return pathEdit_; }
    // The caption of item "DeviceSel<n>" (1-based); empty when unused.
    QString ItemCaption(int n) const;

    // The file and folder choosers (tests replace them).
    void SetFilePicker(std::function<std::optional<std::string>(const DeviceDriver&)> picker);
    void SetFolderPicker(std::function<QString()> picker) { pickFolder_ = std::move(picker); }
    // Starts a verified installer: 1 ran, 0 closing down, -1 not started. `stop` tells a starter
    // that waits for the installer to end that the program is asked to end.
    void SetInstallerStarter(
        std::function<int(const std::string&, const std::function<bool()>& stop)> starter) {
        installerStarter_ = std::move(starter);
    }
    // The clock of the pause before the installer starts (tests pass a fake one).
    void SetClock(Clock& clock) { clock_ = &clock; }

    // Updates run (a flash, a download, the installer start): an exit must wait for RunEnded.
    bool Busy() const { return runDepth_ > 0 || driver_.Running(); }
    // The program is asked to end while Busy: the flash in progress finishes, nothing new starts,
    // a download stops, and RunEnded follows once the run has returned.
    void EndRunForExit();

    // Runs the selected items: downloads, firmware updates, the installer.
    bool ProcessUpdates(const QString& folder, bool downloadOnly);

    // Closes the window unless a flash runs (closing under it would leave the mouse in its
    // loader).
    void reject() override;

  Q_SIGNALS:
    void StateShown(int textId);
    // The outermost run (ProcessUpdates, a flash from "Borwse" or the internal start) returned.
    void RunEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Offer {
        bool offered = false;
        bool deselected = true;
    };
    static constexpr int kItems = 10;
    static constexpr int kApplicationItem = 0;

    void OnClick(SkinPage* page, SkinControl* button);
    void ShowPage(bool progress, bool downloadOnly);
    void FillList();
    void RefreshButtons();
    bool AnySelected(bool downloadableOnly) const;
    bool ApplicationOffered() const;
    void RunLocal(bool builtIn);
    QString DeviceCaption(const DeviceDriver& device) const;
    bool NeedsFirmware(const DeviceDriver& device) const;
    int Flash(DeviceDriver* device, bool showVersion, bool builtIn);
    bool Download(const QString& folder);
    void BeginRun() { ++runDepth_; }
    void EndRun();

    // ProgressTarget: the progress page's bar and state line.
    void ShowProgress(int minimum, int maximum, int position) override;
    void ShowState(int textId) override;

    std::filesystem::path skinDir_;
    UpdateWindowHost& host_;
    FirmwareUpdateDriver& driver_;
    QPointer<OnlineUpdate> online_;
    SkinPicture* listPicture_ = nullptr;
    SkinPicture* progressPicture_ = nullptr;
    QLineEdit* pathEdit_ = nullptr;
    std::unique_ptr<SkinPage> listPage_;
    std::unique_ptr<SkinPage> progressPage_;
    std::array<int, kItems> items_{};  // -1 unused, 0 the application, k > 0 device k - 1
    std::map<const DeviceDriver*, Offer> offers_;
    bool applicationDeselected_ = true;
    int count_ = 0;
    int shownPercent_ = -1;
    bool progressShown_ = false;
    bool localMode_ = false;
    bool internalStart_ = false;
    bool running_ = false;
    QTimer internalStartTimer_;
    std::function<std::optional<std::string>(const DeviceDriver&)> pickFile_;
    std::function<QString()> pickFolder_;
    std::function<int(const std::string&, const std::function<bool()>&)> installerStarter_;
    QString installerPath_;
    Clock* clock_ = &SystemClock();
    int runDepth_ = 0;
    bool exitRequested_ = false;
};

// The folder picker: a native folder dialog over `parent`, starting at `initial`. Empty when
// cancelled.
QString PickFolder(QWidget* parent, const QString& initial);

}  // namespace zk
