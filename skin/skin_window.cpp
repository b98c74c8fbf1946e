// Placing a page's owner window and giving it its shape: the mask bitmap's shape, and the
// transparent colour's pixels left out of it (this is what makes them see-through on an X11
// desktop without a compositor, and it works the same with one).
#include <QGuiApplication>
#include <QScreen>
#include <QVector>
#include <QWidget>

#include "skin/skin_window.h"

#include <algorithm>

#include "skin/region_from_mask.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {
namespace {

// Passes the rectangles to setRects as they are, so the caller must supply them free of overlaps,
// ordered top to bottom and then left to right. An empty list gives an empty region.
QRegion ToRegion(const std::vector<SkinRect>& rects) {
    QVector<QRect> qrects;
    qrects.reserve(static_cast<qsizetype>(rects.size()));
    for (const SkinRect& r : rects) {
        qrects.append(QRect(r.left, r.top, r.Width(), r.Height()));
    }
    QRegion region;
    if (!qrects.isEmpty()) {
        region.setRects(qrects.constData(), static_cast<int>(qrects.size()));
    }
    return region;
}

// Every run of back-buffer pixels that differ from the key, one row at a time.
QRegion OpaquePixels(const QImage& image, uint32_t keyRgb) {
    std::vector<SkinRect> rects;
    // The key is 0xRRGGBB while a pixel is read as three bytes, blue first: key 0xFF8000 matches
    // the bytes 00, 80, FF. An image in another pixel layout would be misread.
    const uchar blue = static_cast<uchar>(keyRgb & 0xFF);
    const uchar green = static_cast<uchar>((keyRgb >> 8) & 0xFF);
    const uchar red = static_cast<uchar>((keyRgb >> 16) & 0xFF);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        auto isKey = [&](int x) {
            const uchar* p = line + x * 3;
            return p[0] == blue && p[1] == green && p[2] == red;
        };
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && isKey(x)) {
                ++x;
            }
            const int start = x;
            while (x < image.width() && !isKey(x)) {
                ++x;
            }
            // The right edge is exclusive: in a row 6 wide with key pixels at 0 and 3, the runs
            // are 1 to 3 and 4 to 6. Key pixels at the row's end leave start at the width, and
            // nothing is added.
            if (x > start) {
                rects.push_back(SkinRect{start, y, x, y + 1});
            }
        }
    }
    return ToRegion(rects);
}

}  // namespace

QPoint PlaceOnScreen(const QRect& target, const QSize& size, bool centre,
                     const std::vector<QRect>& screens) {
    QPoint at = target.topLeft();
    if (centre) {
        // Negative when the window is larger than the target: 300 wide in 100 gives -100, so it
        // sticks out evenly on both sides until the clamp below.
        at += QPoint((target.width() - size.width()) / 2, (target.height() - size.height()) / 2);
    }
    if (screens.empty()) {
        return at;
    }
    const QRect* screen = nullptr;
    for (const QRect& s : screens) {
        // The first match wins, so where screens overlap the order of the list decides.
        if (s.contains(target.center())) {
            screen = &s;
            break;
        }
    }
    if (screen == nullptr) {
        long long best = 0;
        for (const QRect& s : screens) {
            const QRect overlap = s & target;
            const long long area = static_cast<long long>(overlap.width()) * overlap.height();
            if (!overlap.isEmpty() && area > best) {
                best = area;
                screen = &s;
            }
        }
    }
    if (screen == nullptr) {
        screen = &screens.front();
    }
    // Right and bottom edges first, so a window larger than the screen keeps its top-left on it.
    at.setX(std::max(std::min(at.x(), screen->left() + screen->width() - size.width()),
                     screen->left()));
    // top() + height() is the exclusive edge, one past bottom(). On a screen from 0 to 1080, a
    // window 200 tall asked for at 1000 goes to 880; one 1200 tall gets -120, which the outer max
    // lifts to 0.
    at.setY(std::max(std::min(at.y(), screen->top() + screen->height() - size.height()),
                     screen->top()));
    return at;
}

std::vector<QRect> DesktopScreens() {
    std::vector<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.push_back(primary->geometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            screens.push_back(screen->geometry());
        }
    }
    return screens;
}

std::optional<QRegion> SkinPage::WindowShape(uint32_t maskKey) const {
    std::optional<QRegion> shape;
    // maskKey has red in its low byte, keyRgb has blue there, so the outer bytes swap: 0x112233
    // becomes 0x332211.
    const uint32_t keyRgb =
        ((maskKey & 0xFF) << 16) | (maskKey & 0xFF00) | ((maskKey >> 16) & 0xFF);
    if (std::optional<MaskRegion> mask = RegionFromMask(maskPath_, keyRgb)) {
        shape = ToRegion(mask->rects);
    }
    if (transparentRgb_ && !backBuffer_.isNull()) {
        const QRegion opaque = OpaquePixels(backBuffer_, *transparentRgb_);
        shape = shape ? (*shape & opaque) : opaque;
    }
    return shape;
}

// The rectangle only positions the window; its size comes from the picture. Without a picture, or
// with an empty rectangle, the geometry stays but the mask is still updated. The result is false
// only when there is no owner.
bool SkinPage::PlaceWindow(int left, int top, int right, int bottom, bool centre,
                           uint32_t maskKey) {
    if (owner_ == nullptr) {
        return false;
    }
    if (picture_ != nullptr && right - left > 0 && bottom - top > 0) {
        const QSize size = picture_->size();
        const QRect target(left, top, right - left, bottom - top);
        const QPoint at = PlaceOnScreen(target, size, centre, DesktopScreens());
        owner_->setGeometry(QRect(at, size));
    }
    if (std::optional<QRegion> shape = WindowShape(maskKey)) {
        owner_->setMask(*shape);
    } else {
        owner_->clearMask();
    }
    return true;
}

}  // namespace zk
