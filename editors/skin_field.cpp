/*
 * Places Qt widgets over controls drawn by a skin page and supplies a number field for such
 * places. Position, font and text size come from the page and its control, while the caller passes
 * the colours. The number field filters keys first, then corrects the edited text to its range and
 * reports the value. Values set from code skip both steps.
 */
#include "editors/skin_field.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>
#include <algorithm>

#include "skin/skin_page.h"

namespace zk {
namespace {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor FromColourRef(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                  static_cast<int>(c >> 16 & 0xFF));
}

}  // namespace

bool PlaceFieldOverSkin(QWidget* field, TSkin* page, std::string_view control, uint32_t textColour,
                        uint32_t backColour) {
    const TSkinButton* button = page != nullptr ? page->FindButton(control) : nullptr;
    // Hiding the field keeps it from staying visible at the place of an earlier page.
    if (field == nullptr || button == nullptr || page->Picture() == nullptr) {
        if (field != nullptr)
            field->hide();
        return false;
    }
    QFont font(page->FontFamily().isEmpty() ? field->font().family() : page->FontFamily());
    // Converts points to pixels at 96 dots per inch: 9 points give 12 pixels, 10 give 13 after
    // truncation. The minimum of 1 is there because Qt rejects a pixel size of 0 or less.
    font.setPixelSize(std::max(1, button->styles[0].size * 96 / 72));
    font.setBold((button->styles[0].style & kSkinBold) != 0);
    field->setFont(font);
    const SkinRect& r = button->imageRect;
    // The control's rectangle is relative to the picture, so the picture's own position is added.
    const QPoint origin = page->Picture()->pos();
    QRect bounds(origin.x() + r.left, origin.y() + r.top, r.Width(), r.Height());
    if (qobject_cast<QLineEdit*>(field) != nullptr) {
        // As high as its text, centred in the control.
        const int textHeight =
            QFontMetrics(font).boundingRect(QStringLiteral("jqglih")).height() + 4;
        const int height = std::min(bounds.height(), textHeight);
        // In a control 30 pixels high, a text height of 18 puts the field 6 pixels below the top.
        // Four pixels stay free on either side.
        bounds = QRect(bounds.left() + 4, bounds.top() + (bounds.height() - height) / 2,
                       std::max(bounds.width() - 8, 1), height);
    }
    field->setGeometry(bounds);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, FromColourRef(textColour));
    palette.setColor(QPalette::Base, FromColourRef(backColour));
    palette.setColor(QPalette::Window, FromColourRef(backColour));
    field->setPalette(palette);
    field->setAutoFillBackground(true);
    field->show();
    field->raise();
    return true;
}

NumberField::NumberField(int minimum, int maximum, int digits, QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum) {
    setAlignment(Qt::AlignCenter);
    setMaxLength(digits);
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited is not emitted by setText, so the correction does not call this handler again.
    // With a range of 10 to 255, typing 300 shows and reports 255, while an emptied field stays
    // empty and reports 10.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int typed = text.toInt(&ok);
        const int value = std::clamp(ok ? typed : 0, minimum_, maximum_);
        if (ok && value != typed)
            setText(QString::number(value));
        Q_EMIT valueEdited(value);
    });
}

// A maximum below the minimum is raised to it, since std::clamp requires ordered bounds. The text
// already shown is not adjusted.
void NumberField::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
}

void NumberField::SetValue(int value) {
    setText(QString::number(value));
}

int NumberField::Value() const {
    bool ok = false;
    const int value = text().toInt(&ok);
    return ok ? value : 0;
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    // Digits and the keys that edit or move (no letters, no signs).
    const QString text = event->text();
    // Backspace, arrows and control shortcuts have empty or unprintable text and so reach
    // QLineEdit.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && !text.at(0).isDigit()) {
        event->accept();  // dropped
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace zk
