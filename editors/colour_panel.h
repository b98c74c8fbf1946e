// The colour panel and its bar: the panel spreads hue across and saturation down (both axes
// reversed: red at the right, full colour at the bottom), the bar sets the brightness. A drag in
// either reports the resulting colour; setting a colour from outside moves the marks silently.
#pragma once

#include <QColor>
#include <QWidget>

namespace zk {

class ColourPanel : public QWidget {
    Q_OBJECT
  public:
    explicit ColourPanel(QWidget* parent = nullptr);
    void SetColour(const QColor& colour);
    QColor Colour() const;
    // The bar's brightness (0..255) that the panel's colour is shown with.
    void SetValue(int value);
    int Hue() const { return hue_; }
    int Saturation() const { return saturation_; }

  Q_SIGNALS:
    void colourPicked(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void PickAt(const QPoint& point);
    int hue_ = 0;
    int saturation_ = 0;
    int value_ = 255;
};

class ColourBar : public QWidget {
    Q_OBJECT
  public:
    explicit ColourBar(QWidget* parent = nullptr);
    void SetHueSaturation(int hue, int saturation);
    void SetValue(int value);
    int Value() const { return value_; }
    bool Vertical() const { return height() > width(); }

  Q_SIGNALS:
    void valuePicked(int value);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void PickAt(const QPoint& point);
    int hue_ = 0;
    int saturation_ = 0;
    int value_ = 255;
};

}  // namespace zk
