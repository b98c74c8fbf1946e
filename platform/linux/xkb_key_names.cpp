/*
 * Names keys and finds scan codes through one injected function that maps an X key code to its
 * first-level key symbol. XkbKeyNameSource converts between set-1 scan codes and Linux key codes
 * around that lookup. The two factories differ only in the lookup they supply: one queries the X
 * server at each call, the other reads a keymap compiled once.
 */
#include "platform/linux/xkb_key_names.h"

#include "platform/linux/evdev_scan_codes.h"
#include "platform/linux/xkb_key_label.h"
#include "platform/virtual_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace zk {

XkbKeyNameSource::XkbKeyNameSource(KeysymLookup lookup) : lookup_(std::move(lookup)) {}

std::string XkbKeyNameSource::KeyName(int scanCode, bool extended) const {
    const auto linuxKey = LinuxKeyOfSet1(scanCode, extended);
    if (!linuxKey)
        return {};
    // A key without a symbol looks up as 0, for which the label is empty.
    return KeyLabelOfKeysym(lookup_(*linuxKey + kEvdevKeycodeOffset));
}

int XkbKeyNameSource::ScanCodeOfVirtualKey(int virtualKey) const {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // First-level letter symbols are lower case, so the search is for those: 'Z' is 25 after
        // 'A' and gives XKB_KEY_z.
        const uint32_t letter = XKB_KEY_a + static_cast<uint32_t>(virtualKey - 'A');
        for (int linuxKey = 1; linuxKey < 256; ++linuxKey) {
            if (lookup_(linuxKey + kEvdevKeycodeOffset) != letter)
                continue;
            // A matching key without a set-1 code is passed over and the search goes on.
            if (const auto key = Set1OfLinuxKey(linuxKey))
                return key->scanCode;
        }
    }
    // Also reached by letters that the layout has on no key, as on a Cyrillic layout; they fall
    // back to their US place.
    const auto key = ScanCodeOfVirtualKeyUs(virtualKey);
    return key ? key->scanCode : 0;
}

std::unique_ptr<XkbKeyNameSource> CreateX11KeyNameSource() {
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    Display* display = XkbOpenDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
    if (display == nullptr)
        return nullptr;
    // The lookup is kept in a std::function, which must be copyable, so its copies share the
    // connection and the last one closes it.
    std::shared_ptr<Display> shared(display, [](Display* d) { XCloseDisplay(d); });
    return std::make_unique<XkbKeyNameSource>([shared](int keycode) -> uint32_t {
        Display* d = shared.get();
        XkbStateRec state{};
        XkbGetState(d, XkbUseCoreKbd, &state);
        // A fresh map each time: this connection reads no events, so a cached one would miss a
        // layout switch.
        XkbDescPtr map = XkbGetMap(d, XkbAllClientInfoMask, XkbUseCoreKbd);
        if (map == nullptr)
            return 0;
        uint32_t keysym = 0;
        if (keycode >= map->min_key_code && keycode <= map->max_key_code) {
            const int groups = XkbKeyNumGroups(map, keycode);
            if (groups > 0) {
                // A key may have fewer groups than the layout: with the second group active (1), a
                // key with a single group is read from group 0.
                const int group = state.group < groups ? state.group : 0;
                if (XkbKeyGroupWidth(map, keycode, group) > 0) {
                    keysym = static_cast<uint32_t>(XkbKeySymEntry(map, keycode, 0, group));
                }
            }
        }
        // Each call allocates a new map, so it is freed whole here after the symbol has been
        // copied out.
        XkbFreeKeyboard(map, 0, True);
        return keysym;
    });
}

std::unique_ptr<XkbKeyNameSource> CreateXkbKeyNameSource(const std::string& layout,
                                                         const std::string& variant) {
    std::shared_ptr<xkb_context> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    if (!context)
        return nullptr;
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    std::shared_ptr<xkb_keymap> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!keymap)
        return nullptr;
    // The lambda holds the keymap, which keeps its own reference to the context, so the context
    // need not be captured.
    return std::make_unique<XkbKeyNameSource>([keymap](int keycode) -> uint32_t {
        const xkb_keysym_t* syms = nullptr;
        // Reads the first layout at its first level. The symbols belong to the keymap and are not
        // freed here.
        const int count = xkb_keymap_key_get_syms_by_level(keymap.get(), keycode, 0, 0, &syms);
        return count > 0 ? syms[0] : 0;
    });
}

}  // namespace zk
