/*
 * Shows either an image of its own or a page's back buffer, and passes input on to the page. Every
 * change of content goes through BufferChanged, which fits the widget to the picture and schedules
 * a repaint. Focus has two levels: Qt moves it between widgets, while the page moves it between
 * its controls, and the focus handlers here join the two.
 */
#include "skin/skin_picture.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "skin/skin_accessible.h"
#include "skin/skin_page.h"

namespace zk {

SkinPicture::SkinPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt then does not erase the background first, which works because the widget has the
    // picture's size and paintEvent covers the exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    InstallSkinAccessibility();
}

void SkinPicture::SetImage(const QImage& image) {
    // Image() prefers the buffer, so it must be cleared for the new image to show.
    buffer_ = nullptr;
    image_ = image;
    BufferChanged();
}

void SkinPicture::ShowBuffer(const QImage* buffer) {
    buffer_ = buffer;
    image_ = QImage();
    BufferChanged();
}

void SkinPicture::BufferChanged() {
    ++updates_;
    const QSize shown = Image().size();
    if (size() != shown) {
        resize(shown);
    }
    update();
}

void SkinPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), Image(), event->rect());
}

void SkinPicture::Forward(QMouseEvent* event) {
    if (page_ != nullptr) {
        const QPoint p = event->position().toPoint();
        // Qt sends a double click in place of the second press, so without this a fast second
        // click would be lost.
        const bool press = (event->type() == QEvent::MouseButtonPress ||
                            event->type() == QEvent::MouseButtonDblClick) &&
                           event->button() == Qt::LeftButton;
        // On a release, buttons() no longer holds the released button, so the page sees the left
        // button as up.
        page_->MouseEvent(p.x(), p.y(), (event->buttons() & Qt::LeftButton) != 0, press);
    }
}

void SkinPicture::mousePressEvent(QMouseEvent* event) {
    Forward(event);
}
void SkinPicture::mouseMoveEvent(QMouseEvent* event) {
    Forward(event);
}
void SkinPicture::mouseReleaseEvent(QMouseEvent* event) {
    Forward(event);
}
void SkinPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    Forward(event);
}

void SkinPicture::keyPressEvent(QKeyEvent* event) {
    if (page_ != nullptr && page_->HandleKey(event->key(), event->isAutoRepeat())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SkinPicture::focusInEvent(QFocusEvent* event) {
    if (page_ != nullptr) {
        // Tab and Shift+Tab enter the page afresh from the matching end. For other reasons, such
        // as the window becoming active again, the control that had the focus keeps it.
        if (event->reason() == Qt::TabFocusReason) {
            page_->MoveFocus(true, true);
        } else if (event->reason() == Qt::BacktabFocusReason) {
            page_->MoveFocus(false, true);
        } else if (page_->FocusedButton() == nullptr) {
            page_->MoveFocus(true, true);
        }
        page_->ShowFocus(true);
    }
    QWidget::focusInEvent(event);
    // Qt announces the focus of this widget once this event is handled; the focused control
    // is announced after it, so that tools end on the control.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call runs later, when the page may be unhooked or the focus gone, so both are
            // checked again. Qt drops the call if the widget is destroyed first.
            if (page_ != nullptr && hasFocus()) {
                page_->AnnounceFocus();
            }
        },
        Qt::QueuedConnection);
}

void SkinPicture::focusOutEvent(QFocusEvent* event) {
    if (page_ != nullptr) {
        page_->ShowFocus(false);
    }
    QWidget::focusOutEvent(event);
}

bool SkinPicture::focusNextPrevChild(bool next) {
    // The page's own controls come first; only when it has no further one in this direction does
    // Qt look for another widget.
    if (page_ != nullptr && hasFocus() && page_->MoveFocus(next, false)) {
        return true;
    }
    const bool moved = QWidget::focusNextPrevChild(next);
    if (page_ != nullptr && hasFocus()) {
        // The focus chain came back to this page (it is the window's only stop): start over.
        page_->MoveFocus(next, true);
        return true;
    }
    return moved;
}

}  // namespace zk
