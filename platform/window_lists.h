// Keeping the program's hidden helper windows out of the desktop's task switchers and window
// lists. On X11 the toolkit makes a never-shown window per program that groups its windows (the
// client leader) and names it after the program; tools that list windows by name found it as a
// second "ZARKEMO-4100" beside the real ones.
#pragma once

class QWindow;

namespace zk {

// Takes the name off the helper windows that belong with `window` (on X11 its client leader) and
// marks them as never to be listed (skip task bar and pager). Does nothing elsewhere. Safe to
// call again.
void KeepHelperWindowsOutOfLists(QWindow* window);

// Does the same once, as soon as the program's first window is made (the helper comes with it).
// Call once after the application object exists.
void KeepHelperWindowsOutOfListsFromTheStart();

}  // namespace zk
