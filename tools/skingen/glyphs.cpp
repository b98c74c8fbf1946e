/*
 * Holds a set of named one-colour symbols and paints them at any size. Table maps each name to a
 * function that draws in a fixed 24 x 24 square, using the small path helpers and Stroke or Fill.
 * DrawGlyph looks the name up, moves and scales the painter so that this square fits the caller's
 * box, runs the function and restores the painter. The functions therefore know nothing of the
 * target size, and their line widths scale with the shape.
 */
#include "tools/skingen/glyphs.h"

#include <QPainterPath>
#include <functional>
#include <map>

namespace zk::skingen {
namespace {

// Each glyph draws into a 24 x 24 design box; the caller's painter is scaled to the target box.
using GlyphFn = std::function<void(QPainter&, const QColor&)>;

// Round caps add half the width at each end, so the "min" bar from x = 6 to 18 covers 5 to 19.
// Coordinates near 0 or 24 need that much room.
QPen Line(const QColor& c, qreal w = 2.0) {
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Stroke(QPainter& p, const QColor& c, const QPainterPath& path, qreal w = 2.0) {
    p.setPen(Line(c, w));
    // Clears any brush left by an earlier Fill, which would otherwise flood an open path such as a
    // chevron.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Fill(QPainter& p, const QColor& c, const QPainterPath& path) {
    // No outline, so a filled shape keeps exactly its path's size.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// The path stays open and an outline ends at the last point. A closed outline has to repeat its
// first point, as "folder" does, or call closeSubpath as Triangle does.
QPainterPath Poly(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    bool first = true;
    for (const auto& pt : pts) {
        if (first) {
            path.moveTo(pt);
            first = false;
        } else {
            path.lineTo(pt);
        }
    }
    return path;
}

QPainterPath Triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath path = Poly({a, b, c});
    path.closeSubpath();
    return path;
}

QPainterPath RoundBox(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath Circle(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

const std::map<std::string, GlyphFn>& Table() {
    // Built at the first call and kept until the program ends, so references and iterators into it
    // stay valid. The functions capture nothing and can run any number of times. Of two entries
    // with the same name, std::map keeps just the first. The names are what callers pass to
    // DrawGlyph, so renaming one means changing those callers.
    static const std::map<std::string, GlyphFn> table = {
        {"min",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{6, 12}, {18, 12}}));
         }},
        {"close",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{7, 7}, {17, 17}}));
             Stroke(p, c, Poly({{17, 7}, {7, 17}}));
         }},
        {"help",
         [](QPainter& p, const QColor& c) {
             QPainterPath q;
             q.moveTo(8.5, 9.5);
             q.cubicTo(8.5, 5.5, 15.5, 5.5, 15.5, 9.5);
             // The hook ends at y = 15, and the dot's top at 17.2 leaves a gap that still shows
             // after the round cap.
             q.cubicTo(15.5, 12.5, 12, 12, 12, 15);
             Stroke(p, c, q);
             Fill(p, c, Circle(12, 18.6, 1.4));
         }},
        {"web",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Circle(12, 12, 8), 1.7);
             QPainterPath m;
             // The inner ellipse is as high as the circle but only 7.2 wide, which reads as a
             // meridian of a globe.
             m.addEllipse(QPointF(12, 12), 3.6, 8);
             Stroke(p, c, m, 1.5);
             Stroke(p, c, Poly({{4, 12}, {20, 12}}), 1.5);
         }},
        {"prev",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{14, 6}, {8, 12}, {14, 18}}));
         }},
        {"next",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{10, 6}, {16, 12}, {10, 18}}));
         }},
        {"chevron",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{7, 10}, {12, 15}, {17, 10}}));
         }},
        {"up",
         [](QPainter& p, const QColor& c) {
             // The arrow is 12 wide and 8 high; "down" mirrors it about y = 12, and "left" and
             // "right" are the same shape on its side. A set of arrows thus looks even in the
             // scroll-bar cells.
             Fill(p, c, Triangle({12, 7}, {18, 15}, {6, 15}));
         }},
        {"down",
         [](QPainter& p, const QColor& c) {
             Fill(p, c, Triangle({12, 17}, {18, 9}, {6, 9}));
         }},
        {"left",
         [](QPainter& p, const QColor& c) {
             Fill(p, c, Triangle({7, 12}, {15, 6}, {15, 18}));
         }},
        {"right",
         [](QPainter& p, const QColor& c) {
             Fill(p, c, Triangle({17, 12}, {9, 6}, {9, 18}));
         }},
        {"updown",
         [](QPainter& p, const QColor& c) {
             // The bases at y = 10 and y = 14 leave a 4-unit gap, so the two triangles stay apart
             // at small sizes.
             Fill(p, c, Triangle({12, 3}, {18, 10}, {6, 10}));
             Fill(p, c, Triangle({12, 21}, {18, 14}, {6, 14}));
         }},
        {"update",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{12, 4}, {12, 15}}));
             Stroke(p, c, Poly({{7, 10.5}, {12, 15.5}, {17, 10.5}}));
             Stroke(p, c, Poly({{5, 19.5}, {19, 19.5}}));
         }},
        {"plus",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{12, 6}, {12, 18}}));
             Stroke(p, c, Poly({{6, 12}, {18, 12}}));
         }},
        {"copy",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, RoundBox(9, 9, 10, 11, 2), 1.7);
             // The rear sheet is left open at (6, 15) and (15, 5), so its outline stops short of
             // the front sheet, which starts at (9, 9).
             Stroke(p, c, Poly({{6, 15}, {5, 15}, {5, 4}, {15, 4}, {15, 5}}), 1.7);
         }},
        {"trash",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{5, 7}, {19, 7}}), 1.7);
             Stroke(p, c, Poly({{10, 7}, {10, 4.5}, {14, 4.5}, {14, 7}}), 1.7);
             // The bin narrows from 10 units at the lid to 8 at the bottom.
             Stroke(p, c, Poly({{7, 7}, {8, 20}, {16, 20}, {17, 7}}), 1.7);
         }},
        {"trashAll",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{5, 7}, {19, 7}}), 1.7);
             Stroke(p, c, Poly({{7, 7}, {8, 20}, {16, 20}, {17, 7}}), 1.7);
             Stroke(p, c, Poly({{10, 10.5}, {10, 16.5}}), 1.5);
             Stroke(p, c, Poly({{14, 10.5}, {14, 16.5}}), 1.5);
             Stroke(p, c, Poly({{10, 7}, {10, 4.5}, {14, 4.5}, {14, 7}}), 1.7);
         }},
        {"import",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{12, 3}, {12, 14}}));
             Stroke(p, c, Poly({{8, 10}, {12, 14}, {16, 10}}));
             // The tray is the same as in "export", so only the direction of the arrow tells the
             // two apart.
             Stroke(p, c, Poly({{5, 14}, {5, 20}, {19, 20}, {19, 14}}));
         }},
        {"export",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{12, 15}, {12, 4}}));
             Stroke(p, c, Poly({{8, 8}, {12, 4}, {16, 8}}));
             Stroke(p, c, Poly({{5, 14}, {5, 20}, {19, 20}, {19, 14}}));
         }},
        {"record", [](QPainter& p, const QColor& c) { Fill(p, c, Circle(12, 12, 6)); }},
        {"stop", [](QPainter& p, const QColor& c) { Fill(p, c, RoundBox(6.5, 6.5, 11, 11, 2)); }},
        {"insert",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{4, 6}, {20, 6}}), 1.7);
             Stroke(p, c, Poly({{4, 18}, {20, 18}}), 1.7);
             Stroke(p, c, Poly({{12, 9}, {12, 15}}));
             Stroke(p, c, Poly({{9, 12}, {15, 12}}));
         }},
        {"clock",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Circle(12, 12, 8), 1.7);
             Stroke(p, c, Poly({{12, 7.5}, {12, 12}, {15.5, 14}}), 1.7);
         }},
        {"folder",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c,
                    Poly({{4, 7},
                          {4, 18.5},
                          {20, 18.5},
                          {20, 9},
                          {12, 9},
                          {10, 6.5},
                          {4, 6.5},
                          {4, 7}}),
                    1.7);
         }},
        {"keyboard",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, RoundBox(3, 7, 18, 11, 2), 1.6);
             for (int i = 0; i < 4; ++i) {
                 // The keys start at 5.5, 9.1, 12.7 and 16.3, and the last ends at 18.3, inside
                 // the frame's right edge at 21.
                 Fill(p, c, RoundBox(5.5 + i * 3.6, 9.5, 2, 2, 0.5));
             }
             Stroke(p, c, Poly({{8, 15}, {16, 15}}), 1.6);
         }},
        {"mouse",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, RoundBox(7, 3.5, 10, 17, 5), 1.6);
             Stroke(p, c, Poly({{12, 3.5}, {12, 9.5}}), 1.4);
         }},
        {"mousepad",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, RoundBox(3, 6, 18, 13, 2.5), 1.6);
             Stroke(p, c, RoundBox(12, 9, 5, 7, 2.5), 1.3);
         }},
        {"headset",
         [](QPainter& p, const QColor& c) {
             QPainterPath arc;
             arc.moveTo(5, 14);
             // The control points at y = 3 pull the band up to y = 5.75 at its middle. Its ends at
             // y = 14 lie one unit inside the ear cups, so no gap shows.
             arc.cubicTo(5, 3, 19, 3, 19, 14);
             Stroke(p, c, arc, 1.7);
             Fill(p, c, RoundBox(3.5, 13, 4.5, 7, 1.5));
             Fill(p, c, RoundBox(16, 13, 4.5, 7, 1.5));
         }},
        {"speaker",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, RoundBox(6, 3, 12, 18, 2), 1.6);
             Stroke(p, c, Circle(12, 14.5, 3), 1.5);
             Fill(p, c, Circle(12, 7.5, 1.3));
         }},
        {"chassis",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, RoundBox(6, 2.5, 12, 19, 1.5), 1.6);
             Stroke(p, c, Poly({{9, 6.5}, {15, 6.5}}), 1.4);
             Stroke(p, c, Poly({{9, 9.5}, {15, 9.5}}), 1.4);
             Fill(p, c, Circle(12, 16.5, 1.6));
         }},
        {"fan",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Circle(12, 12, 8.5), 1.5);
             for (int i = 0; i < 3; ++i) {
                 // Each blade is drawn around the origin, so the painter is first moved to the
                 // centre and then turned by 0, 120 or 240 degrees. Without the save and restore
                 // the moves would add up, and the second blade would turn about (24, 24).
                 p.save();
                 p.translate(12, 12);
                 p.rotate(i * 120);
                 QPainterPath blade;
                 blade.moveTo(0, 0);
                 blade.cubicTo(1, -3, 5, -5, 2, -7);
                 blade.cubicTo(-1, -6, -2, -3, 0, 0);
                 Fill(p, c, blade);
                 p.restore();
             }
         }},
        {"hub",
         [](QPainter& p, const QColor& c) {
             Fill(p, c, Circle(12, 12, 2.2));
             // The spokes start at the middle of the centre dot and end inside the shapes drawn
             // next; as all share one colour, the joints vanish.
             Stroke(p, c, Poly({{12, 12}, {12, 4}}), 1.5);
             Stroke(p, c, Poly({{12, 12}, {5, 18}}), 1.5);
             Stroke(p, c, Poly({{12, 12}, {19, 18}}), 1.5);
             Fill(p, c, RoundBox(10.5, 2.5, 3, 3, 0.6));
             Fill(p, c, Circle(5, 18, 1.7));
             Fill(p, c, Circle(19, 18, 1.7));
         }},
        {"tick",
         [](QPainter& p, const QColor& c) {
             // Heavier than the default 2.0, as this single stroke is the whole symbol.
             Stroke(p, c, Poly({{6, 12.5}, {10.5, 17}, {18, 7.5}}), 2.4);
         }},
        {"light",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Circle(12, 12, 4), 1.7);
             for (int i = 0; i < 8; ++i) {
                 p.save();
                 p.translate(12, 12);
                 p.rotate(i * 45);
                 // Negative y points up before the turn. Each ray runs from 7 to 9.5 units from
                 // the centre, clear of the circle of radius 4.
                 Stroke(p, c, Poly({{0, -7}, {0, -9.5}}), 1.6);
                 p.restore();
             }
         }},
        {"profile",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Poly({{5, 7}, {19, 7}}), 1.8);
             Stroke(p, c, Poly({{5, 12}, {19, 12}}), 1.8);
             Stroke(p, c, Poly({{5, 17}, {13, 17}}), 1.8);
         }},
        {"grid",
         [](QPainter& p, const QColor& c) {
             for (int i = 0; i < 3; ++i) {
                 for (int j = 0; j < 3; ++j) {
                     // The squares start at 4.5, 10 and 15.5 and the last ends at 19.5, which
                     // leaves the same 4.5 margin on both sides.
                     Fill(p, c, RoundBox(4.5 + i * 5.5, 4.5 + j * 5.5, 4, 4, 1));
                 }
             }
         }},
        {"spectrum",
         [](QPainter& p, const QColor& c) {
             Stroke(p, c, Circle(12, 12, 8), 1.7);
             for (int i = 0; i < 6; ++i) {
                 p.save();
                 p.translate(12, 12);
                 p.rotate(i * 60);
                 // Six spokes, 60 degrees apart, run from 2.5 units off the centre out to the ring
                 // at 8, which divides it into equal sectors.
                 Stroke(p, c, Poly({{0, -2.5}, {0, -8}}), 1.4);
                 p.restore();
             }
         }},
        {"single", [](QPainter& p, const QColor& c) { Fill(p, c, Circle(12, 12, 5)); }},
        {"reset",
         [](QPainter& p, const QColor& c) {
             QPainterPath arc;
             // Moves to the start of the arc first; arcTo alone would draw a line to it from (0,
             // 0). Angles run counter-clockwise from three o'clock, so the arc goes from 100 to
             // 380 degrees and leaves 80 degrees open at the upper right. The triangle covers the
             // start point near (10.8, 5.1) as an arrow head.
             arc.arcMoveTo(QRectF(5, 5, 14, 14), 100);
             arc.arcTo(QRectF(5, 5, 14, 14), 100, 280);
             Stroke(p, c, arc, 1.8);
             Fill(p, c, Triangle({9, 2.5}, {13.5, 6}, {8.5, 8.5}));
         }},
    };
    return table;
}

}  // namespace

// Lets a caller check a name beforehand, since DrawGlyph gives no sign of an unknown one.
bool IsGlyph(const std::string& name) {
    return Table().count(name) != 0;
}

void DrawGlyph(QPainter& p, const std::string& name, const QRectF& box, const QColor& colour) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        // An unknown name draws nothing and leaves the painter untouched.
        return;
    }
    // The square takes the shorter side and sits in the middle of the box. For a 20 x 12 box at
    // (0, 0) the side is 12, the shift (4, 0) and the scale 0.5, so the design centre (12, 12)
    // lands on (10, 6) and a 2-unit line becomes 1 wide.
    qreal side = std::min(box.width(), box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The shift comes before the scale because it is in the caller's units; after scaling it would
    // shrink or grow too.
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    p.scale(side / 24.0, side / 24.0);
    it->second(p, colour);
    // Also gives back the caller's pen, brush and smoothing setting, which the glyph functions
    // change freely.
    p.restore();
}

}  // namespace zk::skingen
