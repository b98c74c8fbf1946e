/*
 * Paints a stylised mouse from curves given in fractions of its body, so one set of numbers serves
 * every size. MouseBody fits the body into the caller's box, and Unit turns a fraction pair into
 * painter coordinates. DrawMouse paints from back to front: glow, body, strip, seams, wheel,
 * buttons and emblem. MouseButtonPoint uses the same fitting, so its points land on the drawing
 * when both get the same box.
 */
#include "tools/skingen/device_art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace zk::skingen {
namespace {

constexpr qreal kAspect = 0.47;  // width / height of the body

struct Unit {
    QRectF body;
    // (0, 0) is the top left corner of the body and (1, 1) the bottom right, so the curves below
    // hold no pixel sizes.
    QPointF operator()(qreal u, qreal v) const {
        return {body.left() + u * body.width(), body.top() + v * body.height()};
    }
};

QPainterPath BodyPath(const Unit& at) {
    QPainterPath path;
    path.moveTo(at(0.5, 0.0));
    path.cubicTo(at(0.80, 0.0), at(0.88, 0.08), at(0.90, 0.26));
    path.cubicTo(at(0.93, 0.46), at(1.0, 0.62), at(0.97, 0.80));
    path.cubicTo(at(0.93, 0.97), at(0.70, 1.0), at(0.5, 1.0));
    path.cubicTo(at(0.28, 1.0), at(0.05, 0.96), at(0.04, 0.78));
    path.cubicTo(at(0.03, 0.62), at(0.11, 0.52), at(0.09, 0.40));
    path.cubicTo(at(0.08, 0.20), at(0.18, 0.0), at(0.5, 0.0));
    path.closeSubpath();
    return path;
}

QPainterPath Capsule(const Unit& at, qreal u0, qreal v0, qreal u1, qreal v1) {
    QPainterPath path;
    QRectF r(at(u0, v0), at(u1, v1));
    // Half the shorter side makes the short ends full half circles: a 6 x 23 capsule gets radius
    // 3.
    qreal rad = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, rad, rad);
    return path;
}

}  // namespace

QRectF MouseBody(const QRectF& box) {
    // The tighter side decides. A 100 x 100 box gives a body 47 wide and 100 high, starting at x =
    // 26.5; a 47 x 200 box gives the same size, starting at y = 50.
    qreal h = std::min(box.height(), box.width() / kAspect);
    qreal w = h * kAspect;
    return {box.center().x() - w / 2, box.center().y() - h / 2, w, h};
}

QPointF MouseButtonPoint(const QRectF& box, int button) {
    Unit at{MouseBody(box)};
    // Folds the second set onto the first: 9 becomes 1 and 16 becomes 8, which the default case
    // handles. The points repeat positions drawn in DrawMouse, for example 0.37 is the middle of
    // the button spanning 0.335 to 0.405, so a moved part needs its point moved too.
    switch ((button - 1) % 8 + 1) {
        case 1:
            return at(0.25, 0.15);
        case 2:
            return at(0.75, 0.15);
        case 3:
            return at(0.50, 0.07);
        case 4:
            return at(0.085, 0.605);
        case 5:
            return at(0.095, 0.485);
        case 6:
            return at(0.44, 0.21);
        case 7:
            return at(0.56, 0.21);
        default:
            return at(0.50, 0.37);
    }
}

void DrawMouse(QPainter& p, const Theme& t, const QRectF& box) {
    Unit at{MouseBody(box)};
    const QRectF& b = at.body;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);

    // Soft accent glow on the surface below the mouse.
    QRadialGradient glow(b.center() + QPointF(0, b.height() * 0.08), b.height() * 0.62);
    QColor g = t["accent"];
    g.setAlpha(46);
    glow.setColorAt(0.0, g);
    g.setAlpha(0);
    glow.setColorAt(1.0, g);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The circle reaches 0.2 body heights below the body, so it can leave the box; the gradient
    // has faded to nothing at its rim.
    p.drawEllipse(b.center() + QPointF(0, b.height() * 0.08), b.height() * 0.62, b.height() * 0.62);

    QPainterPath body = BodyPath(at);
    QLinearGradient shade(at(0.1, 0.0), at(0.9, 1.0));
    shade.setColorAt(0.0, t["deviceGloss"]);
    shade.setColorAt(0.55, t["deviceBody"]);
    shade.setColorAt(1.0, t["deviceBody"].darker(115));
    p.setBrush(shade);
    p.setPen(QPen(t["deviceEdge"], 1.6));
    p.drawPath(body);

    // Lighting strip along the rear.
    QPainterPath strip;
    strip.moveTo(at(0.16, 0.90));
    strip.cubicTo(at(0.32, 0.985), at(0.68, 0.985), at(0.84, 0.90));
    QPen stripPen(t["accent"], std::max(2.0, b.width() * 0.035));
    stripPen.setCapStyle(Qt::RoundCap);
    p.setBrush(Qt::NoBrush);
    p.setPen(stripPen);
    p.drawPath(strip);

    // Seams: the split between the main buttons and the palm, and the centre seam.
    QPen seam(t["base"], 1.4);
    seam.setCapStyle(Qt::RoundCap);
    p.setPen(seam);
    QPainterPath split;
    split.moveTo(at(0.10, 0.43));
    split.cubicTo(at(0.30, 0.49), at(0.70, 0.49), at(0.91, 0.43));
    p.drawPath(split);
    // The centre seam comes in three pieces that leave room for the wheel and the button behind
    // it. It ends at 0.475, where the split curve crosses the middle.
    p.drawLine(at(0.5, 0.0), at(0.5, 0.05));
    p.drawLine(at(0.5, 0.30), at(0.5, 0.33));
    p.drawLine(at(0.5, 0.41), at(0.5, 0.475));

    // Wheel with ridges and lit edges.
    QPainterPath wheel = Capsule(at, 0.44, 0.06, 0.56, 0.29);
    p.setPen(QPen(t["accent"], 1.2));
    p.setBrush(t["field"]);
    p.drawPath(wheel);
    p.setPen(QPen(t["deviceEdge"], 1.0));
    for (int i = 1; i < 8; ++i) {
        // Seven ridges cut the wheel's 0.23 of height into eight equal gaps; the fourth lies at
        // 0.175, its middle.
        qreal v = 0.06 + i * (0.23 / 8);
        p.drawLine(at(0.465, v), at(0.535, v));
    }

    // Button behind the wheel.
    p.setPen(QPen(t["deviceEdge"], 1.2));
    p.setBrush(t["deviceGloss"]);
    p.drawPath(Capsule(at, 0.455, 0.335, 0.545, 0.405));

    // Thumb buttons on the left flank.
    p.setBrush(t["deviceGloss"]);
    p.drawPath(Capsule(at, 0.045, 0.44, 0.14, 0.53));
    p.drawPath(Capsule(at, 0.035, 0.555, 0.13, 0.655));

    // Emblem on the palm: two nested chevrons.
    QPen mark(t["accent"], std::max(1.5, b.width() * 0.025));
    mark.setCapStyle(Qt::RoundCap);
    mark.setJoinStyle(Qt::RoundJoin);
    p.setPen(mark);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        qreal v = 0.66 + i * 0.05;
        QPainterPath chevron;
        chevron.moveTo(at(0.42, v));
        chevron.lineTo(at(0.5, v + 0.035));
        chevron.lineTo(at(0.58, v));
        p.drawPath(chevron);
    }
    p.restore();
}

}  // namespace zk::skingen
