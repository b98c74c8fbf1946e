/*
 * Paints and drives scroll bars from one shared picture. SetScrollBarPicture has to name the
 * picture before AttachSkinScrollBars can load it and install a vertical and a horizontal bar.
 * Presses, moves and timer repeats meet in Handle, which updates hot_, pressed_ and state_ for
 * paintEvent and then drags the thumb or steps the value. The geometry is computed anew through
 * Parts() at each use, so a changed range or size needs no extra bookkeeping.
 */
#include "skin/skin_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <string>

#include "skin/image_file.h"

namespace zk {
namespace {

std::filesystem::path& PicturePath() {
    static std::filesystem::path path;
    return path;
}

// Shared by all skinned bars; freed when the last one goes.
std::weak_ptr<const QImage>& SharedPicture() {
    static std::weak_ptr<const QImage> picture;
    return picture;
}

std::shared_ptr<const QImage> LoadScrollPicture() {
    // While any holder keeps the picture alive it is reused without looking at the path, so a
    // newly set path takes effect only after the last bar is gone.
    if (std::shared_ptr<const QImage> existing = SharedPicture().lock()) {
        return existing;
    }
    const std::filesystem::path& path = PicturePath();
    std::string ext = path.extension().string();
    // The unsigned char parameter keeps bytes above 127 valid for std::tolower; ".BMP" is accepted
    // as well.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".bmp") {
        return nullptr;
    }
    const std::optional<Image24> image = LoadImageFile(path);
    if (!image || image->width < 8 * kScrollCellSize) {
        return nullptr;
    }
    auto picture = std::make_shared<QImage>(image->width, image->height, QImage::Format_BGR888);
    // Rows are copied one by one because QImage pads each scan line to a multiple of four bytes:
    // 145 pixels are 435 bytes of data in a 436-byte line.
    for (int y = 0; y < image->height; ++y) {
        std::copy_n(image->Row(y), static_cast<size_t>(image->width) * 3, picture->scanLine(y));
    }
    SharedPicture() = picture;
    return picture;
}

QRect ToQRect(const SkinRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

void SetScrollBarPicture(const std::filesystem::path& path) {
    PicturePath() = path;
}

bool AttachSkinScrollBars(QAbstractScrollArea* list, Clock& clock) {
    if (list == nullptr) {
        return false;
    }
    // Testing the vertical bar is enough, since both bars are installed together below.
    if (qobject_cast<SkinScrollBar*>(list->verticalScrollBar()) != nullptr) {
        return true;
    }
    std::shared_ptr<const QImage> picture = LoadScrollPicture();
    if (!picture) {
        return false;
    }
    // The scroll area takes ownership of the new bars and deletes the ones they replace. The bars
    // keep a pointer to the clock, so it must outlive them.
    list->setVerticalScrollBar(new SkinScrollBar(Qt::Vertical, picture, clock));
    list->setHorizontalScrollBar(new SkinScrollBar(Qt::Horizontal, picture, clock));
    return true;
}

SkinScrollBar::SkinScrollBar(Qt::Orientation orientation, std::shared_ptr<const QImage> picture,
                             Clock& clock, QWidget* parent)
    : QScrollBar(orientation, parent), picture_(std::move(picture)), clock_(&clock) {
    setMouseTracking(true);
    // The system bar's own menu ("Scroll here", "Top", ...) speaks only English and is not part of
    // the skinned bar; the list's menu does not open over its bars either.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

SkinScrollBar::~SkinScrollBar() {
    // The pending callback captures this, so it must be cancelled before the bar goes away.
    StopRepeat();
}

ScrollInfo SkinScrollBar::Info() const {
    ScrollInfo info;
    info.min = minimum();
    info.page = std::max(1, pageStep());
    // Here max counts the last visible unit, not the last position: with maximum() 90 and a page
    // of 10 it is 99. The page is at least 1, so max never falls below maximum().
    info.max = maximum() + info.page - 1;
    info.pos = value();
    info.trackPos = sliderPosition();
    return info;
}

ScrollBarParts SkinScrollBar::Parts() const {
    const bool vertical = orientation() == Qt::Vertical;
    // The arrows are as long as the bar is thick, which makes them square.
    const int arrow = vertical ? width() : height();
    return ComputeScrollParts(vertical, width(), height(), arrow, Info());
}

void SkinScrollBar::DrawCell(QPainter& painter, int part, int row, const SkinRect& target) {
    const bool vertical = orientation() == Qt::Vertical;
    const int column = ScrollCellColumn(vertical, part);
    const QRect cell(column * kScrollCellSize, row * kScrollCellSize, kScrollCellSize,
                     kScrollCellSize);
    const QRect t = ToQRect(target);
    const int length = vertical ? t.height() : t.width();
    // Only thumbs longer than 17 pixels are drawn in three pieces, so the middle piece always has
    // a positive length: 18 gives 4 + 10 + 4, and 40 gives 4 + 32 + 4.
    if (part != kScrollThumb || length <= 17) {
        painter.drawImage(t, *picture_, cell);
        return;
    }
    // A long thumb: the cell's first 4 pixels, its middle 10 stretched, its last 4.
    if (vertical) {
        painter.drawImage(QRect(t.left(), t.top(), t.width(), 4), *picture_,
                          QRect(cell.left(), cell.top(), kScrollCellSize, 4));
        painter.drawImage(QRect(t.left(), t.top() + 4, t.width(), t.height() - 8), *picture_,
                          QRect(cell.left(), cell.top() + 4, kScrollCellSize, 10));
        // QRect::bottom() is the last row inside the rectangle, so bottom() - 3 starts the final
        // four: top 0 and height 40 give rows 36 to 39.
        painter.drawImage(QRect(t.left(), t.bottom() - 3, t.width(), 4), *picture_,
                          QRect(cell.left(), cell.top() + 14, kScrollCellSize, 4));
    } else {
        painter.drawImage(QRect(t.left(), t.top(), 4, t.height()), *picture_,
                          QRect(cell.left(), cell.top(), 4, kScrollCellSize));
        painter.drawImage(QRect(t.left() + 4, t.top(), t.width() - 8, t.height()), *picture_,
                          QRect(cell.left() + 4, cell.top(), 10, kScrollCellSize));
        painter.drawImage(QRect(t.right() - 3, t.top(), 4, t.height()), *picture_,
                          QRect(cell.left() + 14, cell.top(), 4, kScrollCellSize));
    }
}

void SkinScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ScrollBarParts parts = Parts();
    for (int part = 0; part < 5; ++part) {
        if (!parts.parts[part].IsEmpty()) {
            // state_ doubles as the picture row and applies to the hot part alone; the others use
            // row 0.
            DrawCell(painter, part, part == hot_ ? state_ : 0, parts.parts[part]);
        }
    }
}

void SkinScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Set before Handle runs, which needs it to tell a press from mere hovering.
    buttonHeld_ = true;
    Handle(event->position().toPoint(), Input::Press);
}

void SkinScrollBar::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void SkinScrollBar::mouseMoveEvent(QMouseEvent* event) {
    Handle(event->position().toPoint(), Input::Move);
}

void SkinScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    buttonHeld_ = false;
    StopRepeat();
    if (pressed_ == kScrollThumb) {
        // With tracking switched off the value lags behind the slider during a drag, so the final
        // position is committed before the slider is let go.
        setValue(sliderPosition());  // thumb-position
        setSliderDown(false);
    }
    pressed_ = kScrollNoPart;
    lastPoint_ = event->position().toPoint();
    hot_ = HitScrollPart(Parts(), width(), height(), lastPoint_.x(), lastPoint_.y());
    state_ = hot_ == kScrollNoPart ? 0 : 1;
    update();
}

void SkinScrollBar::leaveEvent(QEvent*) {
    if (buttonHeld_) {
        return;  // the bar keeps the mouse while the button is held
    }
    hot_ = kScrollNoPart;
    pressed_ = kScrollNoPart;
    state_ = 0;
    update();
}

void SkinScrollBar::Handle(const QPoint& point, Input input) {
    lastPoint_ = point;
    const ScrollBarParts parts = Parts();
    const int hot = HitScrollPart(parts, width(), height(), point.x(), point.y());
    if (input == Input::Press) {
        pressed_ = hot;
    }
    int state = 0;
    if (hot != kScrollNoPart) {
        // While the button is held, only the part it was pressed on can look pressed (2); other
        // parts stay normal (0) instead of turning hot. Without the button the part under the
        // pointer is hot (1).
        if (pressed_ != hot) {
            state = buttonHeld_ ? 0 : 1;
        } else {
            state = buttonHeld_ ? 2 : 1;
        }
    }
    if (hot != hot_ || state != state_) {
        hot_ = hot;
        state_ = state;
        update();
    }
    if (pressed_ == kScrollNoPart || !buttonHeld_) {
        return;
    }
    const bool vertical = orientation() == Qt::Vertical;
    const ScrollInfo info = Info();
    if (pressed_ == kScrollThumb) {
        const int coordinate = vertical ? point.y() : point.x();
        if (input == Input::Press) {
            // Every later move of this drag is computed with these starting values, which also
            // allow the list to return to where it began.
            pressCoordinate_ = coordinate;
            pressPosition_ = value();
            setSliderDown(true);
        }
        SkinRect bounds{0, 0, width(), height()};
        QWidget* list = parentWidget();
        // The bar need not be a direct child of the list, so the parents are searched. The list's
        // rectangle is then expressed in the bar's coordinates: a bar at x 282 in a list 300 wide
        // gets bounds from -282 to 18. Without a list the bar's own rectangle serves.
        while (list != nullptr && qobject_cast<QAbstractScrollArea*>(list) == nullptr) {
            list = list->parentWidget();
        }
        if (list != nullptr) {
            const QPoint origin = mapFrom(list, QPoint(0, 0));
            bounds = SkinRect{origin.x(), origin.y(), origin.x() + list->width(),
                              origin.y() + list->height()};
        }
        const bool inside = ThumbDragRect(bounds).Contains(point.x(), point.y());
        setSliderPosition(ThumbDragPosition(parts, info, pressCoordinate_, pressPosition_,
                                            coordinate, inside));  // thumb-track
        return;
    }
    // Moves never step the value. A repeat that finds the pointer off the pressed part returns
    // before StartRepeat, which ends the chain; this also stops paging once the thumb has arrived
    // under the pointer.
    if (input == Input::Move || state_ != 2) {
        return;
    }
    int step = 0;
    switch (pressed_) {
        case kScrollFirstArrow:
            step = -1;
            break;
        case kScrollPageBefore:
            step = -info.page;
            break;
        case kScrollPageAfter:
            step = info.page;
            break;
        default:
            step = 1;
            break;
    }
    // The inner max keeps the bounds in order, as std::clamp requires. Position 95 with a page of
    // 10 and a maximum of 100 stops at 100.
    const int target = std::clamp(info.pos + step, info.min, std::max(info.min, maximum()));
    if (target != info.pos) {
        setValue(target);
    }
    StartRepeat();
}

void SkinScrollBar::StartRepeat() {
    // Cancelling first leaves at most one repeat pending per bar.
    StopRepeat();
    repeatId_ = clock_->CallAfter(kScrollRepeatMs, [this] {
        // This call is spent, so its id is cleared before Handle can reach StopRepeat through
        // StartRepeat.
        repeatId_ = 0;
        if (buttonHeld_) {
            Handle(lastPoint_, Input::Repeat);
        }
    });
}

void SkinScrollBar::StopRepeat() {
    if (repeatId_ != 0) {
        clock_->Cancel(repeatId_);
        repeatId_ = 0;
    }
}

}  // namespace zk
