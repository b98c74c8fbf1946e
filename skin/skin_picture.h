// The picture widget that shows a skin page: it holds the copy of the back buffer the last flush
// gave it, sizes itself to it, and hands mouse presses, moves and releases to its page with the
// left button's state at that moment (the event's own button is not used, so right and middle
// clicks do nothing). Tab and Shift+Tab stop at the page's enabled controls in turn before the
// focus leaves the page, and the keys of the focused control go to the page; a click does not
// take the keyboard focus from the window's other widgets.
#pragma once

#include <QImage>
#include <QWidget>

namespace zk {

class TSkin;

class SkinPicture : public QWidget {
    Q_OBJECT
  public:
    explicit SkinPicture(QWidget* parent = nullptr);

    // The page that receives the mouse events; null unhooks them.
    void SetPage(TSkin* page) { page_ = page; }
    TSkin* Page() const { return page_; }
    // Shows a copy of the image and takes its size.
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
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

    TSkin* page_ = nullptr;
    QImage image_;
    int updates_ = 0;
};

}  // namespace zk
