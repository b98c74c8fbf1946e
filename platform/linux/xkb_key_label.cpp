#include "platform/linux/xkb_key_label.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace zk {
namespace {

struct DeadKey {
    uint32_t keysym;
    char32_t character;
};

constexpr DeadKey kDeadKeys[] = {
    {XKB_KEY_dead_grave, U'`'},          {XKB_KEY_dead_acute, U'\u00B4'},
    {XKB_KEY_dead_circumflex, U'^'},     {XKB_KEY_dead_tilde, U'~'},
    {XKB_KEY_dead_macron, U'\u00AF'},    {XKB_KEY_dead_breve, U'\u02D8'},
    {XKB_KEY_dead_abovedot, U'\u02D9'},  {XKB_KEY_dead_diaeresis, U'\u00A8'},
    {XKB_KEY_dead_abovering, U'\u02DA'}, {XKB_KEY_dead_doubleacute, U'\u02DD'},
    {XKB_KEY_dead_caron, U'\u02C7'},     {XKB_KEY_dead_cedilla, U'\u00B8'},
    {XKB_KEY_dead_ogonek, U'\u02DB'},
};

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

std::string KeyLabelOfKeysym(uint32_t keysym) {
    for (const DeadKey& dead : kDeadKeys) {
        if (dead.keysym == keysym)
            return Utf8Of(dead.character);
    }
    // Keypad symbols print digits and operators, but their keys have names of their own.
    if (keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_9)
        return {};
    // Letters in upper case, as keys are labelled; a letter without a proper upper-case key
    // symbol (sharp s) keeps its own character.
    uint32_t character = xkb_keysym_to_utf32(xkb_keysym_to_upper(keysym));
    if (character == 0)
        character = xkb_keysym_to_utf32(keysym);
    // Control characters and spaces label nothing (the Enter, Tab and space keys).
    if (character <= 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0) ||
        character == 0xA0) {
        return {};
    }
    return Utf8Of(character);
}

}  // namespace zk
