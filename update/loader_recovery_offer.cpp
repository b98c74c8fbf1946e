#include "update/loader_recovery_offer.h"

namespace zk {

bool LoaderRecoveryOffer::Due(const Facts& facts) {
    pending_ = false;
    if (!facts.loaderWaiting || facts.mousePlugged) {
        // The loader left (or the mouse is back): its next appearance is a new offer.
        declined_ = false;
        return false;
    }
    if (facts.updateRunning || facts.windowShown || declined_) {
        return false;
    }
    if (facts.modalOpen) {
        pending_ = true;
        return false;
    }
    return true;
}

void LoaderRecoveryOffer::WindowClosed(bool declined) {
    declined_ = declined_ || declined;
}

}  // namespace zk
