// Small window chores the windows of the program share (timers, focus, fonts). Qt-level
// helpers; the desktop-level ones (key state, foreground) live in platform/.
#pragma once

#include <QString>

class QTimer;
class QWidget;

namespace zk {

// When the timer runs (or force is set) it is stopped and started again, so its interval
// starts anew.
void RestartTimer(QTimer* timer, bool force);

// Gives the widget the keyboard focus only when the application is active and not closing, the
// widget and all its parents are visible and enabled, it takes focus, and its window is the
// active window. Returns whether it did.
bool FocusIfActive(QWidget* widget);

// Font quality values as the language switch passes them.
inline constexpr int kFontQualityUnchanged = 0;
inline constexpr int kFontQualityNonAntialiased = 3;
inline constexpr int kFontQualityAntialiased = 4;
inline constexpr int kFontQualityClearType = 5;

// Sets the font family on the widget and every widget below it (when it differs) and, with a
// quality other than 0, the anti-aliasing that quality asks for. Qt fonts carry no character
// set: a character set in 0..255 is recorded on each widget (property "zkCharset") for callers
// that ask which set a window was given; other values leave it alone.
void SetFontAll(QWidget* widget, const QString& family, int charset, int quality);

}  // namespace zk
