// Composition: every control paints itself into the page's back buffer by copying rectangles of
// the page pictures (pixel for pixel, rows of three bytes), then draws its caption.
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "skin/skin_page.h"
#include "skin/slant.h"

namespace zk {

// Copies a rectangle to the same place in the back buffer, so page and buffer coordinates are
// equal. The rectangle is clipped to both images, and the slants can move the left and right edges
// from row to row.
void SkinPage::CopyFromPicture(PagePicture which, const SkinRect& rect, int slantLeft,
                               int slantRight) {
    // A missing Hide or Disable picture shows Normal; a missing Over or Down shows nothing new.
    const PictureDelta* state = which == PagePicture::Normal ? nullptr : StatePicture(which);
    if (state == nullptr && which != PagePicture::Normal && which != PagePicture::Hide &&
        which != PagePicture::Disable) {
        return;
    }
    if (!normal_ || rect.IsEmpty() || backBuffer_.isNull()) {
        return;
    }
    const int sourceW = state != nullptr ? state->Width() : normal_->width();
    const int sourceH = state != nullptr ? state->Height() : normal_->height();
    const int maxW = std::min(sourceW, backBuffer_.width());
    const int maxH = std::min(sourceH, backBuffer_.height());
    const int top = std::max(rect.top, 0);
    const int bottom = std::min(rect.bottom, maxH);
    for (int y = top; y < bottom; ++y) {
        // The edges are computed from the full rectangle, not from the clipped rows, so a control
        // that is cut off at the top keeps its slope.
        int left = SlantEdge(rect.left, slantLeft, rect.top, rect.bottom, y);
        int right = SlantEdge(rect.right, slantRight, rect.top, rect.bottom, y);
        left = std::max(left, 0);
        right = std::min(right, maxW);
        if (right <= left) {
            continue;
        }
        uchar* to = backBuffer_.scanLine(y) + left * 3;
        // A state picture holds only what differs from Normal, so reading its row needs Normal for
        // the rest.
        if (state != nullptr) {
            state->ReadRow(*normal_, y, left, right, to);
        } else {
            std::memcpy(to, normal_->constScanLine(y) + left * 3,
                        static_cast<size_t>(right - left) * 3);
        }
    }
    dirty_ = true;
}

// Paints in layers: body, caption, swatch, linked area, focus ring. Each covers the ones before
// it, so the order matters. Picture controls are left out because LoadPicture puts their pixels
// into the buffer itself, and the body copy would paint over them.
void SkinPage::PaintButton(SkinControl& b) {
    if (b.kind == SkinKind::Picture || (!b.visible && !b.drawWhenHidden) || backBuffer_.isNull()) {
        return;
    }
    // 1. Body.
    if (b.kind == SkinKind::Spin) {
        CopyFromPicture(PagePicture::Normal, b.spinText.rect);
        CopyFromPicture(b.PictureFor(b.spinUp), b.spinUp.rect);
        CopyFromPicture(b.PictureFor(b.spinDown), b.spinDown.rect);
    } else if (b.kind == SkinKind::Track && b.visible) {
        PaintTrack(b);
    } else if (b.kind == SkinKind::Percent && b.visible) {
        // The whole bar is laid down as Normal first, so a shrinking fill leaves nothing behind.
        // The fill changes its look only above the threshold: with a threshold of 80, 80 percent
        // shows Down and 81 shows Over.
        CopyFromPicture(PagePicture::Normal, b.imageRect);
        const int p = b.PercentFilled();
        CopyFromPicture(b.percentThreshold < p ? PagePicture::Over : PagePicture::Down,
                        b.PercentFillRect());
    } else {
        // Hidden tracks and percent bars that have drawWhenHidden set also come here and get the
        // plain picture of their state.
        CopyFromPicture(b.PictureFor(b.main), b.imageRect, b.slantLeft, b.slantRight);
    }
    const bool needCaption = !b.caption.isEmpty() && b.visible;
    // The same two conditions guard the linked caption in step 4, so the painter is already active
    // when that caption is drawn.
    const bool needLinkedCaption = !b.linkedArea.IsEmpty() && FindButton(b.linkedName) != nullptr;
    QPainter painter;
    if (needCaption || needLinkedCaption) {
        painter.begin(&backBuffer_);
    }
    // 2. Caption.
    if (needCaption) {
        if (b.kind == SkinKind::Percent) {
            DrawPercentCaption(painter, b);
        } else {
            DrawCaption(painter, b, b.caption, b.StyleForState());
        }
    }
    // 3. Colour swatch.
    if (b.kind == SkinKind::Swatch && b.visible) {
        if (b.swatchSpectrum || b.swatchRecolorWhite) {
            PaintSwatch(b);
        } else if (b.swatchColor != kKeepColor) {
            const SkinRect& r = b.textRect;
            // Colours keep red in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
            const QColor c(static_cast<int>(b.swatchColor & 0xFF),
                           static_cast<int>((b.swatchColor >> 8) & 0xFF),
                           static_cast<int>((b.swatchColor >> 16) & 0xFF));
            // Qt allows one active painter on an image at a time, so a second one is opened only
            // if the first was not begun. It ends with its block, before the focus ring may begin
            // the first.
            if (painter.isActive()) {
                painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), c);
            } else {
                QPainter fill(&backBuffer_);
                fill.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), c);
            }
        }
    }
    // 4. Linked control's area, in this control's state.
    if (!b.linkedArea.IsEmpty()) {
        PagePicture which;
        const bool suppress = b.linked != nullptr && b.linked->suppressCheckedLook;
        // A checked control shows its linked area as Down even when disabled, unless the linked
        // control suppresses that look. Otherwise the area follows the mouse: Normal when disabled
        // or not hot, Over when hot, Down when hot and pressed.
        if (b.checked && !suppress) {
            which = PagePicture::Down;
        } else if (!b.EffectivelyEnabled() || !b.main.hot) {
            which = PagePicture::Normal;
        } else {
            which = b.main.pressed ? PagePicture::Down : PagePicture::Over;
        }
        CopyFromPicture(which, b.linkedArea);
        if (const SkinControl* linked = FindButton(b.linkedName)) {
            if (!linked->caption.isEmpty()) {
                // The text and its place come from the linked control, but the style comes from
                // this one, so both captions change together.
                DrawCaption(painter, *linked, linked->caption, b.StyleForState());
            }
        }
    }
    // 5. The keyboard focus: a ring inside the control's rectangle, whatever its state.
    if (b.keyFocus && b.visible) {
        if (!painter.isActive()) {
            painter.begin(&backBuffer_);
        }
        DrawFocusFrame(painter, b);
    }
    dirty_ = true;
}

void SkinPage::DrawFocusFrame(QPainter& painter, const SkinControl& b) {
    const SkinRect& r = b.imageRect;
    if (r.Width() < 4 || r.Height() < 4) {
        return;
    }
    // In the control's caption colour, which stands out on the control in its current look.
    const uint32_t c = b.StyleForState().color;
    QPen pen(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                    static_cast<int>((c >> 16) & 0xFF)));
    pen.setWidth(2);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The two-pixel pen is centred on the outline, so the inset keeps the ring inside: in a
    // control 40 wide the outline runs from 2 to 38 and the ink from 1 to 39.
    painter.drawRect(QRect(r.left + 2, r.top + 2, r.Width() - 4, r.Height() - 4));
    painter.restore();
}

// Lays the bare track down first, which wipes the old fill and thumb, then the fill, then the
// thumb on top. A disabled track without thumbWhenDisabled stays bare.
void SkinPage::PaintTrack(SkinControl& b) {
    CopyFromPicture(PagePicture::Normal, b.trackArea.rect);
    if (!b.EffectivelyEnabled() && !b.thumbWhenDisabled) {
        return;
    }
    CopyFromPicture(PagePicture::Down, b.TrackFillRect());
    DrawThumb(b);
}

void SkinPage::DrawThumb(const SkinControl& b) {
    if (!b.useThumbPicture || b.thumbArea.rect.IsEmpty()) {
        return;
    }
    // Thumb pictures are stored in pairs, enabled then disabled: kind 1 uses entries 2 and 3. A
    // disabled control without a disabled picture falls back to the enabled one only if
    // thumbWhenDisabled is set.
    size_t index = static_cast<size_t>(b.thumbKind) * 2;
    if (!b.EffectivelyEnabled()) {
        if (thumbs_[index + 1]) {
            ++index;
        } else if (!b.thumbWhenDisabled) {
            return;
        }
    }
    if (!thumbs_[index]) {
        return;
    }
    const QImage& thumb = *thumbs_[index];
    const uint32_t key = thumbKeys_[index];
    const SkinRect& r = b.thumbArea.rect;
    for (int row = 0; row < std::min(r.Height(), thumb.height()); ++row) {
        const int y = r.top + row;
        if (y < 0 || y >= backBuffer_.height()) {
            continue;
        }
        const uchar* src = thumb.constScanLine(row);
        uchar* dst = backBuffer_.scanLine(y);
        for (int col = 0; col < std::min(r.Width(), thumb.width()); ++col) {
            const int x = r.left + col;
            if (x < 0 || x >= backBuffer_.width()) {
                continue;
            }
            const uchar* p = src + col * 3;
            // Pixels are stored blue, green, red, so this value has red in its high byte, the
            // reverse of the caption and swatch colours. Pixels equal to the key are skipped and
            // the track shows through.
            const uint32_t rgb = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            if (rgb != key) {
                std::memcpy(dst + x * 3, p, 3);
            }
        }
    }
    dirty_ = true;
}

void SkinPage::PaintSwatch(SkinControl& b) {
    const SkinRect r{std::max(b.textRect.left, 0), std::max(b.textRect.top, 0),
                     std::min(b.textRect.right, backBuffer_.width()),
                     std::min(b.textRect.bottom, backBuffer_.height())};
    if (r.IsEmpty()) {
        return;
    }
    if (b.swatchSpectrum) {
        const int w = b.textRect.Width();
        // The row is built for the full, unclipped width, so a swatch that is partly outside the
        // page keeps its colours in place; skip then drops the columns cut off at the left.
        std::vector<uchar> row(static_cast<size_t>(w) * 3);
        double a = 0;
        int phase = 0;
        for (int col = 0; col < w; ++col) {
            // Each phase blends two colours: red to blue, blue to green, green to red. At a width
            // of 256 the step is 3: column 85 reaches 255, pure blue, and column 86 starts phase 1
            // with a = 3.
            if (a > 255) {
                a -= 255;
                ++phase;
            }
            const int e = static_cast<int>(a);
            int red = 255 - e, green = 0, blue = e;
            if (phase == 1) {
                red = 0;
                green = e;
                blue = 255 - e;
            } else if (phase == 2) {
                red = e;
                green = 255 - e;
                blue = 0;
            }
            row[col * 3] = static_cast<uchar>(std::clamp(blue, 0, 255));
            row[col * 3 + 1] = static_cast<uchar>(std::clamp(green, 0, 255));
            row[col * 3 + 2] = static_cast<uchar>(std::clamp(red, 0, 255));
            a += 768.0 / w;
        }
        const int skip = r.left - b.textRect.left;
        for (int y = r.top; y < r.bottom; ++y) {
            std::memcpy(backBuffer_.scanLine(y) + r.left * 3, row.data() + skip * 3,
                        static_cast<size_t>(r.Width()) * 3);
        }
    } else {
        const uchar red = static_cast<uchar>(b.swatchColor & 0xFF);
        const uchar green = static_cast<uchar>((b.swatchColor >> 8) & 0xFF);
        const uchar blue = static_cast<uchar>((b.swatchColor >> 16) & 0xFF);
        for (int y = r.top; y < r.bottom; ++y) {
            uchar* line = backBuffer_.scanLine(y);
            for (int x = r.left; x < r.right; ++x) {
                uchar* p = line + x * 3;
                // Only nearly white pixels take the colour, so darker outlines in the picture
                // survive: 230, 240, 255 is replaced, 229, 255, 255 is not. The test reads the
                // buffer, so the body must have been copied first; over an earlier swatch colour
                // it could find nothing to replace.
                if (p[0] >= 230 && p[1] >= 230 && p[2] >= 230) {
                    p[0] = blue;
                    p[1] = green;
                    p[2] = red;
                }
            }
        }
    }
    dirty_ = true;
}

}  // namespace zk
