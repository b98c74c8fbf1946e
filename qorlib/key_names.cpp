/*
 * Translates keys in both directions with KeyNameTable as the one source. KeyNameOfHookKey indexes
 * the table directly by scan code; KeyNameOfDeviceCode uses reverse tables derived from it, so a
 * change to the table alters both directions. Plain and extended keys take the layout's name first
 * and the table's name second, while multimedia keys are named by the table alone.
 */
#include "qorlib/key_names.h"

#include <vector>

#include "qorlib/system_key_name.h"

namespace zk {
namespace {

constexpr int kKeyboardUsageCount = 256;
constexpr int kConsumerUsageCount = 1024;

struct ReverseEntry {
    const char* name = nullptr;
    int scanCode = 0;
    int flags = 0;
};

// Both vectors are indexed by HID usage. A slot whose name is null has no key, and lookups test
// the name because 0 is also the value of `flags` for a plain key.
struct ReverseTables {
    std::vector<ReverseEntry> keyboard = std::vector<ReverseEntry>(kKeyboardUsageCount);
    std::vector<ReverseEntry> consumer = std::vector<ReverseEntry>(kConsumerUsageCount);
};

ReverseTables BuildReverseTables() {
    ReverseTables tables;
    // Rows in order, and within a row plain, extended, multimedia: a later entry with the same
    // code replaces an earlier one.
    for (int scan = 0; scan < kKeyNameRowCount; ++scan) {
        const KeyNameRow& row = KeyNameTable[scan];
        const std::pair<const KeyNameEntry*, int> variants[] = {
            {&row.plain, 0},
            {&row.extended, kKeyFlagExtended},
            {&row.multimedia, kKeyFlagMultimedia}};
        for (const auto& [entry, flags] : variants) {
            if (entry->code == 0) {
                continue;
            }
            const ReverseEntry reverse{entry->name, scan, flags};
            if ((entry->code & kDeviceCodeConsumer) != 0) {
                // Removes the consumer bit to get the index: 0x80E9 becomes 0xE9, slot 233. The
                // mask still allows values up to 0x7FFF, so the bound check below is needed before
                // writing to the vector.
                const int usage = entry->code & 0x7FFF;
                if (usage < kConsumerUsageCount) {
                    tables.consumer[usage] = reverse;
                }
            } else if (entry->code < kKeyboardUsageCount) {
                tables.keyboard[entry->code] = reverse;
            }
        }
    }
    // The non-US hash key (0x32) replays as the backslash key when the table has none of its own.
    if (tables.keyboard[0x32].name == nullptr) {
        tables.keyboard[0x32] = tables.keyboard[0x31];
    }
    // Korean keyboards send hanja and hangul as extended 0xF1 and 0xF2.
    if (tables.keyboard[0x91].scanCode == 0x71) {
        // Row 0x71 is where the table keeps this key, but a replay needs the code the keyboard
        // sends. KeyNameOfHookKey undoes the same shift: 0xF1 - 0x80 = 0x71.
        tables.keyboard[0x91].scanCode = 0xF1;
        tables.keyboard[0x91].flags = kKeyFlagExtended;
    }
    if (tables.keyboard[0x90].scanCode == 0x72) {
        tables.keyboard[0x90].scanCode = 0xF2;
        tables.keyboard[0x90].flags = kKeyFlagExtended;
    }
    return tables;
}

// Built at the first naming call (thread-safe static initialisation), never changed afterwards.
const ReverseTables& Reverse() {
    static const ReverseTables tables = BuildReverseTables();
    return tables;
}

// The entry of `row` for key flags `flags`: 0 plain, 0x100 extended, 0x1100 multimedia;
// injected without extended has none.
const KeyNameEntry* EntryOfVariant(const KeyNameRow& row, int flags) {
    // Masking drops the other hook bits, so a key-up event finds the same entry as its key-down
    // event.
    switch (flags & kKeyFlagMultimedia) {
        case 0:
            return &row.plain;
        case kKeyFlagExtended:
            return &row.extended;
        case kKeyFlagMultimedia:
            return &row.multimedia;
        default:
            return nullptr;
    }
}

}  // namespace

HookKeyName KeyNameOfHookKey(int virtualKey, int scanCode, int hookFlags) {
    // Hook flags 0x01 become 0x100 (extended) and 0x11 becomes 0x1100 (multimedia).
    const int flags = hookFlags << 8;
    const bool extended = (flags & kKeyFlagExtended) != 0;
    // A multimedia key may arrive without a scan code. It has to be filled in before the range
    // check below, since row 0 is not looked up.
    if (scanCode == 0 && (flags & kKeyFlagMultimedia) == kKeyFlagMultimedia) {
        scanCode = SystemScanCodeOfVirtualKey(virtualKey);
    }

    HookKeyName result;
    const KeyNameEntry* entry = nullptr;
    if (scanCode > 0 && scanCode < kKeyNameRowCount) {
        entry = EntryOfVariant(KeyNameTable[scanCode], flags);
        const int variant = flags & kKeyFlagMultimedia;
        if (variant == 0 || variant == kKeyFlagExtended) {
            result.name = SystemKeyName(scanCode, extended);
        }
    } else if ((scanCode == 0xF1 || scanCode == 0xF2) && extended) {
        // The extended bit is cleared because the table holds these two keys as plain entries. An
        // injected one is left with 0x1000, which has no entry, so it gets a layout name but
        // device code 0.
        entry = EntryOfVariant(KeyNameTable[scanCode - 0x80], flags & ~kKeyFlagExtended);
        result.name = SystemKeyName(scanCode, true);
    }
    if (entry != nullptr) {
        result.deviceCode = entry->code;
        // The device code comes from the table even when the layout supplied the name; the table's
        // name just fills a gap.
        if (result.name.empty() && entry->name != nullptr) {
            result.name = entry->name;
        }
    }
    return result;
}

DeviceKeyName KeyNameOfDeviceCode(int deviceCode) {
    const ReverseTables& tables = Reverse();
    DeviceKeyName result;
    if ((deviceCode & kDeviceCodeConsumer) != 0) {
        const int usage = deviceCode & 0x7FFF;
        if (usage > 0 && usage < kConsumerUsageCount && tables.consumer[usage].name != nullptr) {
            const ReverseEntry& entry = tables.consumer[usage];
            result = {entry.name, entry.scanCode, entry.flags};
        }
        return result;
    }
    if (deviceCode > 0 && deviceCode < kKeyboardUsageCount &&
        tables.keyboard[deviceCode].name != nullptr) {
        const ReverseEntry& entry = tables.keyboard[deviceCode];
        result.scanCode = entry.scanCode;
        result.flags = entry.flags;
        // The layout is asked with the replay scan code, so hanja and hangul are looked up as
        // extended 0xF1 and 0xF2, as in KeyNameOfHookKey.
        if (entry.flags == 0 || entry.flags == kKeyFlagExtended) {
            result.name = SystemKeyName(entry.scanCode, entry.flags == kKeyFlagExtended);
        }
        if (result.name.empty()) {
            result.name = entry.name;
        }
    }
    return result;
}

}  // namespace zk
