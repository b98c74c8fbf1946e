/*
 * Keeps a progress range and position in order and passes each change to the target, if set.
 */
#include "update/progress_target.h"

#include <algorithm>

namespace zk {

void UpdateProgress::SetProgressRange(int minimum, int maximum, int position) {
    if (target_ == nullptr) {
        return;
    }
    minimum_ = minimum;
    // Keeps clamp's bounds in order, else its behaviour is undefined: range 10 to 5 with position
    // 7 becomes 10, 10, 10.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position, minimum_, maximum_);
    Show();
}

void UpdateProgress::SetProgressPosition(int position) {
    if (target_ == nullptr) {
        return;
    }
    position_ = std::clamp(position, minimum_, maximum_);
    Show();
}

void UpdateProgress::ShowUpdateState(int textId) {
    if (target_ != nullptr) {
        target_->ShowState(textId);
    }
}

void UpdateProgress::Show() {
    target_->ShowProgress(minimum_, maximum_, position_);
}

}  // namespace zk
