// Key names from the XKB keyboard layout: the label of the key that carries a given PC set-1
// scan code in the current layout, so that on a German layout scan 0x15 is named "Z".
#pragma once

#include "qorlib/system_key_name.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct xkb_keymap;

namespace zk {

// Names keys through a lookup of the first-level key symbol of an evdev X key code in the
// current layout group (0 when the key has none).
class XkbKeyNameSource : public KeyNameSource {
  public:
    using KeysymLookup = std::function<uint32_t(int xKeycode)>;
    explicit XkbKeyNameSource(KeysymLookup lookup);
    std::string KeyName(int scanCode, bool extended) const override;
    // Letters are found where the layout has them (a German 'Z' is scan 0x15); other keys by
    // their place on a PC keyboard.
    int ScanCodeOfVirtualKey(int virtualKey) const override;

  private:
    KeysymLookup lookup_;
};

// A source that reads the X server's current layout at each question (the layout may change while
// the program runs); nullptr without an X display with XKB.
std::unique_ptr<XkbKeyNameSource> CreateX11KeyNameSource();

// A source over a layout given by XKB rule names ("evdev", "pc105", "de", "", ""): for desktops
// without X11 whose layout is known from the environment, and for tests. nullptr when the layout
// cannot be compiled.
std::unique_ptr<XkbKeyNameSource> CreateXkbKeyNameSource(const std::string& layout,
                                                         const std::string& variant = {});

}  // namespace zk
