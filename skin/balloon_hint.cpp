#include "skin/balloon_hint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace zk {
namespace {

constexpr int kPadding = 6;
constexpr int kTail = 8;
constexpr int kMaxTextWidth = 320;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

BalloonHint& BalloonHint::Shared() {
    // Deleted with the application's last window by Qt; created on first use.
    static QPointer<BalloonHint> balloon;
    // The QPointer turns null when the widget is destroyed, so a later call builds a new balloon
    // instead of returning a dangling reference.
    if (balloon == nullptr) {
        balloon = new BalloonHint();
    }
    return *balloon;
}

BalloonHint::BalloonHint()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BalloonHint::ShowAt(QWidget* owner, const QPoint& anchor, const QString& text,
                         bool downwards) {
    text_ = text;
    owner_ = owner;
    downwards_ = downwards;
    // The text is measured once and painted into the very rectangle it was measured for: a
    // paint rectangle a pixel narrower wrapped the last word onto a line that was cut off.
    const QFontMetrics fm(font());
    const QRect measured = fm.boundingRect(QRect(0, 0, kMaxTextWidth, 1 << 16), kTextFlags, text);
    const int bodyTop = downwards ? kTail : 0;
    textRect_ = QRect(kPadding, bodyTop + kPadding, measured.width(), measured.height());
    const QSize size(measured.width() + 2 * kPadding + 1,
                     measured.height() + 2 * kPadding + kTail + 1);
    // The tail sits near the left edge and points at the anchor.
    const QPoint topLeft = downwards ? QPoint(anchor.x() - kTail, anchor.y())
                                     : QPoint(anchor.x() - kTail, anchor.y() - size.height());
    setGeometry(QRect(topLeft, size));
    show();
    raise();
    update();
}

void BalloonHint::Cancel() {
    hide();
    text_.clear();
}

void BalloonHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect body =
        downwards_ ? rect().adjusted(0, kTail, -1, -1) : rect().adjusted(0, 0, -1, -kTail - 1);
    QPainterPath path;
    path.addRoundedRect(body, 4, 4);
    QPolygon tail;
    if (downwards_) {
        tail << QPoint(kTail, 0) << QPoint(kTail + 2, kTail) << QPoint(kTail + 10, kTail);
    } else {
        tail << QPoint(kTail, height() - 1) << QPoint(kTail + 2, body.bottom())
             << QPoint(kTail + 10, body.bottom());
    }
    path.addPolygon(tail);
    p.fillPath(path.simplified(), palette().toolTipBase());
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawPath(path.simplified());
    p.drawText(textRect_, kTextFlags, text_);
}

}  // namespace zk
