#include "device/color_request.h"

#include "qorlib/byte_order.h"

namespace zk {

uint32_t ColorRequest::Color() const {
    return GetU32LE(bytes, kColor);
}
void ColorRequest::SetColor(uint32_t color) {
    PutU32LE(bytes, kColor, color & 0x00FFFFFFu);
}
int32_t ColorRequest::RangeMin(size_t offset) const {
    return static_cast<int32_t>(GetU32LE(bytes, offset));
}
int32_t ColorRequest::RangeMax(size_t offset) const {
    return static_cast<int32_t>(GetU32LE(bytes, offset + 4));
}
int32_t ColorRequest::RangeValue(size_t offset) const {
    return static_cast<int32_t>(GetU32LE(bytes, offset + 8));
}
void ColorRequest::SetRange(size_t offset, int32_t minimum, int32_t maximum, int32_t value) {
    PutU32LE(bytes, offset, static_cast<uint32_t>(minimum));
    PutU32LE(bytes, offset + 4, static_cast<uint32_t>(maximum));
    PutU32LE(bytes, offset + 8, static_cast<uint32_t>(value));
}
void ColorRequest::SetRangeValue(size_t offset, int32_t value) {
    PutU32LE(bytes, offset + 8, static_cast<uint32_t>(value));
}
uint32_t ColorRequest::Value() const {
    return GetU32LE(bytes, kValue);
}
void ColorRequest::SetValue(uint32_t value) {
    PutU32LE(bytes, kValue, value);
}

}  // namespace zk
