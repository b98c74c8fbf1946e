// Typing through XTEST. A character that the layout has on a key at its first or second level is
// typed with that key (and Shift); any other character is given a spare key code for the moment:
// the spare code is mapped to the character's key symbol, typed, and emptied again a while after
// the typing, once the receiving programs have read the changed map. Caps Lock is unlocked and
// held modifier keys are released for the typing (through XTEST) and reinstated after it.
#pragma once

#include "platform/text_typer.h"

#include <memory>

namespace zk {

class X11TextTyper : public TextTyper {
  public:
    // `restoreDelayMs`: how long a borrowed key code keeps its symbol after the last text.
    explicit X11TextTyper(int restoreDelayMs = 1000);
    ~X11TextTyper() override;

    bool TypeText(std::u16string_view text) override;

    // Empties the borrowed key codes now (also done by the destructor).
    void RestoreSpareKeys();
    // How many key codes are borrowed at the moment.
    int BorrowedKeyCount() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zk
