// The tray icon and its menu: the five profiles of the mouse (the active one checked; shown only
// while a mouse is there), "Config" (the default item, also a double-click on the icon), "Start
// at login" (a check item), the hidden "Check Update" with the separator before it, and "Exit".
// The icon shows the plugged or unplugged picture. "Config" stays enabled without a mouse: the
// window then says why there is nothing to configure.
//
// QSystemTrayIcon serves whatever tray the desktop has (StatusNotifierItem or XEmbed). Without
// any tray host nothing is shown and the program stays usable: the main window still opens on
// the first arrival, and starting the program again brings it forward.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <filesystem>
#include <memory>
#include <vector>

namespace zk {

class Tray : public QObject {
    Q_OBJECT
  public:
    explicit Tray(QObject* parent = nullptr);
    ~Tray() override;

    // Loads "Icon.ico" and "IconUnplug.ico" from the first folder of `folders` that holds them.
    // Returns whether the normal icon was found (without it the icon never changes).
    bool LoadIcons(const std::vector<std::filesystem::path>& folders);
    const QIcon& NormalIcon() const { return normal_; }
    bool HasNormalIcon() const { return !normal_.isNull(); }

    // Shows the icon with its hint; the menu is attached later (AttachMenu).
    void Show(const QString& hint);
    void AttachMenu();
    void Hide();
    // Mode 1: plugged icon; mode 0: unplugged icon.
    void SetPlugged(bool plugged);
    bool IsPlugged() const { return plugged_; }
    // Events of the icon (clicks) are taken only while enabled.
    void SetEventsEnabled(bool on) { eventsEnabled_ = on; }
    bool EventsEnabled() const { return eventsEnabled_; }

    void SetTexts(const QString& config, const QString& checkUpdate, const QString& exit,
                  const QString& startAtLogin);
    // The profile items: one per name, `active` checked; no names hide them.
    void SetProfiles(const std::vector<QString>& names, int active);
    void SetStartAtLogin(bool on) { startAtLogin_->setChecked(on); }
    void SetToolTip(const QString& text);
    // A notice at the icon (where the desktop shows such notices).
    void ShowNotice(const QString& title, const QString& text);
    QAction* StartAtLoginAction() { return startAtLogin_; }
    const std::vector<QAction*>& ProfileActions() const { return profiles_; }
    void SetCheckUpdateEnabled(bool on) { checkUpdate_->setEnabled(on); }

    QMenu* Menu() { return &menu_; }
    QAction* ConfigAction() { return config_; }
    QAction* ExitAction() { return exit_; }
    QAction* CheckUpdateAction() { return checkUpdate_; }
    QSystemTrayIcon* Icon() { return icon_.get(); }
    // The icon the tray shows now (the normal one when no unplugged icon exists).
    QIcon CurrentIcon() const;

  Q_SIGNALS:
    void ConfigRequested();
    void ExitRequested();
    void ProfileChosen(int profile);
    void StartAtLoginToggled(bool on);
    // The menu is about to open (its items can be brought up to date).
    void MenuAboutToShow();
    void CheckUpdateRequested();

  private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> icon_;
    QMenu menu_;
    QAction* config_ = nullptr;
    QAction* updateSeparator_ = nullptr;
    QAction* checkUpdate_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* startAtLogin_ = nullptr;
    QAction* profileSeparator_ = nullptr;
    std::vector<QAction*> profiles_;
    QActionGroup profileGroup_{this};
    QIcon normal_;
    QIcon unplugged_;
    bool plugged_ = false;
    bool eventsEnabled_ = false;
};

}  // namespace zk
