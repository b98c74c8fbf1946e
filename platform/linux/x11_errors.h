// Xlib ends the process on any protocol error unless an error handler is installed. The desktop
// services ask about windows that may vanish at any moment, so their connections register here:
// errors on them are logged at debug level and otherwise ignored; errors on other connections go
// to the handler that was installed before.
#pragma once

// Declared as Xlib does, so that this header does not bring Xlib's macros into Qt code.
using Display = struct _XDisplay;

namespace zk {

void IgnoreX11ErrorsOn(Display* display);
void ForgetX11Display(Display* display);

// Opens a connection to the default display with errors ignored; nullptr when there is none.
Display* OpenQuietDisplay();
// Closes a connection opened by OpenQuietDisplay.
void CloseQuietDisplay(Display* display);
// How many connections OpenQuietDisplay has opened in this process (for the log and tests).
int QuietDisplaysOpened();

}  // namespace zk
