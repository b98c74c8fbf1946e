/*
 * Paints and picks colours in HSV with two widgets: a field of hue and saturation, and a
 * brightness strip that is told its hue and saturation from outside. Both turn pixels into values
 * in PickAt and values back into pixels in paintEvent, so those formulas must change together.
 * Setters store and repaint without a signal; a left press or drag runs through PickAt, which
 * stores, repaints and then emits.
 */
#include "editors/colour_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zk {

ColourPanel::ColourPanel(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ColourPanel::SetColour(const QColor& colour) {
    const QColor hsv = colour.toHsv();
    // hsvHue() is -1 for black, white and greys. Keeping the old hue leaves the mark in its
    // column.
    if (hsv.hsvHue() >= 0)
        hue_ = hsv.hsvHue();
    saturation_ = hsv.hsvSaturation();
    value_ = hsv.value();
    update();
}

QColor ColourPanel::Colour() const {
    return QColor::fromHsv(hue_, saturation_, value_);
}

void ColourPanel::SetValue(int value) {
    value_ = std::clamp(value, 0, 255);
    update();
}

void ColourPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Dividing by h - 1 makes the last row exactly 255; a height of 1 would divide by zero and
        // takes a fixed value.
        const int saturation = h > 1 ? 255 * y / (h - 1) : 255;
        for (int x = 0; x < w; ++x) {
            const int hue = w > 1 ? 359 - 359 * x / (w - 1) : 0;
            // Drawn at full brightness whatever value_ holds; value_ only enters through Colour().
            line[x] = QColor::fromHsv(hue, saturation, 255).rgb();
        }
    }
    p.drawImage(0, 0, image);
    // The mark: a white cross on the chosen point.
    const int x = w > 1 ? (359 - hue_) * (w - 1) / 359 : 0;
    const int y = h > 1 ? saturation_ * (h - 1) / 255 : 0;
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(x - 5, y, x + 5, y);
    p.drawLine(x, y - 5, x, y + 5);
}

void ColourPanel::PickAt(const QPoint& point) {
    const int w = std::max(width() - 1, 1);
    const int h = std::max(height() - 1, 1);
    // During a drag the pointer can leave the widget, so the point is held to the edges.
    const int x = std::clamp(point.x(), 0, w);
    const int y = std::clamp(point.y(), 0, h);
    // With a width of 200, w is 199: x = 50 gives 359 * 50 / 199 = 90, so hue 269.
    hue_ = 359 - 359 * x / w;
    saturation_ = 255 * y / h;
    update();
    Q_EMIT colourPicked(Colour());
}

void ColourPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        PickAt(event->position().toPoint());
}

void ColourPanel::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports no button() of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position().toPoint());
}

ColourBar::ColourBar(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ColourBar::SetHueSaturation(int hue, int saturation) {
    hue_ = hue;
    saturation_ = saturation;
    update();
}

void ColourBar::SetValue(int value) {
    value_ = std::clamp(value, 0, 255);
    update();
}

void ColourBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool vertical = Vertical();
    // At least 2, because the loop divides by length - 1.
    const int length = std::max(vertical ? height() : width(), 2);
    for (int i = 0; i < length; ++i) {
        // Bright at the top (or left), dark at the far end.
        const int value = 255 - 255 * i / (length - 1);
        p.setPen(QColor::fromHsv(hue_, saturation_, value));
        if (vertical)
            p.drawLine(0, i, width() - 1, i);
        else
            p.drawLine(i, 0, i, height() - 1);
    }
    // The arrow: a white wedge, 5 pixels wide, at the value.
    const int at = (255 - value_) * (length - 1) / 255;
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    QPolygon arrow;
    if (vertical)
        arrow << QPoint(0, at - 5) << QPoint(5, at) << QPoint(0, at + 5);
    else
        arrow << QPoint(at - 5, 0) << QPoint(at, 5) << QPoint(at + 5, 0);
    p.drawPolygon(arrow);
}

void ColourBar::PickAt(const QPoint& point) {
    const bool vertical = Vertical();
    const int length = std::max((vertical ? height() : width()) - 1, 1);
    const int at = std::clamp(vertical ? point.y() : point.x(), 0, length);
    // With a height of 101, length is 100: a click at 78 gives 255 * 78 / 100 = 198, so value 57.
    value_ = 255 - 255 * at / length;
    update();
    Q_EMIT valuePicked(value_);
}

void ColourBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        PickAt(event->position().toPoint());
}

void ColourBar::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position().toPoint());
}

}  // namespace zk
