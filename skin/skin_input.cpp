// The input side of a skin page: one mouse event dispatched through the controls with capture,
// click events to the owner's handler (once-controls, the press block), dragging a borderless
// window by its background, balloon hints, the cursor and the 100 ms leave timer.
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

#include "skin/balloon_hint.h"
#include "skin/skin_events.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {

int& SkinEventNestingCounter();

namespace {
constexpr int kLeaveTimerMs = 100;
}  // namespace

void SkinPage::FireEvent(std::string_view name) {
    SkinControl* b = FindButton(name);
    if (b != nullptr && handler_) {
        // The copy keeps the running handler alive if it replaces handler_. This path calls it
        // without the click test, once-lock or press block of a real click.
        const SkinEventHandler handler = handler_;
        handler(this, b);
    }
}

bool SkinPage::OwnerIsForeground() const {
    return owner_ != nullptr && owner_->isActiveWindow();
}

void SkinPage::MouseEvent(int x, int y, bool leftDown, bool leftPress) {
    Dispatch(x, y, leftDown, OwnerIsForeground(), leftPress);
}

// With fg false the coordinates do not matter: the areas reached drop hover, press and arming
// without a click, and a window drag ends.
void SkinPage::MouseLeave() {
    Dispatch(0, 0, false, false);
}

// An event goes to the window drag, to the captured control, or to all controls, in that order of
// precedence. Clicks run last because a handler may destroy the page.
void SkinPage::Dispatch(int x, int y, bool down, bool fg, bool pressEvent) {
    // After a delivered release, moves that report the button as down count as up until a real
    // press or release arrives.
    if (!down || pressEvent) {
        pressBlocked_ = false;
    } else if (pressBlocked_) {
        down = false;
    }
    if (dragging_) {
        if (!fg || !down) {
            dragging_ = false;
        } else {
            DragStep();
        }
        return;
    }
    bool changed = false;
    // While one control is captured the others get no events, so they do not light up as the
    // pointer crosses them.
    if (captured_ != nullptr) {
        SkinControl& b = *captured_;
        if (b.ProcessAreas(x, y, down, fg)) {
            UpdateCursorFor(b);
            PaintButton(b);
            changed = true;
        }
        if (!b.main.armed) {
            captured_ = nullptr;
            changed = true;
        }
    } else {
        for (auto& button : buttons_) {
            SkinControl& b = *button;
            if (b.ProcessAreas(x, y, down, fg)) {
                changed = true;
                // Controls being left are painted and their balloon cancelled before the second
                // loop, because HandleBalloon shows nothing while a balloon is still up.
                if (!b.main.hot) {
                    PaintButton(b);
                    CancelBalloon();
                    b.changeMark = false;
                }
            }
            if (captured_ == nullptr && b.main.armed) {
                captured_ = &b;
            }
        }
        bool hand = false;
        for (auto& button : buttons_) {
            SkinControl& b = *button;
            if (b.changeMark) {
                b.changeMark = false;
                PaintButton(b);
                HandleBalloon(b);
            }
            hand = hand || b.IsActive();
        }
        SetCursorHand(hand);
        // No control took the press, so it drags the window; this includes a press on a disabled
        // control, which cannot arm.
        if (dragMovesWindow_ && fg && down && captured_ == nullptr && owner_ != nullptr) {
            dragging_ = true;
            dragStart_ = QCursor::pos();
        }
    }
    Flush(false);
    // The local copy of the shared flag can still be read after a handler has destroyed the page,
    // when members can not.
    const std::shared_ptr<bool> alive = alive_;
    RunClicks(down, fg, changed);
    if (!*alive) {
        return;
    }
    if (changed) {
        StartLeaveTimer();
    }
}

void SkinPage::DragStep() {
    if (owner_ == nullptr) {
        return;
    }
    // Screen coordinates are needed because the window moves along with the pointer. Each step
    // measures from the one before.
    const QPoint now = QCursor::pos();
    const QPoint delta = now - dragStart_;
    dragStart_ = now;
    if (!delta.isNull()) {
        owner_->move(owner_->pos() + delta);
    }
    // Qt takes ownership of a posted event and deletes it, so it must come from new. It is posted
    // even when the pointer stood still.
    QCoreApplication::postEvent(owner_, new SkinWindowMovedEvent());
}

void SkinPage::RunClicks(bool down, bool fg, bool& changed) {
    const std::shared_ptr<bool> alive = alive_;
    // The index is checked against the current size each round, as a handler may change the list.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        SkinControl& b = *buttons_[i];
        if (!b.main.clicked) {
            continue;
        }
        // Cleared before the handler runs, so events processed inside the handler do not deliver
        // the same click again.
        b.main.clicked = false;
        if (!b.EffectivelyEnabled() || !ClickIsEvent(b, down, fg)) {
            continue;
        }
        changed = true;
        if (!DeliverEvent(b, down, fg)) {
            return;  // the handler destroyed this page
        }
    }
}

// False means the page is gone, and neither it nor the control may be touched afterwards.
bool SkinPage::DeliverEvent(SkinControl& b, bool down, bool fg) {
    PaintButton(b);
    if (b.kind == SkinKind::Spin || b.kind == SkinKind::Track) {
        Announce(b, SkinChange::Value);
    }
    if (!handler_) {
        Flush(false);
        return true;
    }
    // A release sets the block that Dispatch reads. An event with the button still down in the
    // foreground, as in a thumb drag, leaves it alone so that the drag goes on.
    if (!down || !fg) {
        pressBlocked_ = !down;
    }
    // Disarming makes EffectivelyEnabled false, so the control takes no further click while its
    // handler runs.
    if (b.once) {
        b.onceArmed = false;
        PaintButton(b);
    }
    Flush(false);
    const std::shared_ptr<bool> alive = alive_;
    const SkinEventHandler handler = handler_;
    ++SkinEventNestingCounter();
    handler(this, &b);
    --SkinEventNestingCounter();
    if (!*alive) {
        return false;
    }
    if (b.once) {
        b.onceArmed = true;
        PaintButton(b);
        Flush(false);
    }
    return true;
}

// This also applies the click, so it must run once per click: it flips toggles, steps spin boxes
// and stores track values. False means that nothing is reported to the owner.
bool SkinPage::ClickIsEvent(SkinControl& b, bool down, bool fg) {
    switch (b.kind) {
        case SkinKind::Plain:
        case SkinKind::Swatch:
            return true;
        case SkinKind::Toggle:
            if (b.radioGroup < 0) {
                SetCheckedOn(b, !b.checked);
                return true;
            }
            // Clicking the radio button that is already checked neither unchecks it nor fires an
            // event.
            if (b.checked) {
                return false;
            }
            SetCheckedOn(b, true);
            return true;
        case SkinKind::Spin: {
            const bool text = b.spinText.clicked;
            const bool up = b.spinUp.clicked;
            const bool downArrow = b.spinDown.clicked;
            // All part flags are cleared together, so none is left to act on a later click.
            b.spinText.clicked = b.spinUp.clicked = b.spinDown.clicked = false;
            b.spinTextClicked = false;
            if (text) {
                b.spinTextClicked = true;
                return true;
            }
            if (up) {
                return b.SpinStepUp();
            }
            if (downArrow) {
                return b.SpinStepDown();
            }
            return false;
        }
        case SkinKind::Track: {
            const bool thumb = b.thumbArea.clicked;
            const bool track = b.trackArea.clicked;
            b.thumbArea.clicked = b.trackArea.clicked = false;
            if (thumb) {
                const bool moved = b.TrackValueFromPoint(b.lastX, b.lastY);
                // On release the thumb is aligned with its value. TrackValueFromPoint does not do
                // this when the value is unchanged, and the thumb would stay where the pointer
                // left it.
                if (!down || !fg) {
                    b.TrackPositionFromValue();
                }
                return moved;
            }
            if (track) {
                return b.TrackValueFromPoint(b.lastX, b.lastY);
            }
            return false;
        }
        case SkinKind::Percent:
        case SkinKind::Picture:
            return false;
    }
    return false;
}

void SkinPage::SetCursorHand(bool hand) {
    if (picture_ == nullptr || hand == handCursor_) {
        return;
    }
    handCursor_ = hand;
    if (hand) {
        picture_->setCursor(Qt::PointingHandCursor);
    } else {
        picture_->unsetCursor();
    }
}

void SkinPage::UpdateCursorFor(const SkinControl& b) {
    SetCursorHand(b.visible && b.EffectivelyEnabled() && (b.main.hot || b.main.pressed));
}

void SkinPage::CancelBalloon() {
    BalloonHint& balloon = BalloonHint::Shared();
    if (balloon.IsShown()) {
        balloon.Cancel();
    }
}

void SkinPage::HandleBalloon(SkinControl& b) {
    const SkinHitArea& m = b.main;
    const bool qualifies = m.hot && !m.pressed && !m.armed && !m.clicked &&
                           (b.showHint || (b.hintWhenTruncated && b.truncated));
    // A press also ends the balloon, since a pressed or armed control no longer qualifies.
    if (!qualifies) {
        CancelBalloon();
        return;
    }
    QString text = b.caption;
    if (b.showHint) {
        text = (b.hintText.isEmpty() && b.captionAsHint) ? b.caption : b.hintText;
    }
    BalloonHint& balloon = BalloonHint::Shared();
    if (text.isEmpty() || balloon.IsShown() || owner_ == nullptr || picture_ == nullptr) {
        return;
    }
    const int x = b.main.rect.left + b.main.rect.Width() / 2 + picture_->x();
    int y = b.main.rect.top + picture_->y();
    const QScreen* screen = owner_->screen();
    const int screenHeight = screen != nullptr ? screen->geometry().height() : 0;
    // Near the top of the screen the balloon goes below the control. At a height of 1080 the limit
    // is 135, so an owner at 100 with a control 20 further down (120) gets it below.
    const bool downwards = owner_->y() + y < screenHeight / 8;
    if (downwards) {
        y = picture_->y() + b.main.rect.bottom;
    }
    balloon.ShowAt(owner_, owner_->mapToGlobal(QPoint(x, y)), text, downwards);
}

void SkinPage::SetClock(Clock& clock) {
    // A timer id belongs to the clock that issued it, so the timer is cancelled on the old clock
    // before the switch and started again on the new one.
    const bool running = leaveTimerOn_;
    StopLeaveTimer();
    clock_ = &clock;
    if (running) {
        StartLeaveTimer();
    }
}

void SkinPage::StartLeaveTimer() {
    if (leaveTimerId_ != 0) {
        clock_->Cancel(leaveTimerId_);
    }
    leaveTimerOn_ = true;
    leaveTimerId_ = clock_->CallAfter(kLeaveTimerMs, [this] {
        // The timer has fired, so its id is dropped first. The tick may stop the timer, start a
        // new one or reach a handler, hence the three checks before it is started again.
        leaveTimerId_ = 0;
        const std::shared_ptr<bool> alive = alive_;
        LeaveTimerTick();
        if (*alive && leaveTimerOn_ && leaveTimerId_ == 0) {
            StartLeaveTimer();
        }
    });
}

void SkinPage::StopLeaveTimer() {
    leaveTimerOn_ = false;
    if (leaveTimerId_ != 0) {
        clock_->Cancel(leaveTimerId_);
        leaveTimerId_ = 0;
    }
}

void SkinPage::LeaveTimerTick() {
    if (picture_ == nullptr || owner_ == nullptr) {
        StopLeaveTimer();
        return;
    }
    // While the button is held the timer keeps running, so a captured press or drag is not cut off
    // outside the picture.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) != 0) {
        return;
    }
    const QPoint cursor = QCursor::pos();
    QWidget* under = QApplication::widgetAt(cursor);
    const bool overPicture =
        under != nullptr && (under == picture_ || picture_->isAncestorOf(under));
    const bool sameWindow = under != nullptr && under->window() == owner_->window();
    if (!overPicture || !OwnerIsForeground() || !sameWindow) {
        // Stopping comes second because MouseLeave starts the timer again through Dispatch when a
        // control changed.
        MouseLeave();
        StopLeaveTimer();
    }
}

}  // namespace zk
