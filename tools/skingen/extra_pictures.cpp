/*
 * Builds the smaller skin pictures and the program icons in memory and returns them, with file
 * names where a set is made. Most pictures are painted on a 32-bit canvas or a crop of the page,
 * then converted to 24-bit RGB; the program icons keep their alpha channel instead. Symbols come
 * from DrawGlyph and the device from DrawMouse, while colours come from the theme. Each painter is
 * finished before its image is read, converted or stored.
 */
#include "tools/skingen/extra_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "tools/skingen/device_art.h"
#include "tools/skingen/glyphs.h"

namespace zk::skingen {
namespace {

QImage Canvas(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QImage Rgb(const QImage& img) {
    return img.convertToFormat(QImage::Format_RGB888);
}

// A round-ended knob drawn anti-aliased over `under`; every pixel the knob does not touch becomes
// the colour key.
QImage Thumb(const Theme& t, int w, int h, bool vertical, bool disabled) {
    const QColor key = t["thumbKey"];
    // The smooth rim blends with this colour and not with the key, since a pixel mixed with the
    // key would no longer match it and would show as a fringe.
    const QColor under = t["line"];
    QImage img = Canvas(w, h, under);
    // The longer inset lies along the bar. A 20 x 16 vertical thumb gets a 17 x 11 knob, and a 16
    // x 20 horizontal one gets 11 x 17, both with radius 5.5.
    QRectF knob = vertical ? QRectF(1.5, 2.5, w - 3, h - 5) : QRectF(2.5, 1.5, w - 5, h - 3);
    qreal radius = std::min(knob.width(), knob.height()) / 2;
    QPainterPath shape;
    shape.addRoundedRect(knob, radius, radius);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(disabled ? t["line"] : t["accent"], 2.0));
        p.setBrush(disabled ? t["glyphDim"] : t["paperLift"]);
        p.drawPath(shape);
        // Three short grip lines, 3 pixels apart and across the direction of travel, mark a thumb
        // that can be dragged; the disabled one stays plain.
        if (!disabled) {
            p.setPen(QPen(t["accent"], 1.4));
            QPointF c = knob.center();
            for (int i = -1; i <= 1; ++i) {
                if (vertical) {
                    p.drawLine(QPointF(c.x() - 3, c.y() + i * 3),
                               QPointF(c.x() + 3, c.y() + i * 3));
                } else {
                    p.drawLine(QPointF(c.x() + i * 3, c.y() - 3),
                               QPointF(c.x() + i * 3, c.y() + 3));
                }
            }
        }
    }
    // Outside the knob (widened by a pixel for its anti-aliased rim): the key.
    QImage inside = Canvas(w, h, Qt::black);
    {
        QPainter p(&inside);
        // Without smoothing the mask is pure black or white, so each pixel is clearly knob or key.
        // The pen has the same width as the visible outline, which keeps that outline inside the
        // mask.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::white, 2.0));
        p.setBrush(Qt::white);
        p.drawPath(shape);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (qRed(inside.pixel(x, y)) < 128) {
                img.setPixel(x, y, key.rgb());
            }
        }
    }
    return Rgb(img);
}

void Cell(QPainter& p, const Theme& t, int col, int row) {
    QRectF cell(col * 18, row * 18, 18, 18);
    // Columns 0 to 3 belong to the vertical bar and 4 to 7 to the horizontal one. Column 6 in row
    // 1 is therefore the hot horizontal thumb, with its cell at (108, 18).
    const bool vertical = col < 4;
    const int part = col % 4;  // 0 first arrow, 1 second arrow, 2 thumb, 3 track
    p.fillRect(cell, t["field"]);
    QColor face = row == 0 ? t["line"] : row == 1 ? t["glyphDim"] : t["accent"];
    if (part == 2) {
        QRectF thumb = vertical ? cell.adjusted(5, 1, -5, -1) : cell.adjusted(1, 5, -1, -5);
        p.setPen(Qt::NoPen);
        p.setBrush(face);
        p.drawRoundedRect(thumb, 4, 4);
    } else if (part == 3) {
        // A 2-pixel line that runs the full length of the cell, so repeated track cells join
        // without a gap. It is the same in all three rows.
        QRectF groove = vertical ? cell.adjusted(8, 0, -8, 0) : cell.adjusted(0, 8, 0, -8);
        p.fillRect(groove, t["card"]);
    } else {
        static const char* const kArrows[2][2] = {{"left", "right"}, {"up", "down"}};
        QColor glyph = row == 0 ? t["glyphDim"] : row == 1 ? t["glyph"] : t["accentLight"];
        // Only parts 0 and 1 get here, which keeps the index in range: column 0 picks "up" and
        // column 5 picks "right".
        DrawGlyph(p, kArrows[vertical ? 1 : 0][part], cell.adjusted(2, 2, -2, -2), glyph);
    }
}

QImage RowIcon(const Theme& t, const std::string& glyph, const QColor& colour) {
    QImage img = Canvas(16, 16, t["field"]);
    QPainter p(&img);
    DrawGlyph(p, glyph, QRectF(0, 0, 16, 16), colour);
    p.end();
    return Rgb(img);
}

QImage GlyphOver(const Theme& t, const QImage& base, const Box& box, const std::string& glyph,
                 const QColor& fill, const QColor& colour, bool badge) {
    // Crop returns 24-bit pixels, so the piece goes back to 32 bits for painting and to 24 at the
    // end.
    QImage img = Crop(base, box).convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRectF r(0, 0, box.w, box.h);
    // An invalid colour means no plate: the glyph then sits directly on the page's own pixels.
    if (fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, t.controlRadius, t.controlRadius);
    }
    qreal side = std::min(r.width(), r.height()) * 0.72;
    // A badge moves the glyph to the left to make room. In a 60 x 30 box the glyph is 21.6 wide
    // and starts at x = 4.2 with a badge, or 19.2 without; 0.14 of the height equals the margin
    // above it.
    QRectF glyphBox(badge ? r.height() * 0.14 : r.center().x() - side / 2,
                    r.center().y() - side / 2, side, side);
    DrawGlyph(p, glyph, glyphBox, colour);
    if (badge) {
        // The count is drawn by the engine in the right part (the control's text rectangle).
        qreal d = r.height() - 8;
        // In the same 60 x 30 box the dot is 22 across and starts at (34, 4), which leaves 4
        // pixels above, below and to its right.
        QRectF dot(r.right() - d - 4, r.center().y() - d / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(t["danger"]);
        p.drawEllipse(dot);
    }
    p.end();
    return Rgb(img);
}

}  // namespace

std::vector<NamedPicture> ThumbPictures(const Theme& t) {
    std::vector<NamedPicture> out;
    for (const char* kind : {"up", "down", "left", "right"}) {
        // The first letter decides: left and right belong to vertical bars, whose thumbs are 20 x
        // 16, and up and down to horizontal ones at 16 x 20.
        const bool vertical = kind[0] == 'l' || kind[0] == 'r';
        for (bool disabled : {false, true}) {
            std::string name =
                std::string("scroll_arrow_") + kind + (disabled ? "_dis" : "") + ".bmp";
            out.push_back({name, vertical ? Thumb(t, 20, 16, true, disabled)
                                          : Thumb(t, 16, 20, false, disabled)});
        }
    }
    return out;
}

QImage ScrollBarPicture(const Theme& t) {
    // Eight columns and three rows of 18 pixels; Cell uses the same 18 for its offsets, so the two
    // must change together.
    QImage img = Canvas(144, 54, t["field"]);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 8; ++col) {
            Cell(p, t, col, row);
        }
    }
    p.end();
    return Rgb(img);
}

// Device icons share the neutral glyph colour, while each action has its own, which is what tells
// the two clock pictures apart.
std::vector<NamedPicture> MacroRowPictures(const Theme& t) {
    return {
        {"Macro_Device_Keyboard.bmp", RowIcon(t, "keyboard", t["glyph"])},
        {"Macro_Device_Delay.bmp", RowIcon(t, "clock", t["glyph"])},
        {"Macro_Device_Mouse.bmp", RowIcon(t, "mouse", t["glyph"])},
        {"Macro_Action_Delay.bmp", RowIcon(t, "clock", t["accentLight"])},
        {"Macro_Action_Down.bmp", RowIcon(t, "down", t["accent"])},
        {"Macro_Action_Up.bmp", RowIcon(t, "up", t["danger"])},
    };
}

QImage Crop(const QImage& base, const Box& box) {
    return Rgb(base.copy(box.x, box.y, box.w, box.h));
}

std::vector<NamedPicture> UpdateToolPictures(const Theme& t, const QImage& base, const Box& box) {
    std::vector<NamedPicture> out;
    for (bool badge : {false, true}) {
        std::string stem = badge ? "Main_UpdateToolButton-1_" : "Main_UpdateToolButton_";
        // The badge changes the glyph colour only in the normal look; over and down use the same
        // colours with or without it.
        QColor glyph = badge ? t["accent"] : t["glyph"];
        out.push_back(
            {stem + "normal.bmp", GlyphOver(t, base, box, "update", QColor(), glyph, badge)});
        out.push_back({stem + "over.bmp",
                       GlyphOver(t, base, box, "update", t["faceLift"], t["accentLight"], badge)});
        out.push_back({stem + "down.bmp", GlyphOver(t, base, box, "update", t["accentDeep"],
                                                    t["accentLight"], badge)});
    }
    return out;
}

// Every look has a filled plate, so the page's pixels remain visible only at the rounded corners.
std::vector<NamedPicture> DirectionPictures(const Theme& t, const QImage& base, const Box& box) {
    return {
        {"colorEx_choice_UD_normal.bmp",
         GlyphOver(t, base, box, "updown", t["face"], t["glyph"], false)},
        {"colorEx_choice_UD_over.bmp",
         GlyphOver(t, base, box, "updown", t["faceLift"], t["accentLight"], false)},
        {"colorEx_choice_UD_down.bmp",
         GlyphOver(t, base, box, "updown", t["accent"], t["field"], false)},
    };
}

QImage DevicePicture(const Theme& t, const QImage& base, const Box& box) {
    QImage img = Crop(base, box).convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    // Keeps 4 pixels free above and below: a box 208 high gives a mouse 200 high and 94 wide, if
    // the box is wide enough. The glow may reach past this area and is cut at the picture's edge.
    DrawMouse(p, t, QRectF(0, 4, box.w, box.h - 8));
    p.end();
    return Rgb(img);
}

std::vector<QImage> ProgramIcon(const Theme& t, bool plugged, std::initializer_list<int> pixels) {
    std::vector<QImage> sizes;
    for (int s : pixels) {
        QImage img(s, s, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the area outside the rounded plate must be
        // cleared.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The half-pixel inset puts the middle of a 1-pixel outline on pixel centres and keeps it
        // inside the image.
        QRectF r(0.5, 0.5, s - 1, s - 1);
        p.setPen(QPen(plugged ? t["accent"] : t["glyphDim"], s >= 32 ? 2.0 : 1.0));
        p.setBrush(plugged ? t["accentDeep"] : t["faceDisabled"]);
        p.drawRoundedRect(r, s * 0.24, s * 0.24);
        QRectF body(s * 0.32, s * 0.14, s * 0.36, s * 0.72);
        p.setPen(Qt::NoPen);
        p.setBrush(plugged ? t["paperLift"] : t["glyphDim"]);
        p.drawRoundedRect(body, body.width() / 2, body.width() / 2);
        // Line widths grow with the icon but have a floor: this one is 1 at 16 pixels and 3 at 48,
        // and the slash below is 1.6 and 4.8.
        p.setPen(QPen(plugged ? t["accent"] : t["faceDisabled"], std::max(1.0, s / 16.0)));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.4));
        // Drawn last so that the mark crosses both the plate and the mouse.
        if (!plugged) {
            QPen slash(t["danger"], std::max(1.5, s / 10.0));
            slash.setCapStyle(Qt::RoundCap);
            p.setPen(slash);
            p.drawLine(QPointF(s * 0.18, s * 0.82), QPointF(s * 0.82, s * 0.18));
        }
        p.end();
        sizes.push_back(img);
    }
    return sizes;
}

}  // namespace zk::skingen
