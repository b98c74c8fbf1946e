// Bringing a window of this program to the front, and asking whether a key or mouse button is
// held right now.
#pragma once

class QWindow;

namespace zk {

// Shows the window (restored when minimised), raises it and asks the desktop to activate it.
// Returns whether it is the active window afterwards (true at once when it already was).
bool ForceForeground(QWindow* window);

// True when the key with Windows virtual-key code `virtualKey` is physically held now. The left
// and right mouse buttons mean the primary and secondary button, so a swapped mouse is honoured.
bool IsKeyDown(int virtualKey);

}  // namespace zk
