/*
 * Counts nested busy requests and switches the window's widgets off at the first entry and back at
 * the last leave.
 */
#include "app/busy_mode.h"

#include <QApplication>
#include <QCursor>

namespace zk {

void BusyMode::SetBusy(bool notBusy) {
    if (!notBusy) {
        if (++depth_ == 1) {
            Enter();
        }
    } else if (depth_ > 0) {
        // Only the step from 1 to 0 restores; with two guards alive, the first to end leaves depth
        // 1 and the widgets stay disabled.
        if (--depth_ == 0) {
            Leave();
        }
    }
}

void BusyMode::Enter() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    recorded_.clear();
    unrecorded_.clear();
    if (window_ != nullptr) {
        // Direct children are enough, since Qt disables the widgets inside a disabled one as well.
        for (QWidget* w : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (static_cast<int>(recorded_.size()) < kMaxRecorded) {
                recorded_.push_back({w, w->isEnabled()});
            } else {
                unrecorded_.push_back(w);
            }
            w->setEnabled(false);
        }
    }
    if (onFirstEnter) {
        onFirstEnter();
    }
}

void BusyMode::Leave() {
    for (const Recorded& r : recorded_) {
        // The QPointer is null when the widget was deleted during the busy time.
        if (r.widget != nullptr) {
            r.widget->setEnabled(r.enabled);
        }
    }
    for (const auto& w : unrecorded_) {
        if (w != nullptr) {
            w->setEnabled(true);
        }
    }
    recorded_.clear();
    unrecorded_.clear();
    if (onLastLeave) {
        onLastLeave();
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace zk
