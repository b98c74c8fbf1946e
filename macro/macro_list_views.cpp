/*
 * Draws the rows of the macro lists and reports mouse presses on them. A SkinList creates one
 * SkinListDelegate, whose public pictures, columns and colours have to be filled in from outside
 * before the rows can show them. The delegate composes a row in an off-screen image: background,
 * text and pictures first, then the tint of a selected row over all of it, then the copy to the
 * real painter. The row's kind reaches it through SkinList::kValueRole and its text through the
 * display role.
 */
#include "macro/macro_list_views.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/image_file.h"

namespace zk {

// The division truncates: with the default tint, red 0 becomes 13944 / 256 = 54 and red 255
// becomes 57804 / 256 = 225. There is no clamp, so a tint constant has to stay below 21676 for
// channel 255 to fit a byte.
QRgb TintPixel(QRgb pixel, const RowTint& tint) {
    auto channel = [](int c, int k) { return (c * 172 + k) / 256; };
    return qRgb(channel(qRed(pixel), tint.red), channel(qGreen(pixel), tint.green),
                channel(qBlue(pixel), tint.blue));
}

// The list becomes the delegate's parent and so deletes it; setItemDelegate() takes no ownership.
SkinListDelegate::SkinListDelegate(QListWidget* list, bool eventRows)
    : QStyledItemDelegate(list), eventRows_(eventRows) {}

void SkinListDelegate::LoadPictures(const std::filesystem::path& skinDir) {
    auto load = [&](const char* file) {
        // A picture that cannot be loaded stays a null image, which paint() leaves out.
        QImage image(QString::fromStdString(PictureFileFor(skinDir / file).string()));
        return image.convertToFormat(QImage::Format_RGB32);
    };
    // The order inside both arrays is what kDeviceOf and kActionOf in paint() index.
    devicePictures = {load("Macro_Device_Keyboard.bmp"), load("Macro_Device_Delay.bmp"),
                      load("Macro_Device_Mouse.bmp")};
    actionPictures = {load("Macro_Action_Delay.bmp"), load("Macro_Action_Down.bmp"),
                      load("Macro_Action_Up.bmp")};
}

QSize SkinListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), itemHeight);
}

void SkinListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The row's background is the page's picture at the row's place in the list.
    QImage row(r.size(), QImage::Format_RGB32);
    // Black remains where the background is null or does not reach.
    row.fill(Qt::black);
    {
        // The enclosing braces end this painter before the tint loop writes to the pixels of the
        // image directly.
        QPainter p(&row);
        if (!background.isNull())
            p.drawImage(QPoint(0, 0), background, QRect(r.topLeft(), r.size()));
        if (selected && whiteSelectedBackground)
            p.fillRect(row.rect(), Qt::white);
        p.setFont(option.font);
        const QColor textColor = (selected && whiteSelectedBackground)
                                     ? QColor(Qt::black)
                                     : option.palette.color(QPalette::Text);
        p.setPen(textColor);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int kind = index.data(SkinList::kValueRole).toInt() & 0xFF;
        auto drawText = [&](int left, int right, int flags, const QString& t) {
            // Columns left at their zero defaults give an empty box, never a negative width.
            const QRect box(left, 0, std::max(right - left, 0), r.height());
            const QString shown = p.fontMetrics().elidedText(t, Qt::ElideRight, box.width());
            p.drawText(box, flags | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        };
        if (eventRows_) {
            drawText(columns.noLeft, columns.noRight, Qt::AlignHCenter,
                     QString::number(index.row() + 1));
            // Indexed by MacroRowKind: kind 3, a mouse press, gives device picture 2 (mouse) and
            // action picture 1 (down).
            static constexpr int kDeviceOf[5] = {0, 0, 1, 2, 2};
            static constexpr int kActionOf[5] = {1, 2, 0, 1, 2};
            if (kind >= 0 && kind < 5) {
                // Centres a picture in its column and leaves it out when it does not fit: 16
                // pixels in a column from 40 to 80 start at 40 + (40 - 16) / 2 = 52.
                auto drawPicture = [&](const QImage& picture, int left, int right) {
                    if (picture.isNull() || right - left < picture.width() ||
                        r.height() < picture.height())
                        return;
                    p.drawImage(QPoint(left + (right - left - picture.width()) / 2,
                                       (r.height() - picture.height()) / 2),
                                picture);
                };
                drawPicture(devicePictures[kDeviceOf[kind]], columns.deviceLeft,
                            columns.deviceRight);
                drawPicture(actionPictures[kActionOf[kind]], columns.actionLeft,
                            columns.actionRight);
            }
            drawText(columns.keyLeft + 4, columns.keyRight, Qt::AlignLeft, text);
        } else {
            drawText(4, r.width(), Qt::AlignLeft, text);
        }
    }
    // The tint covers text and pictures alike. A selected row of the name list goes without it
    // when the white background already marks it.
    if (selected && !(whiteSelectedBackground && !eventRows_)) {
        for (int y = 0; y < row.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(row.scanLine(y));
            for (int x = 0; x < row.width(); ++x)
                line[x] = TintPixel(line[x], tint);
        }
    }
    painter->drawImage(r.topLeft(), row);
    // Drawn after the tinted row, so the focus line keeps its own colour. The rectangle is one
    // pixel smaller because a 1-pixel outline reaches past the given width and height.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
}

SkinList::SkinList(bool eventRows, QWidget* parent)
    : QListWidget(parent), delegate_(new SkinListDelegate(this, eventRows)) {
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setCursor(Qt::PointingHandCursor);
    // Lets the view reuse one size hint, which holds as long as sizeHint() returns the same height
    // for each row.
    setUniformItemSizes(true);
    setSelectionMode(eventRows ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

// The base class handles left presses only, and before the signal, so a receiver of RowPressed
// finds the selection already updated. Another button on a row leaves the selection alone and just
// emits; on empty space it does nothing.
void SkinList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !index.isValid()) {
        QListWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        QListWidget::mousePressEvent(event);
    if (index.isValid())
        Q_EMIT RowPressed(index.row(), event->button(), event->globalPosition().toPoint());
}

}  // namespace zk
