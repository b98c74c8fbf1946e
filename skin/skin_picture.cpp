#include "skin/skin_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/skin_page.h"

namespace zk {

SkinPicture::SkinPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkinPicture::SetImage(const QImage& image) {
    image_ = image;
    ++updates_;
    if (size() != image.size()) {
        resize(image.size());
    }
    update();
}

void SkinPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), image_, event->rect());
}

void SkinPicture::Forward(QMouseEvent* event) {
    if (page_ != nullptr) {
        const QPoint p = event->position().toPoint();
        page_->MouseEvent(p.x(), p.y(), (event->buttons() & Qt::LeftButton) != 0);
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

}  // namespace zk
