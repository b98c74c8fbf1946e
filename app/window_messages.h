// The messages the main window posts to itself, queued so that the code that found the cause
// (a window watcher callback, an input report) returns before the action runs. Each carries a
// guard value that must be the main window's own token; anything else is ignored.
#pragma once

#include <QEvent>
#include <QtGlobal>

namespace zk {

// Select and write profile: bits 0-7 profile (0..4), bits 8-15 device index.
inline const QEvent::Type kSelectProfileEvent = static_cast<QEvent::Type>(QEvent::User + 112);
// Button action: bits 0-5 button, bit 6 send string (else launch), bit 7 set, bits 8-15 device.
inline const QEvent::Type kButtonActionEvent = static_cast<QEvent::Type>(QEvent::User + 114);

class WindowMessageEvent : public QEvent {
  public:
    WindowMessageEvent(QEvent::Type type, int wParam, quintptr lParam)
        : QEvent(type), wParam_(wParam), lParam_(lParam) {}
    int WParam() const { return wParam_; }
    quintptr LParam() const { return lParam_; }

  private:
    int wParam_;
    quintptr lParam_;
};

}  // namespace zk
