// Bringing a window of this program to the front, and asking whether a key or mouse button is
// held right now.
#pragma once

#include <string>

class QWindow;

namespace zk {

// Shows the window (restored when minimised), raises it and asks the desktop to activate it.
// Returns whether it is the active window afterwards (true at once when it already was).
// `activationToken`: the desktop's token from the start that asked for the window (a second
// instance's XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID); window managers that prevent focus
// stealing activate a window only for a recent request. On X11 the window gets it as
// _NET_STARTUP_ID and the activation request the time it carries; on Wayland it goes to the
// compositor with the activation.
bool ForceForeground(QWindow* window, const std::string& activationToken = {});

// True when the key with Windows virtual-key code `virtualKey` is physically held now. The left
// and right mouse buttons mean the primary and secondary button, so a swapped mouse is honoured.
bool IsKeyDown(int virtualKey);

}  // namespace zk
