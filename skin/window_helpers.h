// Small window chores the windows of the program share (timers, double buffering, z-order,
// focus, fonts). Qt-level helpers; the desktop-level ones (key state, foreground) live in
// platform/.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/clock.h"

class QTimer;
class QWidget;

namespace zk {

// Lets the time pass while events keep flowing (returns early when the application closes).
void WaitPumping(std::int64_t ms, Clock& clock = SystemClock());

// When the timer runs (or force is set) it is stopped and started again, so its interval
// starts anew.
void RestartTimer(QTimer* timer, bool force);

// Double buffering of a widget and every widget below it. Qt draws every widget through a
// back buffer unless it paints on screen; this switches painting on screen off (flag true) or
// on (flag false).
void SetDoubleBuffered(QWidget* widget, bool on);

// Moves `widget` directly above (or below) `other` among their parent's children; does nothing
// for widgets of different parents and ignores re-entrant calls.
void RaiseAbove(QWidget* widget, QWidget* other, bool above);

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
