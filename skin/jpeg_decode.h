// JPEG pictures through libjpeg, into 24-bit blue-green-red rows. The fast mode (integer DCT,
// no fancy upsampling, no block smoothing) is what skin pages use; the best mode is for the
// occasional picture loaded outside a page. A damaged file gives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "skin/image24.h"

namespace zk {

enum class JpegQuality { Fastest, Best };

// Decodes at most maxHeight rows (<= 0: all); columns are not cut here.
std::optional<Image24> DecodeJpeg(std::span<const uint8_t> file, JpegQuality quality,
                                  int maxHeight = 0);

}  // namespace zk
