// When the update window opens by itself for a mouse that waits in its loader (an interrupted
// update left it without firmware). Such a mouse has no device of its own, so the main window
// never shows for it: the window must come, or the mouse stays useless.
//
// The offer is due whenever a loader waits, no update runs, no mouse is plugged and no update
// window shows: on a device change, when an update window closes, and on a retry while a modal
// dialog was in the way. Closing a window that listed the loader's item without running it
// declines the offer until the loader next appears.
#pragma once

namespace zk {

class LoaderRecoveryOffer {
  public:
    struct Facts {
        bool loaderWaiting = false;
        bool updateRunning = false;
        bool mousePlugged = false;
        bool windowShown = false;
        // Another modal dialog is open: the window would come under it.
        bool modalOpen = false;
    };

    // Whether to open the window now (the caller opens it, or retries while modalOpen).
    bool Due(const Facts& facts);
    // An update window closed; `declined`: it listed the loader's item and ran nothing.
    void WindowClosed(bool declined);
    // A loader waits and the window should come but a modal dialog is in the way.
    bool Pending() const { return pending_; }

  private:
    bool declined_ = false;
    bool pending_ = false;
};

}  // namespace zk
