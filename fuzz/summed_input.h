// The fuzzer's bytes as a file of a fixed size whose trailing 16-bit additive sum is right:
// padded with zeros (or cut) to `fileSize`, the last two bytes the sum of the rest from `seed`.
// A target checks these as well as the bytes as they stand, so that the decoder behind the sum
// check sees the fuzzer's bytes too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "qorlib/byte_order.h"
#include "qorlib/checksum.h"

namespace zk::fuzz {

inline std::vector<uint8_t> WithRightSum(std::span<const uint8_t> input, size_t fileSize,
                                         uint16_t seed) {
    std::vector<uint8_t> summed(input.begin(), input.begin() + std::min(input.size(), fileSize));
    summed.resize(fileSize, 0);
    const size_t sumAt = fileSize - 2;
    PutU16LE(summed, sumAt, AdditiveSum16(std::span(summed).first(sumAt), seed));
    return summed;
}

}  // namespace zk::fuzz
