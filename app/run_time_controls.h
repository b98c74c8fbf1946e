// The native controls the windows create at run time for their skin pages (menus, lists, edits,
// timers): one factory per family, each family at most 256 live controls, every control hidden
// until it is laid over its skin control (PlaceOverSkin) and its events routed to the callbacks
// given with it. A request beyond a family's limit creates nothing and answers null; the window
// being built then fails its build.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "skin/skin_overlay.h"

class QColor;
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
    ColourPicker,
};
inline constexpr int kControlFamilyCount = 7;
inline constexpr int kMaxControlsPerFamily = 256;

class ColourBar;
class ColourPanel;
struct ColorRequest;

// A colour panel, its bar and the red, green and blue fields (digits only, 0..255: a larger value
// shows as 255 before its callback runs), hidden until placed.
struct ColourPicker {
    ColourPanel* panel = nullptr;
    ColourBar* bar = nullptr;
    std::array<DigitEdit*, 3> components{};  // red, green, blue
};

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

    // `onPick`: a colour picked in the panel or its bar; `onComponent`: a component field edited
    // (0 red, 1 green, 2 blue) with its value.
    std::optional<ColourPicker> CreateColourPicker(
        QWidget* owner, std::function<void(const QColor&)> onPick,
        std::function<void(int component, int value)> onComponent);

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

// The colour dialog the choice opens (the editor window's): 1 when the user confirmed, the
// request then holding the result.
using ColourDialog = std::function<int(const std::string& skinFile, ColorRequest& request,
                                       const std::filesystem::path& customColorFile)>;

// A device page's colour choice: the dialog on "skin_color_choice.ini" with the custom colours of
// `customColorFile`, starting on the custom tab with `colour` (0x00BBGGRR), `value` carried for
// the page and, when `extra` is given, the spectrum swatch offered and chosen as `*extra` says.
// True only when the user confirmed a change of the colour or of the extra byte, which are then
// taken back.
bool ChooseColour(const ColourDialog& dialog, const std::filesystem::path& customColorFile,
                  uint32_t& colour, uint32_t value, uint8_t* extra);

}  // namespace zk
