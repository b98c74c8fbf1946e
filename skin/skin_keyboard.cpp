// Keyboard use of a skin page and the presses of assistive tools: a focus that Tab moves through
// the enabled controls and that is drawn with the hover look, Space and Enter pressing, arrows
// moving spin boxes and track bars. Every press and value change goes through the same click
// decision and handler call as the mouse.
#include <algorithm>
#include <cstring>

#include "skin/skin_page.h"

namespace zk {

bool SkinPage::ShowsStateLooks(SkinControl& b) {
    if (b.stateLooks >= 0) {
        return b.stateLooks == 1;
    }
    bool reacts = true;
    const QImage* normal = PagePictureImage(PagePicture::Normal);
    const PictureDelta* over = StatePicture(PagePicture::Over);
    const PictureDelta* down = StatePicture(PagePicture::Down);
    if (b.kind == SkinKind::Plain && normal != nullptr && (over != nullptr || down != nullptr)) {
        const SkinRect& r = b.imageRect;
        const QRect area(r.left, r.top, r.Width(), r.Height());
        reacts = (over != nullptr && over->DiffersIn(*normal, area)) ||
                 (down != nullptr && down->DiffersIn(*normal, area));
    }
    b.stateLooks = reacts ? 1 : 0;
    return reacts;
}

bool SkinPage::IsFocusable(SkinControl& b) {
    if (!b.visible || !b.EffectivelyEnabled()) {
        return false;
    }
    switch (b.kind) {
        case SkinKind::Plain:
            return ShowsStateLooks(b);
        case SkinKind::Toggle:
        case SkinKind::Swatch:
        case SkinKind::Spin:
        case SkinKind::Track:
            return true;
        case SkinKind::Percent:
        case SkinKind::Picture:
            return false;
    }
    return false;
}

bool SkinPage::PressButton(SkinControl& b) {
    if (!b.visible || !b.EffectivelyEnabled()) {
        return false;
    }
    bool due = false;
    switch (b.kind) {
        case SkinKind::Plain:
        case SkinKind::Swatch:
        case SkinKind::Toggle:
            due = ClickIsEvent(b, true, true);
            break;
        case SkinKind::Spin:
            // A press on a spin box is a click on its number.
            b.spinText.clicked = true;
            due = ClickIsEvent(b, true, true);
            break;
        case SkinKind::Track:
        case SkinKind::Percent:
        case SkinKind::Picture:
            return false;
    }
    if (!due) {
        return false;
    }
    // Pressed "with the button down": the press block of the mouse stays as it is.
    DeliverEvent(b, true, true);
    return true;
}

bool SkinPage::StepButton(SkinControl& b, int steps) {
    if (b.kind == SkinKind::Spin) {
        return SetValueByUser(b, b.spinValue + steps);
    }
    if (b.kind == SkinKind::Track) {
        return SetValueByUser(b, b.trackValue + steps);
    }
    return false;
}

bool SkinPage::SetValueByUser(SkinControl& b, int value) {
    if (!b.visible || !b.EffectivelyEnabled()) {
        return false;
    }
    if (b.kind == SkinKind::Spin) {
        if (b.spinMin > b.spinMax) {
            return false;
        }
        value = std::clamp(value, b.spinMin, b.spinMax);
        if (value == b.spinValue) {
            return false;
        }
        b.SpinSetValue(value, QString());
    } else if (b.kind == SkinKind::Track) {
        if (b.trackMin >= b.trackMax) {
            return false;
        }
        value = std::clamp(value, b.trackMin, b.trackMax);
        if (value == b.trackValue) {
            return false;
        }
        b.TrackSetValue(value);
    } else {
        return false;
    }
    DeliverEvent(b, true, true);
    return true;
}

void SkinPage::SetFocusedButton(SkinControl* button) {
    if (button == focused_) {
        return;
    }
    SkinControl* old = focused_;
    focused_ = button;
    if (old != nullptr && old->keyFocus) {
        old->keyFocus = false;
        PaintButton(*old);
    }
    if (focused_ != nullptr && focusShown_) {
        focused_->keyFocus = true;
        PaintButton(*focused_);
    }
    Flush(false);
    if (focused_ != nullptr && focusShown_) {
        Announce(*focused_, SkinChange::Focus);
    }
}

bool SkinPage::MoveFocus(bool forward, bool restart) {
    const int count = static_cast<int>(buttons_.size());
    int start = forward ? -1 : count;
    if (!restart && focused_ != nullptr) {
        for (int i = 0; i < count; ++i) {
            if (buttons_[static_cast<size_t>(i)].get() == focused_) {
                start = i;
                break;
            }
        }
    }
    for (int i = start + (forward ? 1 : -1); i >= 0 && i < count; i += forward ? 1 : -1) {
        SkinControl& b = *buttons_[static_cast<size_t>(i)];
        if (IsFocusable(b)) {
            SetFocusedButton(&b);
            return true;
        }
    }
    return false;
}

void SkinPage::ShowFocus(bool shown) {
    if (shown == focusShown_) {
        return;
    }
    focusShown_ = shown;
    if (focused_ == nullptr) {
        return;
    }
    focused_->keyFocus = shown;
    PaintButton(*focused_);
    Flush(false);
}

void SkinPage::AnnounceFocus() {
    if (focused_ != nullptr && focusShown_) {
        Announce(*focused_, SkinChange::Focus);
    }
}

bool SkinPage::HandleKey(int key, bool autoRepeat) {
    SkinControl* b = focused_;
    if (b == nullptr || !focusShown_) {
        return false;
    }
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!autoRepeat) {
            PressButton(*b);
        }
        return true;
    }
    if (b->kind != SkinKind::Spin && b->kind != SkinKind::Track) {
        return false;
    }
    const bool spin = b->kind == SkinKind::Spin;
    // Arrows move the thumb the way they point; a reversed bar counts down to the right.
    const int sign = (!spin && b->trackReversed) ? -1 : 1;
    const int page = spin ? 10 : std::max(1, (b->trackMax - b->trackMin) / 10);
    switch (key) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            StepButton(*b, sign);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Down:
            StepButton(*b, -sign);
            return true;
        case Qt::Key_PageUp:
            StepButton(*b, page);
            return true;
        case Qt::Key_PageDown:
            StepButton(*b, -page);
            return true;
        case Qt::Key_Home:
            SetValueByUser(*b, spin ? b->spinMin : b->trackMin);
            return true;
        case Qt::Key_End:
            SetValueByUser(*b, spin ? b->spinMax : b->trackMax);
            return true;
        default:
            return false;
    }
}

}  // namespace zk
