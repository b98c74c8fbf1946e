/*
 * Restarts timers, moves the keyboard focus under strict conditions, and changes fonts through a
 * whole widget tree. The functions are independent and keep no state of their own; the character
 * set is stored on the widgets themselves.
 */
#include "skin/window_helpers.h"

#include <QApplication>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace zk {

void RestartTimer(QTimer* timer, bool force) {
    if (timer != nullptr && (timer->isActive() || force)) {
        timer->stop();
        timer->start();
    }
}

bool FocusIfActive(QWidget* widget) {
    if (widget == nullptr || QCoreApplication::closingDown() ||
        QApplication::activeWindow() == nullptr) {
        return false;
    }
    if (widget->focusPolicy() == Qt::NoFocus) {
        return false;
    }
    // Starts at the widget itself, so one hidden or disabled ancestor is enough to refuse.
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

void ApplyFont(QWidget* w, const QString& family, int charset, int quality) {
    QFont font = w->font();
    bool changed = false;
    if (!family.isEmpty() && font.family() != family) {
        font.setFamily(family);
        changed = true;
    }
    if (quality != kFontQualityUnchanged) {
        // Only 3 turns anti-aliasing off; 4 and 5 both end up as PreferAntialias.
        const QFont::StyleStrategy strategy =
            quality == kFontQualityNonAntialiased ? QFont::NoAntialias : QFont::PreferAntialias;
        if (font.styleStrategy() != strategy) {
            font.setStyleStrategy(strategy);
            changed = true;
        }
    }
    // Setting a font makes Qt update the widget and its children, so an unchanged one is not set
    // again.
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
    // findChildren searches recursively, so grandchildren are reached here without ApplyFont
    // descending.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        ApplyFont(child, family, charset, quality);
    }
}

}  // namespace zk
