// The messages the main window posts to itself, queued so that the code that found the cause
// (a window watcher callback, an input report) returns before the action runs. Each carries a
// guard value that must be the main window's own token; anything else is ignored.
#pragma once

#include <QEvent>
#include <QtGlobal>

#include "device/device_host.h"

namespace zk {

inline const QEvent::Type kSelectProfileEvent = static_cast<QEvent::Type>(QEvent::User + 112);
inline const QEvent::Type kButtonActionEvent = static_cast<QEvent::Type>(QEvent::User + 114);

// Select and write a profile of a device (the automatic switch).
struct SelectProfileMessage {
    int profile = 0;  // 0..4; another number is ignored
    int device = 0;   // the device's index in the device table
    quintptr token = 0;
};

// Start a button's program or type its text.
struct ButtonActionMessage {
    ButtonActionRequest request;
    quintptr token = 0;
};

template <class Message>
class WindowMessageEvent : public QEvent {
  public:
    WindowMessageEvent(QEvent::Type type, const Message& message)
        : QEvent(type), message_(message) {}
    const Message& Content() const { return message_; }

  private:
    Message message_;
};

}  // namespace zk
