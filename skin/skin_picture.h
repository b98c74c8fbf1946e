// The picture widget that shows a skin page: it paints the page's back buffer itself (no copy of
// it, which would double the memory of every page and be copied again on each repaint), sizes
// itself to it on each flush, and hands mouse presses, moves and releases to its page with the
// left button's state at that moment (the event's own button is not used, so right and middle
// clicks do nothing). Tab and Shift+Tab stop at the page's enabled controls in turn before the
// focus leaves the page, and the keys of the focused control go to the page; a click does not
// take the keyboard focus from the window's other widgets.
#pragma once

#include <QImage>
#include <QWidget>

namespace zk {

class SkinPage;

class SkinPicture : public QWidget {
    Q_OBJECT
  public:
    explicit SkinPicture(QWidget* parent = nullptr);

    // The page that receives the mouse events; null unhooks them.
    void SetPage(SkinPage* page) { page_ = page; }
    SkinPage* Page() const { return page_; }
    // Shows a (shared) copy of the image and takes its size.
    void SetImage(const QImage& image);
    // Shows the page's back buffer in place: the page keeps it alive while it is shown and calls
    // BufferChanged after it painted into it (a flush). Null: nothing shown.
    void ShowBuffer(const QImage* buffer);
    const QImage* Buffer() const { return buffer_; }
    void BufferChanged();
    // What the widget shows.
    const QImage& Image() const { return buffer_ != nullptr ? *buffer_ : image_; }
    int Updates() const { return updates_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void Forward(QMouseEvent* event);

    SkinPage* page_ = nullptr;
    const QImage* buffer_ = nullptr;
    QImage image_;
    int updates_ = 0;
};

}  // namespace zk
