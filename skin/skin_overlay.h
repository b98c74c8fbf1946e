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
#include <utility>
#include <variant>

class QAction;
class QMenu;
class QWidget;

namespace zk {

class SkinPage;
class SkinControl;

// An edit whose text is centred; it does not select its whole text when it gets the focus.
class CentredEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CentredEdit(QWidget* parent = nullptr);

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A centred edit that takes digits only: typed characters that are not digits are dropped and
// pasted text must be digits. With a range, a value the user types beyond it shows as the nearest
// bound at once.
class DigitEdit : public CentredEdit {
    Q_OBJECT
  public:
    explicit DigitEdit(QWidget* parent = nullptr);
    // A range of values (the maximum is at least the minimum).
    DigitEdit(int minimum, int maximum, QWidget* parent = nullptr);
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    // The shown value; text that is not a number counts as 0.
    int Value() const;

  Q_SIGNALS:
    // The value after each change the user makes (not those of SetValue or setText), inside the
    // range when there is one.
    void valueEdited(int value);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnTextEdited(const QString& text);

    std::optional<std::pair<int, int>> range_;
};

// The background of a native control: a colour (0x00BBGGRR), or the colour of the page's Normal
// picture at a point of the page.
using OverlayBackground = std::variant<std::monostate, uint32_t, QPoint>;

// How a native control looks over its skin control.
struct OverlayLook {
    // The background of editor-type controls (line edits, spin boxes, lists, text edits).
    OverlayBackground background{};
    // A line edit or spin box is this many pixels higher than its text and keeps as many free
    // on the left and on the right of the skin control.
    int padding = 0;
    // The text colour; without one, black or white, whichever stands out on the background.
    std::optional<uint32_t> fontColor{};
    // Give the control the focus when its window is active.
    bool focus = false;
};

// Lays `control` over the skin control `name` of `page`: the control's rectangle on the page
// picture, the page's font family with the size and style of the skin control's normal text
// style, the text colour and (for editor-type controls) the background of `look`. A line edit or
// spin box is as high as the text "jqglih" in that font (plus the padding) and centred
// vertically in the rectangle. The control is shown and raised. Without the page or the named
// control the native control is hidden and the call fails.
bool PlaceOverSkin(QWidget* control, SkinPage* page, std::string_view name,
                   const OverlayLook& look = {});

// The screen point where a menu opens at a skin control: below it (left + 1, bottom) or, with
// `beside`, to its right (right + 1, top).
QPoint PopupPointAt(const SkinPage& page, const SkinControl& control, bool beside);

// Pops `menu` up at the control `name` of `page` in the skinned look, at least as wide as the
// control (or `minWidth`, when given), after clearing the page's hover look. A chosen item without
// a submenu calls `handler` with the item's value (its data() as an int: the profile, language or
// table row the item stands for) and is returned. Nothing
// happens without the menu, the page, the page's picture or the control.
QAction* ShowSkinPopupMenu(QMenu* menu, SkinPage* page, std::string_view name, bool beside,
                           const std::function<void(int value)>& handler, int minWidth = 0);

}  // namespace zk
