// Captions of skin controls: fonts as a 96-dpi Windows screen sizes them, the text layout of
// each control kind, fit-to-text and truncation.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "skin/skin_page.h"

namespace zk {
namespace {

// Point size to pixel height as a 96-dpi screen rounds it (MulDiv(points, 96, 72)).
int PixelsForPoints(int points) {
    const int px = (std::abs(points) * 96 + 36) / 72;
    return std::max(px, 1);
}

QRect ToQRect(const SkinRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QColor FromColorRef(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Width and height of a caption laid out from the rectangle's top-left corner: one line, or
// broken at words within the rectangle's width.
QSize MeasureText(const QFontMetrics& fm, const QRect& within, const QString& text, bool wordWrap) {
    if (wordWrap) {
        const QRect r = fm.boundingRect(QRect(within.left(), within.top(), within.width(), 1 << 20),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return r.size();
    }
    return QSize(fm.horizontalAdvance(text), fm.height());
}

}  // namespace

QFont SkinPage::FontFor(const SkinTextStyle& style) const {
    QFont font(fontFamily_);
    font.setPixelSize(PixelsForPoints(style.size));
    font.setBold((style.style & kSkinBold) != 0);
    font.setItalic((style.style & kSkinItalic) != 0);
    font.setUnderline((style.style & kSkinUnderline) != 0);
    font.setStrikeOut((style.style & kSkinStrikeOut) != 0);
    // ClearType quality: the platform's anti-aliasing.
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void SkinPage::DrawCaption(QPainter& painter, const SkinControl& b, const QString& caption,
                           const SkinTextStyle& style) {
    const QFont font = FontFor(style);
    painter.setFont(font);
    painter.setPen(FromColorRef(style.color));
    const QFontMetrics fm(font);
    const QRect start = ToQRect(b.textRect);
    painter.save();
    painter.setClipRect(start);
    if (b.kind == SkinKind::Spin) {
        painter.drawText(start, Qt::AlignCenter | Qt::TextSingleLine,
                         fm.elidedText(caption, Qt::ElideRight, start.width()));
        painter.restore();
        return;
    }
    QRect r = start;
    int horizontal = Qt::AlignHCenter;
    if (b.alignment < 0) {
        r.setLeft(r.left() + 4);
        horizontal = Qt::AlignLeft;
    } else if (b.alignment > 0) {
        r.setRight(r.right() - 4);
        horizontal = Qt::AlignRight;
    }
    if (b.wordWrap) {
        const QSize size = MeasureText(fm, r, caption, true);
        r.setTop(r.top() + std::max(0, (r.height() - size.height()) / 2));
        painter.drawText(r, horizontal | Qt::AlignTop | Qt::TextWordWrap, caption);
    } else {
        painter.drawText(r, horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                         fm.elidedText(caption, Qt::ElideRight, std::max(0, r.width())));
    }
    painter.restore();
}

void SkinPage::DrawPercentCaption(QPainter& painter, const SkinControl& b) {
    const QFont font = FontFor(b.StyleForState());
    painter.setFont(font);
    const QFontMetrics fm(font);
    const QRect control = ToQRect(b.imageRect);
    // Centred in the whole bar and cut only where the bar is too narrow: the measured width is
    // rounded and can fall short of the text's real advance, which would elide a caption that
    // fits ("100%" drawn as "10...").
    const QRect r = control;
    const QString text = fm.elidedText(b.caption, Qt::ElideRight, control.width());
    const QColor outline = FromColorRef(~b.baseTextColor & 0xFFFFFF);
    painter.save();
    painter.setClipRect(control);
    const QPoint offsets[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    painter.setPen(outline);
    for (const QPoint& o : offsets) {
        painter.drawText(r.translated(o), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.setPen(FromColorRef(b.baseTextColor));
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

bool SkinPage::ApplyCaption(SkinControl& b, const QString& text, bool alwaysRepaint) {
    const QFontMetrics fm(FontFor(b.StyleForState()));
    const QRect textRect = ToQRect(b.textRect);
    // 1. The main area: the image rectangle, or only where the caption is.
    if (!b.fitToText) {
        b.main.rect = b.imageRect;
    } else if (!text.isEmpty()) {
        const QSize size = MeasureText(fm, textRect, text, b.wordWrap);
        SkinRect r;
        r.top = b.textRect.top + (b.textRect.Height() - size.height()) / 2;
        r.bottom = r.top + size.height();
        if (b.alignment == 0) {
            r.left = b.textRect.left + (b.textRect.Width() - size.width()) / 2;
            r.right = r.left + size.width();
        } else if (b.alignment < 0) {
            r.right = b.textRect.left + 4 + size.width();
            r.left = b.imageRect.left;
        } else {
            r.left = b.textRect.right - 4 - size.width();
            r.right = b.imageRect.right;
        }
        r.left = std::max(r.left, b.imageRect.left);
        r.top = std::max(r.top, b.imageRect.top);
        r.right = std::min(r.right, b.imageRect.right);
        r.bottom = std::min(r.bottom, b.imageRect.bottom);
        b.main.rect = r;
    } else if (b.alignment == 0 || b.textRect == b.imageRect) {
        b.main.rect = SkinRect{};
    } else if (b.alignment < 0) {
        b.main.rect =
            SkinRect{b.imageRect.left, b.imageRect.top, b.textRect.left, b.imageRect.bottom};
    } else {
        b.main.rect =
            SkinRect{b.textRect.right, b.imageRect.top, b.imageRect.right, b.imageRect.bottom};
    }
    // 2. Truncation.
    b.truncated = false;
    if (b.hintWhenTruncated && !text.isEmpty()) {
        QRect inset = textRect;
        if (b.alignment < 0) {
            inset.setLeft(inset.left() + 4);
        } else if (b.alignment > 0) {
            inset.setRight(inset.right() - 4);
        }
        const QSize size = MeasureText(fm, inset, text, b.wordWrap);
        b.truncated =
            size.width() > inset.width() || (b.wordWrap && size.height() > inset.height());
    }
    // 3. Store and show.
    if (text != b.caption) {
        b.caption = text;
        Repaint(b, true);
        Announce(b, SkinChange::Name);
        return true;
    }
    if (alwaysRepaint) {
        Repaint(b, true);
    }
    return false;
}

}  // namespace zk
