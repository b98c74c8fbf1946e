// The balloon hint that skin pages show over a control: no header, no icon, shown until it is
// cancelled. One balloon serves the whole program (the main window's component).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace zk {

class BalloonHint : public QWidget {
    Q_OBJECT
  public:
    static BalloonHint& Shared();

    // Opens at `anchor` (screen coordinates) to the right and upwards, or downwards.
    void ShowAt(QWidget* owner, const QPoint& anchor, const QString& text, bool downwards);
    void Cancel();
    bool IsShown() const { return isVisible(); }
    const QString& Text() const { return text_; }
    QWidget* OwnerForm() const { return owner_; }
    // Where the text is painted, in the balloon's coordinates (the rectangle it was measured in).
    QRect TextRect() const { return textRect_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    BalloonHint();
    QString text_;
    QPointer<QWidget> owner_;
    QRect textRect_;
    bool downwards_ = false;
};

}  // namespace zk
