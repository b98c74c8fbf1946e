// Nested busy mode around device writes. Only the outermost entry and leave act: entering
// disables the window's child widgets (recording which were enabled) and shows the wait cursor,
// leaving restores exactly those states. What else entering and leaving do (profile switching,
// the tray's events, the hover look) the owner gives as callbacks.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace zk {

class BusyMode {
  public:
    // The states of at most this many widgets are recorded; further ones are switched back on.
    static constexpr int kMaxRecorded = 8192;

    explicit BusyMode(QWidget* window) : window_(window) {}

    std::function<void()> onFirstEnter;
    std::function<void()> onLastLeave;

    // SetBusy(notBusy): false enters, true leaves; a leave without an entry does nothing.
    void SetBusy(bool notBusy);
    bool IsBusy() const { return depth_ > 0; }
    int Depth() const { return depth_; }

  private:
    void Enter();
    void Leave();

    QPointer<QWidget> window_;
    int depth_ = 0;
    struct Recorded {
        QPointer<QWidget> widget;
        bool enabled;
    };
    std::vector<Recorded> recorded_;
    std::vector<QPointer<QWidget>> unrecorded_;
};

// Busy mode for the guard's lifetime: whoever starts a device write holds one around it.
class BusyGuard {
  public:
    explicit BusyGuard(BusyMode& busy) : busy_(busy) { busy_.SetBusy(false); }
    ~BusyGuard() { busy_.SetBusy(true); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

  private:
    BusyMode& busy_;
};

}  // namespace zk
