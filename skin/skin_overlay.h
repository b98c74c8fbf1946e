// Native controls on skin pages: the pages draw everything but text entry, lists and menus, so
// those are real widgets laid exactly over a named control of a page, and menus pop up at a
// control. Used by every window with a skin page.
#pragma once

#include <QLineEdit>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

class QAction;
class QMenu;
class QWidget;

namespace zk {

class TSkin;
class TSkinButton;

// An edit whose text is centred; it does not select its whole text when it gets the focus.
class CentredEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CentredEdit(QWidget* parent = nullptr);

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A centred edit that takes digits and control keys only (other typed characters are dropped).
class DigitEdit : public CentredEdit {
    Q_OBJECT
  public:
    explicit DigitEdit(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The background of a native control: a colour (0x00BBGGRR), or the colour of the page's Normal
// picture at a point of the page.
using OverlayBackground = std::variant<std::monostate, uint32_t, QPoint>;

// Lays `control` over the skin control `name` of `page`: the control's rectangle on the page
// picture, the page's font family with the size and style of the skin control's normal text
// style, the font colour and (for editor-type controls: line edits, spin boxes, lists) the
// background. A line edit or spin box is as high as the text "jqglih" in that font and centred
// vertically in the rectangle. The control is shown, raised and, with `focus`, given the focus
// when its window is active. Without the page or the named control the native control is hidden
// and the call fails.
bool PlaceOverSkin(QWidget* control, TSkin* page, std::string_view name, uint32_t fontColor,
                   const OverlayBackground& background = {}, bool focus = false);

// The screen point where a menu opens at a skin control: below it (left + 1, bottom) or, with
// `beside`, to its right (right + 1, top).
QPoint PopupPointAt(const TSkin& page, const TSkinButton& control, bool beside);

// Pops `menu` up at the control `name` of `page` in the skinned look, at least as wide as the
// control, after clearing the page's hover look. A chosen item without a submenu calls `handler`
// with the item's tag (its data() as an int) and is returned. Nothing happens without the menu,
// the page, the page's picture or the control.
QAction* ShowSkinPopupMenu(QMenu* menu, TSkin* page, std::string_view name, bool beside,
                           const std::function<void(int tag)>& handler);

}  // namespace zk
