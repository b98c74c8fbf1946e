// The editor window plugged into the main window: "Profile Management" opens the game profile
// manager, "Light Sync" the light-sync editor, the assignment menu's "Launch Program" and "Assign
// a string" items the text editors, and device pages choose colours in the colour dialog. The
// plug-in is the editor window's host: it centres the editors over the main window, pauses
// automatic switching while the profile manager and the light-sync editor run, and reaches the
// current device, its profiles and the light-sync devices through the main window.
#pragma once

#include <QPointer>
#include <memory>

#include "app/main_window_plugins.h"
#include "editors/editor_host.h"

namespace zk {

class EditorWindow;
class WindowWatcher;

class EditorWindowPlugin : public EditorHost {
  public:
    EditorWindowPlugin();
    ~EditorWindowPlugin() override;
    EditorWindowPlugin(const EditorWindowPlugin&) = delete;
    EditorWindowPlugin& operator=(const EditorWindowPlugin&) = delete;

    // Fills the hooks of `plugins` that belong to the editor window (an `attached` hook already
    // there still runs).
    void Install(MainWindowPlugins& plugins);

    EditorWindow* Editor() const;

    // EditorHost
    QWidget* CentreWidget() override;
    void PauseProfileSwitching(bool pause) override;
    void PreviewColor(const ColorRequest& request) override;
    GameProfileSet ReadGameProfiles() override;
    void ApplyGameProfiles(const GameProfileSet& set) override;
    bool TransferProfile(bool import, int profile, const std::filesystem::path& file) override;
    QString ProfileFileFilter() override;
    std::vector<TopLevelWindow> ProgramsWithWindows() override;
    WatchMode ProgramWatchMode() override;
    void SendLightSync(const LightSyncData* record, int final, int detail, int type) override;
    int LightSyncDeviceTypes() override;
    void ShowMessage(const QString& text) override;

  private:
    void Attach(MainWindow& window);
    bool EditButtonText(int item, int button, AssignmentSlot* slot);
    void OpenLightSync();

    MainWindow* window_ = nullptr;
    QPointer<EditorWindow> editor_;  // a child of the main window
    // Lists the programs with windows while switching watches the process list.
    std::unique_ptr<WindowWatcher> windowList_;
    int pauses_ = 0;
};

}  // namespace zk
