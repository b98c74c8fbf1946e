// PNG skin pictures, read by Qt's PNG reader under the limits of the bitmap decoder: the header's
// size is checked before any pixel is decoded, so a small file that asks for a huge picture is
// refused without the allocation. Transparent pixels are laid on black.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "skin/image24.h"

namespace zk {

// True when the bytes begin with the PNG signature.
bool HasPngSignature(std::span<const uint8_t> bytes);

std::optional<Image24> DecodePng(std::span<const uint8_t> bytes);

}  // namespace zk
