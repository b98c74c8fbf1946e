// The keyboard layout's own name of a key. The name comes from a source that the platform layer
// installs (on X11 the current XKB layout); without one every name is empty and the key-name table
// serves.
#pragma once

#include <string>

namespace zk {

class KeyNameSource {
  public:
    virtual ~KeyNameSource() = default;
    // The layout's label of the key with PC set-1 scan code `scanCode` (and the E0 prefix when
    // `extended`), UTF-8; empty when the layout has none.
    virtual std::string KeyName(int scanCode, bool extended) const = 0;
    // The PC set-1 scan code that the layout gives the key of Windows virtual-key code
    // `virtualKey`; 0 when none. Keys that arrive injected and extended without a scan code
    // (multimedia keys typed by other programs) are named through it.
    virtual int ScanCodeOfVirtualKey(int /*virtualKey*/) const { return 0; }
};

// Installs the source (not owned; nullptr removes it). Called once at start-up by the platform.
void SetKeyNameSource(const KeyNameSource* source);

// The layout's name of a key, with the fix-ups the naming rules need: right shift (0x36, extended)
// asks again without the extended flag when the answer is empty; for plain 0x73 a single
// backslash or the full-width yen sign becomes the full-width reverse solidus. Scan codes of 256
// and above give an empty name.
std::string SystemKeyName(int scanCode, bool extended);

// The scan code that the installed source gives virtual key `virtualKey`; 0 without a source.
int SystemScanCodeOfVirtualKey(int virtualKey);

}  // namespace zk
