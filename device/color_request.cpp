/*
 * Keeps each 32-bit field as little-endian bytes inside the record's array, so the whole request
 * can be copied or compared as plain bytes. The range methods share one layout: minimum at
 * `offset`, maximum 4 bytes on, value 8 bytes on.
 */
#include "device/color_request.h"

#include "qorlib/byte_order.h"

namespace zk {

uint32_t ColorRequest::color() const {
    return GetU32LE(bytes, kColor);
}
void ColorRequest::setColor(uint32_t color) {
    // The mask clears the unused top byte: 0x12345678 is stored as 0x00345678.
    PutU32LE(bytes, kColor, color & 0x00FFFFFFu);
}
int32_t ColorRequest::rangeMin(size_t offset) const {
    return static_cast<int32_t>(GetU32LE(bytes, offset));
}
int32_t ColorRequest::rangeMax(size_t offset) const {
    return static_cast<int32_t>(GetU32LE(bytes, offset + 4));
}
int32_t ColorRequest::rangeValue(size_t offset) const {
    return static_cast<int32_t>(GetU32LE(bytes, offset + 8));
}
void ColorRequest::setRange(size_t offset, int32_t minimum, int32_t maximum, int32_t value) {
    // Negative numbers survive, since the getters cast the same 32 bits back.
    PutU32LE(bytes, offset, static_cast<uint32_t>(minimum));
    PutU32LE(bytes, offset + 4, static_cast<uint32_t>(maximum));
    PutU32LE(bytes, offset + 8, static_cast<uint32_t>(value));
}
void ColorRequest::setRangeValue(size_t offset, int32_t value) {
    PutU32LE(bytes, offset + 8, static_cast<uint32_t>(value));
}
uint32_t ColorRequest::value() const {
    return GetU32LE(bytes, kValue);
}
void ColorRequest::setValue(uint32_t value) {
    PutU32LE(bytes, kValue, value);
}

}  // namespace zk
