#include "skin/skin_overlay.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <algorithm>

#include "skin/skin_menu.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "skin/window_helpers.h"

namespace zk {
namespace {

// The low byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
QColor FromColorRef(uint32_t color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Decides whether a look's background applies. A null control matches none of the casts and gives
// false.
bool IsEditorType(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr ||
           qobject_cast<const QAbstractItemView*>(control) != nullptr ||
           qobject_cast<const QTextEdit*>(control) != nullptr;
}

bool IsSingleLineEdit(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr;
}

}  // namespace

CentredEdit::CentredEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
}

void CentredEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The caret goes where it was; the text is not selected as a whole.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason) {
        // QLineEdit selects the whole text for these three reasons, so this has to run after the
        // base handler.
        deselect();
    }
}

DigitEdit::DigitEdit(QWidget* parent) : CentredEdit(parent) {
    // Pasted or dropped text must be digits too.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // textEdited is not emitted by setText, so the slot can rewrite the text without calling
    // itself again.
    connect(this, &QLineEdit::textEdited, this, &DigitEdit::OnTextEdited);
}

DigitEdit::DigitEdit(int minimum, int maximum, QWidget* parent) : DigitEdit(parent) {
    SetRange(minimum, maximum);
}

// A maximum below the minimum is raised to it, because std::clamp needs ordered bounds: (5, 3)
// becomes 5..5. Text already shown is not touched; the range applies from the next edit on.
void DigitEdit::SetRange(int minimum, int maximum) {
    range_.emplace(minimum, std::max(minimum, maximum));
}

// The range is not applied here, so a value outside it stays visible until the user edits the
// text.
void DigitEdit::SetValue(int value) {
    setText(QString::number(value));
}

int DigitEdit::Value() const {
    bool ok = false;
    const int value = text().toInt(&ok);
    return ok ? value : 0;
}

// Text that is empty or too large for an int counts as 0, is clamped for the signal only and stays
// as typed, so the field can be cleared. With the range 10..50, typing 70 shows and emits 50,
// while clearing the field emits 10 and leaves it empty; Value() then still returns 0.
void DigitEdit::OnTextEdited(const QString& text) {
    bool ok = false;
    const int typed = text.toInt(&ok);
    int value = ok ? typed : 0;
    if (range_) {
        value = std::clamp(value, range_->first, range_->second);
        if (ok && value != typed) {
            setText(QString::number(value));
        }
    }
    Q_EMIT valueEdited(value);
}

void DigitEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Typed characters must be digits; keys without text and control characters (editing,
    // moving, shortcuts) pass.
    const bool typed = !text.isEmpty() && !text.at(0).isNull() && text.at(0).unicode() >= 0x20 &&
                       text.at(0).unicode() != 0x7F;
    // Ctrl and Alt combinations skip the digit test, so that shortcuts reach the base class.
    if (typed && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        for (const QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                // An ignored key event goes on to the parent widget instead of ending here.
                event->ignore();
                return;
            }
        }
    }
    CentredEdit::keyPressEvent(event);
}

bool PlaceOverSkin(QWidget* control, SkinPage* page, std::string_view name,
                   const OverlayLook& look) {
    if (control == nullptr) {
        return false;
    }
    const SkinControl* button = page != nullptr ? page->FindButton(name) : nullptr;
    SkinPicture* picture = page != nullptr ? page->Picture() : nullptr;
    if (button == nullptr || picture == nullptr) {
        control->hide();
        return false;
    }
    const SkinRect& r = button->imageRect;
    QPoint topLeft = picture->mapToGlobal(QPoint(r.left, r.top));
    if (QWidget* parent = control->parentWidget()) {
        topLeft = parent->mapFromGlobal(topLeft);
    }
    QRect bounds(topLeft, QSize(r.Width(), r.Height()));

    QFont font = control->font();
    if (!page->FontFamily().isEmpty()) {
        font.setFamily(page->FontFamily());
    }
    const SkinTextStyle& style = button->styles[0];
    font.setPointSize(style.size > 0 ? style.size : 8);
    font.setBold((style.style & kSkinBold) != 0);
    font.setItalic((style.style & kSkinItalic) != 0);
    font.setUnderline((style.style & kSkinUnderline) != 0);
    font.setStrikeOut((style.style & kSkinStrikeOut) != 0);
    // Captions of the pages are anti-aliased; the native text matches them.
    font.setStyleStrategy(QFont::PreferAntialias);
    control->setFont(font);

    if (IsSingleLineEdit(control)) {
        const int padding = std::max(look.padding, 0);
        const int textHeight =
            QFontMetrics(font).boundingRect(QStringLiteral("jqglih")).height() + padding;
        const int height = std::min(textHeight, bounds.height());
        bounds.setTop(bounds.top() + (r.Height() - height) / 2);
        bounds.setHeight(height);
        if (padding > 0 && bounds.width() > 2 * padding) {
            bounds.adjust(padding, 0, -padding, 0);
        }
    }
    control->setGeometry(bounds);

    QPalette palette = control->palette();
    if (IsEditorType(control)) {
        std::optional<QColor> back;
        if (const uint32_t* color = std::get_if<uint32_t>(&look.background)) {
            back = FromColorRef(*color);
        } else if (const QPoint* point = std::get_if<QPoint>(&look.background)) {
            const QImage* normal = page->PagePictureImage(PagePicture::Normal);
            if (normal != nullptr && normal->rect().contains(*point)) {
                back = normal->pixelColor(*point);
            }
        }
        if (back) {
            palette.setColor(QPalette::Base, *back);
            palette.setColor(QPalette::Window, *back);
        }
    }
    const QColor text = look.fontColor ? FromColorRef(*look.fontColor)
                        : palette.color(QPalette::Base).lightness() > 128 ? QColor(Qt::black)
                                                                          : QColor(Qt::white);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    control->setPalette(palette);
    control->show();
    control->raise();
    if (look.focus) {
        FocusIfActive(control);
    }
    return true;
}

QPoint PopupPointAt(const SkinPage& page, const SkinControl& control, bool beside) {
    const SkinRect& r = control.imageRect;
    const QPoint local = beside ? QPoint(r.right + 1, r.top) : QPoint(r.left + 1, r.bottom);
    const SkinPicture* picture = page.Picture();
    return picture != nullptr ? picture->mapToGlobal(local) : local;
}

QAction* ShowSkinPopupMenu(QMenu* menu, SkinPage* page, std::string_view name, bool beside,
                           const std::function<void(int value)>& handler, int minWidth) {
    const SkinControl* control = page != nullptr ? page->FindButton(name) : nullptr;
    if (menu == nullptr || control == nullptr || page->Picture() == nullptr) {
        return nullptr;
    }
    const QPoint at = PopupPointAt(*page, *control, beside);
    SetMenuMinWidth(minWidth > 0 ? minWidth : control->imageRect.Width());
    page->MouseLeave();
    QAction* chosen = SkinPopupMenu(menu, at);
    if (chosen != nullptr && chosen->menu() == nullptr && handler) {
        handler(chosen->data().toInt());
    }
    return chosen;
}

}  // namespace zk
