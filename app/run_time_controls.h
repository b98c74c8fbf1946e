// The native controls the windows create at run time for their skin pages (menus, lists, edits,
// timers): one factory per family, each family at most 256 live controls, every control hidden
// until it is laid over its skin control (PlaceOverSkin) and its events routed to the callbacks
// given with it. A request beyond a family's limit creates nothing and answers null; the window
// being built then fails its build.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

#include "skin/skin_overlay.h"

class QKeyEvent;
class QListWidget;
class QMenu;
class QTimer;
class QWidget;

namespace zk {

enum class ControlFamily {
    PopupMenu,
    ListBox,
    Edit,
    CentredEdit,
    DigitEdit,
    Timer,
};
inline constexpr int kControlFamilyCount = 6;
inline constexpr int kMaxControlsPerFamily = 256;

class RunTimeControls {
  public:
    // The edit's text changed.
    using ChangeCallback = std::function<void(QLineEdit*)>;
    // A key pressed in the edit; true takes the key away from it.
    using KeyCallback = std::function<bool(QLineEdit*, QKeyEvent*)>;

    // `defaultOwner`: the window that owns the controls no other owner is given for.
    explicit RunTimeControls(QWidget* defaultOwner);
    RunTimeControls(const RunTimeControls&) = delete;
    RunTimeControls& operator=(const RunTimeControls&) = delete;

    QMenu* CreatePopupMenu(QWidget* owner = nullptr);
    // Borderless, in the owner window's font, hand cursor, skinned scroll bars; `onClick` runs
    // when an item is clicked.
    QListWidget* CreateListBox(QWidget* owner = nullptr,
                               std::function<void(QListWidget*)> onClick = {});
    // Borderless edits; maxLength 0 means no limit.
    QLineEdit* CreateEdit(QWidget* owner, bool readOnly, int maxLength,
                          ChangeCallback onChange = {}, KeyCallback onKey = {});
    QLineEdit* CreateCentredEdit(QWidget* owner, bool readOnly, int maxLength,
                                 ChangeCallback onChange = {}, KeyCallback onKey = {});
    QLineEdit* CreateDigitEdit(QWidget* owner, bool readOnly, int maxLength,
                               ChangeCallback onChange = {}, KeyCallback onKey = {});
    QTimer* CreateTimer(int intervalMs, bool enabled, std::function<void()> callback,
                        QWidget* owner = nullptr);

    // Live controls of a family (destroyed ones free their place).
    int Count(ControlFamily family);

  private:
    bool Reserve(ControlFamily family);
    void Register(ControlFamily family, QObject* control);
    QLineEdit* SetUpEdit(QLineEdit* edit, ControlFamily family, bool readOnly, int maxLength,
                         ChangeCallback onChange, KeyCallback onKey);
    QWidget* OwnerOr(QWidget* owner) const {
        return owner != nullptr ? owner : defaultOwner_.data();
    }

    QPointer<QWidget> defaultOwner_;
    std::array<std::vector<QPointer<QObject>>, kControlFamilyCount> registry_;
};

}  // namespace zk
