// Little-endian field access over byte buffers. Every fixed record layout of the program (profile
// images, macro records, reports, firmware images) is read and written through these helpers at
// explicit offsets; nothing casts a struct over raw bytes.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zk {

// Callers pass offsets inside the buffer; the asserts document the precondition in debug builds
// (sanitizer builds catch a violation as an out-of-bounds access as well).
inline uint8_t GetU8(std::span<const uint8_t> bytes, size_t offset) {
    assert(offset < bytes.size());
    return bytes[offset];
}

inline uint16_t GetU16LE(std::span<const uint8_t> bytes, size_t offset) {
    assert(offset + 2 <= bytes.size());
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t GetU32LE(std::span<const uint8_t> bytes, size_t offset) {
    assert(offset + 4 <= bytes.size());
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline void PutU8(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
    assert(offset < bytes.size());
    bytes[offset] = value;
}

inline void PutU16LE(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
    assert(offset + 2 <= bytes.size());
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32LE(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
    assert(offset + 4 <= bytes.size());
    for (size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace zk
