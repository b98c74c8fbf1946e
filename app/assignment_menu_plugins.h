// The macro window and the button-assignment menu plugged into the main window: the menu under the
// device page's buttons, the captions of fire-button, shortcut, keyboard-repeat and macro
// assignments, the macro page (the main window's last page), the key names of the current keyboard
// layout, and the macro store's problems told in the message box.
#pragma once

#include <QPointer>
#include <memory>

#include "app/main_window_plugins.h"

namespace zk {

class AssignmentMenuPopup;
class KeyNameSource;
class MacroDialog;

class MacroWindowPlugin {
  public:
    MacroWindowPlugin();
    ~MacroWindowPlugin();
    MacroWindowPlugin(const MacroWindowPlugin&) = delete;
    MacroWindowPlugin& operator=(const MacroWindowPlugin&) = delete;

    // Fills the hooks of `plugins` that belong to the macro window and the assignment menu (an
    // `attached` hook already there still runs).
    void Install(MainWindowPlugins& plugins);

    MacroDialog* Dialog() const;
    AssignmentMenuPopup* Popup() const { return popup_.get(); }

  private:
    void Attach(MainWindow& window);

    MainWindow* window_ = nullptr;
    QPointer<MacroDialog> dialog_;  // a child of the main window
    std::unique_ptr<AssignmentMenuPopup> popup_;
    std::unique_ptr<KeyNameSource> keyNames_;
};

}  // namespace zk
