// The tray icon and its menu: "Config" (the default item, also a double-click on the icon),
// a separator, the hidden "Check Update" with the separator before it, and "Exit". The icon shows
// the plugged or unplugged picture; "Config" is enabled only while a device is there.
//
// QSystemTrayIcon serves whatever tray the desktop has (StatusNotifierItem or XEmbed). Without
// any tray host nothing is shown and the program stays usable: the main window still opens on
// the first arrival, and starting the program again brings it forward.
#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <filesystem>
#include <memory>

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
    // Mode 1: plugged icon, "Config" enabled; mode 0: unplugged icon, "Config" disabled.
    void SetPlugged(bool plugged);
    bool IsPlugged() const { return plugged_; }
    // Events of the icon (clicks) are taken only while enabled.
    void SetEventsEnabled(bool on) { eventsEnabled_ = on; }
    bool EventsEnabled() const { return eventsEnabled_; }

    void SetTexts(const QString& config, const QString& checkUpdate, const QString& exit);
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
    void CheckUpdateRequested();

  private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> icon_;
    QMenu menu_;
    QAction* config_ = nullptr;
    QAction* updateSeparator_ = nullptr;
    QAction* checkUpdate_ = nullptr;
    QAction* exit_ = nullptr;
    QIcon normal_;
    QIcon unplugged_;
    bool plugged_ = false;
    bool eventsEnabled_ = false;
};

}  // namespace zk
