// Skinned scroll bars for the list views of the windows: the list's own scroll bars are replaced
// by bars painted from the 18 x 18 cells of "ScrollBar.bmp" (8 columns: vertical up arrow, down
// arrow, thumb, track, then the same for horizontal bars; 3 rows: normal, hot, pressed). A held
// arrow or page area repeats every 50 ms; a thumb dragged more than 120 px sideways (or 30 px
// above or below the list) snaps the list back to where the drag started.
#pragma once

#include <QImage>
#include <QScrollBar>
#include <filesystem>
#include <memory>

#include "platform/clock.h"
#include "skin/scroll_bar_parts.h"

class QAbstractScrollArea;

namespace zk {

inline constexpr int kScrollCellSize = 18;
inline constexpr int kScrollRepeatMs = 50;

// The picture every skinned bar is painted from; loaded at the first attachment.
void SetScrollBarPicture(const std::filesystem::path& path);

// Replaces both scroll bars of the list with skinned ones. Nothing when they are skinned already
// or when the picture is missing, not a ".bmp" or narrower than 144 pixels (the list keeps the
// system's bars). Returns whether the list has skinned bars afterwards.
bool AttachSkinScrollBars(QAbstractScrollArea* list, Clock& clock = SystemClock());

class SkinScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    SkinScrollBar(Qt::Orientation orientation, std::shared_ptr<const QImage> picture, Clock& clock,
                  QWidget* parent = nullptr);
    ~SkinScrollBar() override;

    ScrollInfo Info() const;
    ScrollBarParts Parts() const;
    int HotPart() const { return hot_; }
    int PressedPart() const { return pressed_; }
    int DrawState() const { return state_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    enum class Input { Move, Press, Repeat };
    void Handle(const QPoint& point, Input input);
    void StartRepeat();
    void StopRepeat();
    void DrawCell(QPainter& painter, int part, int row, const SkinRect& target);

    std::shared_ptr<const QImage> picture_;
    Clock* clock_;
    ClockTimerId repeatId_ = 0;
    int hot_ = kScrollNoPart;
    int pressed_ = kScrollNoPart;
    int state_ = 0;
    bool buttonHeld_ = false;
    QPoint lastPoint_;
    int pressCoordinate_ = 0;
    int pressPosition_ = 0;
};

}  // namespace zk
