/*
 * Free functions that act on widgets and timers the caller owns; a null widget or timer makes them
 * do nothing. No state survives a call except the re-entrancy flag in RaiseAbove. The
 * double-buffering and font functions treat the given widget first and then what findChildren
 * returns, which is the whole subtree and not just the direct children.
 */
#include "skin/window_helpers.h"

#include <QApplication>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "platform/event_wait.h"

namespace zk {

void WaitPumping(std::int64_t ms, Clock& clock) {
    EventWait(clock).Wait(ms);
}

void RestartTimer(QTimer* timer, bool force) {
    if (timer != nullptr && (timer->isActive() || force)) {
        timer->stop();
        timer->start();
    }
}

void SetDoubleBuffered(QWidget* widget, bool on) {
    if (widget == nullptr) {
        return;
    }
    widget->setAttribute(Qt::WA_PaintOnScreen, !on);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_PaintOnScreen, !on);
    }
}

void RaiseAbove(QWidget* widget, QWidget* other, bool above) {
    // Restacking can send events at once, and a handler that restacks again would land here. One
    // flag serves all widgets, so a nested call is dropped even for another pair.
    static bool busy = false;
    if (busy || widget == nullptr || other == nullptr || widget == other ||
        widget->parentWidget() == nullptr || widget->parentWidget() != other->parentWidget()) {
        return;
    }
    busy = true;
    if (!above) {
        widget->stackUnder(other);
    } else {
        // The sibling directly above `other` (children are ordered bottom to top).
        QWidget* next = nullptr;
        // With children A, other, B, widget the walk sets seen at other and stops at B, so widget
        // goes under B. If nothing but widget follows other, next stays null and widget is raised.
        bool seen = false;
        for (QObject* child : other->parentWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w == nullptr || w == widget) {
                continue;
            }
            if (seen) {
                next = w;
                break;
            }
            seen = w == other;
        }
        if (next != nullptr) {
            widget->stackUnder(next);
        } else {
            widget->raise();
        }
    }
    busy = false;
}

bool FocusIfActive(QWidget* widget) {
    if (widget == nullptr || QCoreApplication::closingDown() ||
        QApplication::activeWindow() == nullptr) {
        return false;
    }
    if (widget->focusPolicy() == Qt::NoFocus) {
        return false;
    }
    // The walk goes on past the window: a dialog's parentWidget is its owner, so a hidden or
    // disabled owner also refuses the focus.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (!w->isVisible() || !w->isEnabled()) {
            return false;
        }
    }
    if (!widget->window()->isActiveWindow()) {
        return false;
    }
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

namespace {

// setFont runs only after a real change, but the character set is recorded either way. A quality
// other than 0 and 3 asks for PreferAntialias, so 4 and 5 have the same effect.
void ApplyFont(QWidget* w, const QString& family, int charset, int quality) {
    QFont font = w->font();
    bool changed = false;
    if (!family.isEmpty() && font.family() != family) {
        font.setFamily(family);
        changed = true;
    }
    if (quality != kFontQualityUnchanged) {
        const QFont::StyleStrategy strategy =
            quality == kFontQualityNonAntialiased ? QFont::NoAntialias : QFont::PreferAntialias;
        if (font.styleStrategy() != strategy) {
            font.setStyleStrategy(strategy);
            changed = true;
        }
    }
    if (changed) {
        w->setFont(font);
    }
    if (charset >= 0 && charset <= 255) {
        w->setProperty("zkCharset", charset);
    }
}

}  // namespace

void SetFontAll(QWidget* widget, const QString& family, int charset, int quality) {
    if (widget == nullptr) {
        return;
    }
    ApplyFont(widget, family, charset, quality);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        ApplyFont(child, family, charset, quality);
    }
}

}  // namespace zk
