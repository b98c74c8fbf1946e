// The two lists of the macro window: the macro names and the event rows, drawn over the skin
// page's own picture (row background copied from the page's Normal picture, selected rows
// tinted), the event rows in four columns (number, device picture, action picture, key text).
#pragma once

#include <QImage>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <array>
#include <filesystem>

namespace zk {

class MacroRowList;

// Column extents of the event list, relative to the list.
struct EventColumns {
    int noLeft = 0, noRight = 0;
    int deviceLeft = 0, deviceRight = 0;
    int actionLeft = 0, actionRight = 0;
    int keyLeft = 0, keyRight = 0;
};

// The tint of a selected row: every channel c becomes (c * 172 + k) / 256.
struct RowTint {
    int red = 13944, green = 16968, blue = 20160;
};
QRgb TintPixel(QRgb pixel, const RowTint& tint);

class SkinListDelegate : public QStyledItemDelegate {
  public:
    SkinListDelegate(QListWidget* list, bool eventRows);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The page picture under the list (its Normal picture cut at the list's place).
    QImage background;
    int itemHeight = 16;
    EventColumns columns;
    RowTint tint;
    bool whiteSelectedBackground = false;  // the embedded page's macro list
    // Device pictures (keyboard, delay, mouse) and action pictures (delay, down, up).
    std::array<QImage, 3> devicePictures;
    std::array<QImage, 3> actionPictures;
    void LoadPictures(const std::filesystem::path& skinDir);

  private:
    bool eventRows_;
};

// A list drawn by a SkinListDelegate: no frame, hand cursor, fixed row height.
class SkinList : public QListWidget {
    Q_OBJECT
  public:
    SkinList(bool eventRows, QWidget* parent = nullptr);
    SkinListDelegate* Delegate() const { return delegate_; }
    // Row kind of an event row (the low byte of its value).
    static constexpr int kValueRole = Qt::UserRole + 1;

  Q_SIGNALS:
    void RowPressed(int row, Qt::MouseButton button, QPoint globalPos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    SkinListDelegate* delegate_;
};

}  // namespace zk
