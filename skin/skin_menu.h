// Skinned popup menus: every popup of the program opens through SkinPopupMenu, which paints the
// menu and its submenus (down to 20 levels; deeper ones keep the system look) in one colour
// scheme, calls the popup-notify callback before and after, lets the item-font callback choose
// each item's font, and applies the minimum width of the next popup's first level.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;

namespace zk {

inline constexpr int kMaxSkinnedMenuLevels = 20;

// Colours are Windows colour values 0x00BBGGRR; opacities are kept as 0..256.
struct PopupMenuScheme {
    uint32_t frame = 0x808080;
    uint32_t background = 0xBABABA;
    uint32_t text = 0x000000;
    uint32_t highlightFill = 0xFFFFFF;
    uint32_t highlightFrame = 0xFFFFFF;
    uint32_t highlightText = 0x000000;
    uint32_t defaultText = 0x000000;
    uint32_t disabledText = 0xC0C0C0;
    int highlightOpacity = 256;
    int backgroundOpacity = 256;
    QImage backgroundPicture;
    QImage highlightPicture;
    QImage checkPicture;
};

// Stores the scheme (opacities in percent, limited to 0..100) and loads the pictures (any may
// be absent or empty paths). Returns true; the menus are skinned from then on.
bool InstallSkinPopupMenus(uint32_t frame, uint32_t background, uint32_t text,
                           const QString& backgroundPicture, int backgroundOpacity,
                           const QString& highlightPicture, const QString& checkPicture,
                           int highlightOpacity, uint32_t disabled, uint32_t defaultItem,
                           uint32_t highlightedText, uint32_t highlightFrame,
                           uint32_t highlightFill);
bool PopupMenusInstalled();
const PopupMenuScheme& CurrentPopupMenuScheme();

// Called with true before and false after every popup.
void SetPopupNotify(std::function<void(bool)> notify);
// Called for every measured or drawn item after its font was set to the menu font.
void SetMenuItemFont(std::function<void(QFont& font, const QAction* item)> callback);
// The next popup's first level is at least width - check-mark width - 2 x frame + 1 wide.
void SetMenuMinWidth(int width);

// Opens the menu at a screen point and returns the chosen action (null when none). Without an
// installed scheme the menu opens in the system look. Callbacks and limits apply either way.
QAction* SkinPopupMenu(QMenu* menu, const QPoint& screenPos);

// Sizes of the menu metrics this scheme uses (a 96-dpi Windows screen's values).
inline constexpr int kSystemMenuHeight = 19;
inline constexpr int kSystemMenuWidth = 19;
inline constexpr int kMenuCheckWidth = 15;
inline constexpr int kMenuFrameWidth = 3;

// The size of one menu item: separators are 8 pixels high; other items take the larger of the
// system menu height, the text height and 18, and the larger of the system menu width and the
// text width - check-mark width + 47; a first-level item is at least minWidth wide.
QSize MeasureMenuItem(bool separator, const QSize& textSize, bool firstLevel, int minWidth);

// Applies the skinned look to a menu and its submenus (levels beyond 20 keep the system look);
// SkinPopupMenu does this itself.
void ApplySkinToMenu(QMenu* menu, int level = 1);

}  // namespace zk
