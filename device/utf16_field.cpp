#include "device/utf16_field.h"

#include <algorithm>

#include "qorlib/byte_order.h"

namespace zk {

std::u16string ReadUtf16Field(std::span<const uint8_t> field) {
    std::u16string text;
    // An odd last byte is never read: a field of 5 bytes yields at most 2 units.
    for (size_t offset = 0; offset + 2 <= field.size(); offset += 2) {
        char16_t unit = static_cast<char16_t>(GetU16LE(field, offset));
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

void WriteUtf16Field(std::span<uint8_t> field, std::u16string_view text, size_t maxUnits) {
    std::fill(field.begin(), field.end(), uint8_t{0});
    size_t capacity = field.size() / 2;
    if (capacity == 0) {
        return;
    }
    // One unit is kept back for the terminator: a field of 10 bytes holds 5 units, so at most 4
    // are copied. The check above keeps capacity - 1 from wrapping round at 0.
    size_t count = std::min({text.size(), maxUnits, capacity - 1});
    for (size_t i = 0; i < count; ++i) {
        PutU16LE(field, 2 * i, static_cast<uint16_t>(text[i]));
    }
    // The rest of the field is already zero, so the terminator after the copied units is in place.
}

}  // namespace zk
