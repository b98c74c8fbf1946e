// The label that a keyboard layout prints on a key, from the key's symbol at its first level:
// letters in upper case ("z" is labelled "Z"), dead keys as their spacing accent. Keys that print
// no character (modifiers, keypad, function keys) have no label here; the key-name table names
// them.
#pragma once

#include <cstdint>
#include <string>

namespace zk {

// UTF-8 label of an X key symbol; empty when the symbol prints no character.
std::string KeyLabelOfKeysym(uint32_t keysym);

}  // namespace zk
