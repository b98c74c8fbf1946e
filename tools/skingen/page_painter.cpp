/*
 * Paints a skin page as one picture per PageState, and the mask of its window shape, from a
 * PageSpec and the colours of a Theme. PaintPage lays down surface, decorations, leader lines and
 * controls in that order, each over the one before; PaintControl chooses the drawing by the
 * control's look and the colours by the state. Painting reports no errors and skips looks and
 * decorations it does not know, so CheckPage is the place where they are found and belongs before
 * it. TextRect repeats the geometry of the painted faces, so the two must change together. Nothing
 * is kept between calls.
 */
#include "tools/skingen/page_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <set>

#include "tools/skingen/device_art.h"
#include "tools/skingen/glyphs.h"

namespace zk::skingen {
namespace {

// The looks CheckPage accepts. "label", "place" and "picture" have no branch in PaintControl, so
// such controls leave the page as it is. A new look needs an entry here and a branch there.
const std::set<std::string> kLooks = {"label", "place", "picture",  "plate", "button", "flat",
                                      "chip",  "tab",   "glyph",    "check", "radio",  "field",
                                      "list",  "track", "progress", "spin",  "swatch"};
// Each kind here has its branch in PaintDeco; add to both together.
const std::set<std::string> kDecos = {"card", "strip", "hline", "vline", "logo", "mouse"};

QRectF F(const Box& b) {
    return QRectF(b.x, b.y, b.w, b.h);
}

QRectF Inset(const QRectF& r, qreal d) {
    return r.adjusted(d, d, -d, -d);
}

// Gives the fallback unless the option holds exactly one integer, so both a missing value and a
// list such as "4,6" count as not set.
int IntOption(const ControlSpec& c, const char* key, int fallback) {
    auto v = ParseIntList(c.Option(key));
    return v && v->size() == 1 ? (*v)[0] : fallback;
}

// An invalid `border` means no outline. The function leaves its pen, brush and antialiasing set on
// the painter, so callers that care save and restore around it.
void RoundFill(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
               const QColor& border = QColor(), qreal borderWidth = 1.0) {
    p.setRenderHint(QPainter::Antialiasing, true);
    if (border.isValid()) {
        // A pen is centred on its path, so the path moves in by half the pen's width to keep the
        // outline inside `r`: a 2 pixel border on a box from 0 to 100 runs along 1 and 99 and
        // covers 0 to 2 and 98 to 100.
        QRectF inner =
            r.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
        p.setPen(QPen(border, borderWidth));
        p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(inner, radius, radius);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
}

// Fill, border and glyph colours of the face of one control in one state.
struct Face {
    QColor fill;
    QColor border;
    qreal borderWidth = 1.0;
    QColor glyph;
};

// The tone shows in the Normal picture alone; over, pressed and disabled buttons look the same
// whatever their tone.
Face ButtonFace(const Theme& t, const ControlSpec& c, PageState s) {
    const std::string tone = c.Option("tone");
    switch (s) {
        case PageState::Over:
            return {t["accentLight"], QColor(), 1, t["field"]};
        case PageState::Down:
            return {t["accent"], QColor(), 1, t["field"]};
        case PageState::Disable:
            return {t["faceDisabled"], t["line"], 1, t["glyphDim"]};
        default:
            if (tone == "accent") {
                return {t["accentDeep"], t["accent"], 1, t["glyph"]};
            }
            if (tone == "danger") {
                return {t["face"], t["danger"], 1, t["glyph"]};
            }
            if (tone == "quiet") {
                return {t["card"], t["line"], 1, t["glyph"]};
            }
            return {t["face"], t["line"], 1, t["glyph"]};
    }
}

// Unlike a button, a flat face keeps its accent outline when pressed and marks the press by
// doubling it to 2 pixels. The spin look borrows the fill and glyph colours for its arrows.
Face FlatFace(const Theme& t, const ControlSpec& c, PageState s) {
    switch (s) {
        case PageState::Over:
            return {t["faceLift"], t["accent"], 1, t["accentLight"]};
        case PageState::Down:
            return {t["accentDeep"], t["accent"], 2, t["accentLight"]};
        case PageState::Disable:
            return {t["faceDisabled"], t["line"], 1, t["glyphDim"]};
        default:
            if (c.Option("tone") == "accent") {
                return {t["accentDeep"], t["accent"], 1, t["glyph"]};
            }
            return {t["face"], t["line"], 1, t["glyph"]};
    }
}

// The light counterpart of ButtonFace, built on the paper colours with dark glyphs.
Face ChipFace(const Theme& t, const ControlSpec& c, PageState s) {
    switch (s) {
        case PageState::Over:
            return {t["paperLift"], t["accent"], 1.5, t["field"]};
        case PageState::Down:
            return {t["accent"], QColor(), 1, t["field"]};
        case PageState::Disable:
            // A chip whose window draws its disabled text light goes dark; the others stay light
            // under their dark text.
            if (c.Option("disable") == "dark") {
                return {t["paperDisabled"], QColor(), 1, t["glyphDim"]};
            }
            return {t["paper"].darker(110), QColor(), 1, t["paperLine"]};
        default:
            return {t["paper"], t["paperLine"], 1, t["field"]};
    }
}

// Where an icon sits inside a face: a square at the left or right end, or the centre.
QRectF IconBox(const QRectF& r, const std::string& at) {
    // The icon is 62% of the shorter side, centred in a square at its end and then moved 2 pixels
    // inwards. In a face 100 x 30 the square is 30 and the icon 18.6, so it starts 7.7 pixels from
    // the left edge, or ends 7.7 from the right one.
    qreal side = std::min(r.height(), r.width());
    qreal g = side * 0.62;
    if (at == "left") {
        return QRectF(r.left() + (side - g) / 2 + 2, r.center().y() - g / 2, g, g);
    }
    if (at == "right") {
        return QRectF(r.right() - side + (side - g) / 2 - 2, r.center().y() - g / 2, g, g);
    }
    return QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g);
}

void PaintFace(QPainter& p, const Theme& t, const ControlSpec& c, const QRectF& r, const Face& f) {
    qreal radius = IntOption(c, "r", t.controlRadius);
    RoundFill(p, r, radius, f.fill, f.border, f.borderWidth);
    std::string icon = c.Option("icon");
    if (!icon.empty()) {
        DrawGlyph(p, icon, IconBox(r, c.Option("iconAt", "center")), f.glyph);
    }
}

// Draws the whole row: an optional background, then the box or circle at its left. Down is the
// checked look, with a tick or dot; the other states show an empty box.
void PaintCheck(QPainter& p, const Theme& t, const ControlSpec& c, const QRectF& r, PageState s,
                bool round) {
    const bool paper = c.Option("surface") == "paper";
    // An invalid colour means no row background, so on a dark surface the Normal and Disable rows
    // let the page show through.
    QColor rowFill = paper ? t["paper"] : QColor();
    QColor boxLine = paper ? t["paperLine"].darker(130) : t["glyphDim"];
    if (s == PageState::Over) {
        rowFill = paper ? t["paperLift"] : t["card"].lighter(115);
        boxLine = t["accent"];
    }
    if (s == PageState::Down) {
        rowFill = paper ? t["accentLight"] : t["card"].lighter(108);
        boxLine = t["accent"];
    }
    if (s == PageState::Disable) {
        rowFill = paper ? t["paper"].darker(112) : QColor();
        boxLine = paper ? t["paperLine"] : t["line"];
    }
    if (rowFill.isValid()) {
        RoundFill(p, r, IntOption(c, "r", t.controlRadius), rowFill);
    }
    // At most 16 pixels, with 2 free above and below in lower rows, and centred in a square as
    // wide as the row is high: a row of 20 gives a box of 16 starting 2 pixels in, a row of 30 the
    // same box 7 pixels in. TextRect starts the caption where that square ends.
    qreal side = std::min<qreal>(16, r.height() - 4);
    QRectF box(r.left() + (r.height() - side) / 2, r.center().y() - side / 2, side, side);
    if (round) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(boxLine, 1.6));
        p.setBrush(paper ? t["paperLift"] : t["field"]);
        p.drawEllipse(Inset(box, 0.8));
        if (s == PageState::Down) {
            p.setPen(Qt::NoPen);
            p.setBrush(t["accent"]);
            // The radii are a quarter of the box, so a 16 pixel circle gets a dot 8 pixels across.
            p.drawEllipse(box.center(), side * 0.25, side * 0.25);
        }
    } else if (s == PageState::Down) {
        RoundFill(p, box, 3, t["accent"]);
        DrawGlyph(p, "tick", Inset(box, 1), t["field"]);
    } else {
        RoundFill(p, box, 3, paper ? t["paperLift"] : t["field"], boxLine, 1.6);
    }
}

// A bar centred on the height of `r` with fully rounded ends: thickness 6 in a box from 10 to 30
// covers 17 to 23.
void PaintGroove(QPainter& p, const QRectF& r, qreal thickness, const QColor& fill) {
    QRectF g(r.left(), r.center().y() - thickness / 2, r.width(), thickness);
    RoundFill(p, g, thickness / 2, fill);
}

// Draws one control in one state. The states differ in colours and marks, but the box stays the
// same, and the painter is given back as it came.
void PaintControl(QPainter& p, const Theme& t, const ControlSpec& c, PageState s) {
    QRectF r = Inset(F(c.box), IntOption(c, "inset", 0));
    const std::string& look = c.look;
    p.save();
    // Clips to the full box, not the inset one, so no look can paint over its neighbours, even
    // with a glyph or outline that reaches too far.
    p.setClipRect(F(c.box));
    if (look == "plate") {
        RoundFill(p, r, IntOption(c, "r", t.controlRadius), t[c.Option("fill", "paper")]);
    } else if (look == "button") {
        PaintFace(p, t, c, r, ButtonFace(t, c, s));
    } else if (look == "flat") {
        PaintFace(p, t, c, r, FlatFace(t, c, s));
    } else if (look == "chip") {
        PaintFace(p, t, c, r, ChipFace(t, c, s));
    } else if (look == "tab") {
        if (s == PageState::Over) {
            PaintFace(p, t, c, r, {t["accentLight"], QColor(), 1, t["field"]});
        } else if (s == PageState::Down) {
            PaintFace(p, t, c, r, {t["accent"], QColor(), 1, t["field"]});
        } else {
            QRectF underline(r.left() + 10, r.bottom() - 3, r.width() - 20, 2);
            RoundFill(p, underline, 1, s == PageState::Disable ? t["faceDisabled"] : t["line"]);
        }
    } else if (look == "glyph") {
        const bool paper = c.Option("surface") == "paper";
        const bool danger = c.Option("tone") == "danger";
        QColor glyph = paper ? t["field"] : t["glyph"];
        // Half the shorter side by default, which turns a square control's hover background into a
        // circle. Normal and Disable draw no background at all.
        qreal radius = IntOption(c, "r", static_cast<int>(std::min(r.width(), r.height()) / 2));
        if (s == PageState::Over) {
            RoundFill(p, r, radius,
                      danger ? t["danger"] : (paper ? t["paperLift"] : t["faceLift"]));
            glyph = danger ? t["paperLift"] : (paper ? t["field"] : t["accentLight"]);
        } else if (s == PageState::Down) {
            RoundFill(p, r, radius, danger ? t["danger"].darker(125) : t["accentDeep"]);
            glyph = danger ? t["paperLift"] : t["accentLight"];
        } else if (s == PageState::Disable) {
            glyph = paper ? t["paperLine"] : t["glyphDim"];
        }
        // "scale" is a percentage of the shorter side: the default of 70 makes a 21 pixel glyph in
        // a 30 pixel box.
        qreal scale = IntOption(c, "scale", 70) / 100.0;
        qreal side = std::min(r.width(), r.height()) * scale;
        DrawGlyph(p, c.Option("icon"),
                  QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), glyph);
    } else if (look == "check" || look == "radio") {
        PaintCheck(p, t, c, r, s, look == "radio");
    } else if (look == "field" || look == "list") {
        const bool paper = c.Option("surface") == "paper";
        RoundFill(p, r, IntOption(c, "r", look == "list" ? t.cardRadius - 2 : 4),
                  paper ? t["paperLift"] : t["field"], paper ? t["paperLine"] : t["line"]);
    } else if (look == "track") {
        // The engine copies the empty track from Normal and the filled part from Down; the
        // thumb comes from the thumb pictures.
        QColor fill = s == PageState::Down ? t["accent"] : t["line"];
        PaintGroove(p, r, 6, fill);
    } else if (look == "progress") {
        // The filled bar is in the Over and Down pictures, the empty one with its outline in
        // Normal and Disable.
        QColor fill = (s == PageState::Over || s == PageState::Down) ? t["accent"] : t["field"];
        RoundFill(p, r, r.height() / 2, fill,
                  s == PageState::Normal || s == PageState::Disable ? t["line"] : QColor());
    } else if (look == "spin") {
        // Text area at the left, up and down halves in the last 16 pixels (the engine's split).
        RoundFill(p, r, 4, t["field"], t["line"]);
        QRectF arrows(r.right() - 16, r.top(), 16, r.height());
        // The lower half gets the rounded-down part, so an odd pixel goes to the upper one: a
        // height of 21 splits into 11 above and 10 below.
        qreal split = r.bottom() - std::floor(r.height() / 2);
        QRectF up(arrows.left(), arrows.top(), 16, split - arrows.top());
        QRectF down(arrows.left(), split, 16, arrows.bottom() - split);
        Face f = FlatFace(t, c, s);
        for (const auto& [half, icon] : {std::pair{up, "up"}, std::pair{down, "down"}}) {
            p.setPen(Qt::NoPen);
            p.setBrush(f.fill);
            p.drawRect(Inset(half, 1));
            DrawGlyph(p, icon, Inset(half, 1), f.glyph);
        }
    } else if (look == "swatch") {
        // Only the outline tells the states apart, thicker when pressed. The middle keeps the
        // field colour, and TextRect returns the area inside the outline.
        QColor border = s == PageState::Over   ? t["accent"]
                        : s == PageState::Down ? t["accentLight"]
                                               : t["line"];
        RoundFill(p, r, 4, t["field"], border, s == PageState::Down ? 2.5 : 1.2);
    }
    p.restore();
}

void PaintLogo(QPainter& p, const Theme& t, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    RoundFill(p, r, r.width() * 0.28, t["accentDeep"], t["accent"], 1.4);
    QPen pen(t["accent"], r.width() * 0.11);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // Two chevrons, one a fifth of the height below the other. In a 100 x 100 box the first runs
    // from 34 down to 50 and back, the second from 54 to 70.
    for (int i = 0; i < 2; ++i) {
        qreal y = r.top() + r.height() * (0.34 + i * 0.2);
        QPainterPath chevron;
        chevron.moveTo(r.left() + r.width() * 0.28, y);
        chevron.lineTo(r.center().x(), y + r.height() * 0.16);
        chevron.lineTo(r.right() - r.width() * 0.28, y);
        p.drawPath(chevron);
    }
    p.restore();
}

void PaintDeco(QPainter& p, const Theme& t, const DecoSpec& d) {
    QRectF r = F(d.box);
    // An option's value is itself the name of a theme colour. CheckPage looks at the keys "fill"
    // and "border", so a further colour key used here has to be added there too.
    auto colour = [&](const char* key, const char* fallback) {
        auto it = d.options.find(key);
        return t[it == d.options.end() ? fallback : it->second];
    };
    if (d.kind == "card") {
        // A card has an outline only if the option is given, so the fallback "line" serves just to
        // complete the call.
        QColor border = d.options.count("border") ? colour("border", "line") : QColor();
        auto rad = d.options.count("r") ? ParseIntList(d.options.at("r")) : std::nullopt;
        RoundFill(p, r, rad && rad->size() == 1 ? (*rad)[0] : t.cardRadius, colour("fill", "card"),
                  border);
    } else if (d.kind == "strip") {
        p.fillRect(r, colour("fill", "panel"));
    } else if (d.kind == "hline") {
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), colour("fill", "line"));
    } else if (d.kind == "vline") {
        p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), colour("fill", "line"));
    } else if (d.kind == "logo") {
        PaintLogo(p, t, r);
    } else if (d.kind == "mouse") {
        DrawMouse(p, t, r);
    }
}

// The first drawn mouse of the page, or null. Leader lines go to that one even if there are more.
// The pointer leads into page.decos and lasts as long as that list is unchanged.
const DecoSpec* MouseDeco(const PageSpec& page) {
    for (const auto& d : page.decos) {
        if (d.kind == "mouse") {
            return &d;
        }
    }
    return nullptr;
}

// A leader line from the control's inner edge to the physical button it configures.
void PaintLeader(QPainter& p, const Theme& t, const ControlSpec& c, const DecoSpec& mouse) {
    auto n = ParseIntList(c.Option("lead"));
    // Controls without a single button number in "lead" get no line, so PaintPage can call this
    // for all controls.
    if (!n || n->size() != 1) {
        return;
    }
    QRectF box = F(mouse.box);
    QRectF body = MouseBody(box);
    QPointF target = MouseButtonPoint(box, (*n)[0]);
    QRectF r = F(c.box);
    // The side is judged by centres: a control left of the middle of the body is joined from its
    // right edge, any other from its left edge.
    const bool leftSide = r.center().x() < body.center().x();
    QPointF start(leftSide ? r.right() + 1 : r.left() - 1, r.center().y());
    // The line runs level until 8 pixels before the body, then slants to the button. With a
    // control ending at x = 100 and a body starting at 200, it starts at 101 and bends at 192.
    QPointF elbow(leftSide ? body.left() - 8 : body.right() + 8, start.y());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor line = t["accent"];
    line.setAlpha(150);
    QPen pen(line, 1.3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(start);
    path.lineTo(elbow);
    path.lineTo(target);
    p.drawPath(path);
    p.setPen(QPen(t["accent"], 1.5));
    p.setBrush(t["field"]);
    // Drawn after the line and opaque, so the dot covers the line's end.
    p.drawEllipse(target, 3.2, 3.2);
    p.restore();
}

void PaintSurface(QPainter& p, const PageSpec& page, const Theme& t) {
    QRectF all(0, 0, page.width, page.height);
    if (page.IsWindow()) {
        // The whole picture takes the "outside" colour first, so the corners beyond the rounded
        // surface have a defined colour.
        p.fillRect(all, t["outside"]);
        RoundFill(p, all, page.cornerRadius, t[page.surface], t["line"]);
    } else {
        p.fillRect(all, t[page.surface]);
    }
}

}  // namespace

// There is no default case, so a compiler that checks enum switches points here when a state is
// added. The last return serves values outside the enum.
const char* StateSuffix(PageState state) {
    switch (state) {
        case PageState::Normal:
            return "normal";
        case PageState::Over:
            return "over";
        case PageState::Down:
            return "down";
        case PageState::Disable:
            return "disable";
        case PageState::Hide:
            return "hide";
    }
    return "";
}

// The capitalised twin of StateSuffix; a new state needs an entry in both.
const char* StateKey(PageState state) {
    switch (state) {
        case PageState::Normal:
            return "Normal";
        case PageState::Over:
            return "Over";
        case PageState::Down:
            return "Down";
        case PageState::Disable:
            return "Disable";
        case PageState::Hide:
            return "Hide";
    }
    return "";
}

// An explicit "text" box wins, then the part of the control its look leaves free. No value means
// the look asks for no special rectangle, as with a centred icon.
std::optional<Box> TextRect(const ControlSpec& c) {
    if (auto given = c.BoxOption("text")) {
        return given;
    }
    const Box& b = c.box;
    if ((c.look == "check" || c.look == "radio") && b.w > b.h) {
        // Leaves out the square that holds the box: a row at (10, 20) of 120 x 24 gives (34, 20)
        // of 96 x 24.
        return Box{b.x + b.h, b.y, b.w - b.h, b.h};
    }
    if (c.look == "swatch") {
        int d = IntOption(c, "inner", 4);
        // Takes the margin off both sides: with the default of 4, a swatch of 40 x 20 leaves 32 x
        // 12.
        return Box{b.x + d, b.y + d, b.w - 2 * d, b.h - 2 * d};
    }
    if (!c.Option("icon").empty() && c.look != "glyph") {
        std::string at = c.Option("iconAt", "center");
        // An icon at one end takes a square of the control's height, so the caption gets the rest.
        // This is worked out from the full box and ignores "inset".
        if (at == "left") {
            return Box{b.x + b.h, b.y, b.w - b.h, b.h};
        }
        if (at == "right") {
            return Box{b.x, b.y, b.w - b.h, b.h};
        }
    }
    return std::nullopt;
}

std::vector<std::string> CheckPage(const PageSpec& page, const Theme& theme) {
    std::vector<std::string> errors;
    auto at = [&](int line, const std::string& what) {
        errors.push_back(page.iniPath + " line " + std::to_string(line) + ": " + what);
    };
    if (!theme.Has(page.surface)) {
        at(0, "unknown surface colour " + page.surface);
    }
    for (const auto& d : page.decos) {
        if (!kDecos.count(d.kind)) {
            at(d.line, "unknown decoration " + d.kind);
        }
        for (const char* key : {"fill", "border"}) {
            auto it = d.options.find(key);
            if (it != d.options.end() && !theme.Has(it->second)) {
                at(d.line, "unknown colour " + it->second);
            }
        }
    }
    std::set<std::string> names;
    for (const auto& c : page.controls) {
        if (!kLooks.count(c.look)) {
            at(c.line, "unknown look " + c.look);
        }
        std::string icon = c.Option("icon");
        // The "glyph" look must have an icon, so an empty name is an error there; with other looks
        // it means no icon.
        if ((!icon.empty() || c.look == "glyph") && !IsGlyph(icon)) {
            at(c.line, "unknown glyph '" + icon + "'");
        }
        if (c.Flag("lead") && !MouseDeco(page)) {
            at(c.line, "a leader line needs a drawn mouse on the page");
        }
        if (auto tr = TextRect(c); tr && !c.box.Contains(*tr)) {
            at(c.line, "the text rectangle of '" + c.name + "' leaves the control");
        }
        // The second and later uses of a name are reported, each at its own line.
        if (!names.insert(c.name).second) {
            at(c.line, "the name '" + c.name + "' is used twice");
        }
    }
    // A decoration that belongs to hideable controls must lie under them entirely, or a part of
    // it would stay on screen when they are hidden.
    for (const auto& d : page.decos) {
        // The presence of the option counts, not its value, just as in PaintPage.
        if (!d.options.count("hide")) {
            continue;
        }
        // Tests pixel by pixel, because several controls may cover the decoration together. Right
        // and bottom edges are exclusive: a box at x = 10 with width 5 covers 10 to 14.
        for (int y = d.box.y; y < d.box.Bottom(); ++y) {
            for (int x = d.box.x; x < d.box.Right(); ++x) {
                bool covered = false;
                for (const auto& c : page.controls) {
                    covered = covered || (x >= c.box.x && x < c.box.Right() && y >= c.box.y &&
                                          y < c.box.Bottom());
                }
                if (!covered) {
                    at(d.line, "the hideable decoration is not covered by controls at (" +
                                   std::to_string(x) + ", " + std::to_string(y) + ")");
                    // Ends the outer loop as well, so each decoration reports its first uncovered
                    // pixel and not thousands of them.
                    y = d.box.Bottom();
                    break;
                }
            }
        }
    }
    return errors;
}

// In the Hide picture the controls and the decorations marked "hide" are left out, so it shows
// what lies beneath them.
QImage PaintPage(const PageSpec& page, const Theme& t, PageState state) {
    QImage img(page.width, page.height, QImage::Format_RGB32);
    QPainter p(&img);
    PaintSurface(p, page, t);
    for (const auto& d : page.decos) {
        if (state == PageState::Hide && d.options.count("hide")) {
            continue;
        }
        // PaintDeco changes pen, brush and render hints, which must not carry over to the next
        // decoration.
        p.save();
        PaintDeco(p, t, d);
        p.restore();
    }
    // After the decorations so that the lines run over the mouse, before the controls so that a
    // control covers a line crossing it. The state plays no part, so the lines are the same in all
    // the pictures, Hide included.
    if (const DecoSpec* mouse = MouseDeco(page)) {
        for (const auto& c : page.controls) {
            PaintLeader(p, t, c, *mouse);
        }
    }
    if (state != PageState::Hide) {
        for (const auto& c : page.controls) {
            PaintControl(p, t, c, state);
        }
    }
    p.end();
    return img.convertToFormat(QImage::Format_RGB888);
}

// Black inside the window shape and white outside, with the same size and corner radius as
// PaintSurface uses for a window.
QImage PaintMask(const PageSpec& page) {
    QImage img(page.width, page.height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Without antialiasing each pixel is either black or white; smoothed corners would add greys
    // that belong to neither side.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, page.width, page.height), page.cornerRadius,
                        page.cornerRadius);
    p.drawPath(path);
    p.end();
    return img.convertToFormat(QImage::Format_RGB888);
}

}  // namespace zk::skingen
