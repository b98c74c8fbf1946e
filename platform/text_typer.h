// Types a text into the window that has the keyboard focus, as if the user typed it: every
// character in order, including characters that the current keyboard layout has no key for. The
// text arrives exactly as given whatever the user holds or locks at that moment (Caps Lock,
// Shift, Ctrl, Alt); the keyboard is as the user left it afterwards.
#pragma once

#include <memory>
#include <string_view>

namespace zk {

class TextTyper {
  public:
    virtual ~TextTyper() = default;
    // Types `text` (UTF-16; a lone surrogate is skipped). Line feed types Enter, tab types Tab.
    // Returns false when the desktop cannot take typed input (the text is then not typed).
    virtual bool TypeText(std::u16string_view text) = 0;
};

// The desktop's typist (X11: the XTEST extension), or nullptr when none is available.
std::unique_ptr<TextTyper> CreateTextTyper();

}  // namespace zk
