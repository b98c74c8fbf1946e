// Fixed-size UTF-16 text fields inside stored records (profile names, program paths, macro names).
// A field holds little-endian code units, ends at the first zero unit, and keeps a zero unit after
// at most `maxUnits` characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "qorlib/utf16_text.h"

namespace zk {

// The text of a field: the code units up to the first zero unit (or the end of the field).
std::u16string ReadUtf16Field(std::span<const uint8_t> field);

// Clears the whole field, copies at most `maxUnits` code units of `text` (and never more than the
// field holds besides its terminator), and writes a zero unit right after them.
void WriteUtf16Field(std::span<uint8_t> field, std::u16string_view text, size_t maxUnits);

}  // namespace zk
