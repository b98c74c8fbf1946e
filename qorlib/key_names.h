// Key names and the bridge between PC keys and the mouse's device key codes.
//
// Device key code (16 bits): 0x0001..0x00FF a HID keyboard usage; 0x8000 + u the HID consumer
// usage u (u < 1024); 0 none.
// Key flags stored beside a key: 0x100 extended (E0 prefix), 0x1000 injected; a multimedia key
// carries both (0x1100). Keyboard-hook flags become key flags shifted left by 8 bits.
// Names are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zk {

inline constexpr int kKeyFlagExtended = 0x100;
inline constexpr int kKeyFlagInjected = 0x1000;
inline constexpr int kKeyFlagMultimedia = kKeyFlagExtended | kKeyFlagInjected;
inline constexpr int kDeviceCodeConsumer = 0x8000;

struct KeyNameEntry {
    const char* name = nullptr;  // English; nullptr for an empty entry
    uint16_t code = 0;           // device key code; 0 for an empty entry
};

// One row per PC set-1 scan code, one entry per variant.
struct KeyNameRow {
    KeyNameEntry plain;       // flags 0
    KeyNameEntry extended;    // flags 0x100
    KeyNameEntry multimedia;  // flags 0x1100
};

inline constexpr int kKeyNameRowCount = 128;

// The fixed key table, indexed by scan code 0x00..0x7F.
extern const std::array<KeyNameRow, kKeyNameRowCount> KeyNameTable;

struct HookKeyName {
    std::string name;    // display name; may be empty
    int deviceCode = 0;  // 0 when the key has none
};

// Names a key reported by the keyboard hook (virtual key, scan code, hook flags: bit 0 extended,
// bit 4 injected) and gives its device key code. The display name is the layout's name of the
// key (SystemKeyName), else the table's.
HookKeyName KeyNameOfHookKey(int virtualKey, int scanCode, int hookFlags);

struct DeviceKeyName {
    std::string name;  // display name; empty when the code is unknown
    int scanCode = 0;  // scan code and key flags that replay the key; 0 when unknown
    int flags = 0;
};

// Names a device key code and gives the scan code and key flags to replay it. Keyboard keys are
// named by the layout when it knows them, consumer keys by the table.
DeviceKeyName KeyNameOfDeviceCode(int deviceCode);

}  // namespace zk
