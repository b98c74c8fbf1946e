// The one rule by which every skin picture is loaded: the file must exist; ".jpg" and ".jpeg"
// (any case) are JPEG, everything else a Windows bitmap; the result has 24 bits per pixel and
// is cut to the given maximum size. A file that does not decode counts as missing.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "skin/image24.h"
#include "skin/jpeg_decode.h"

namespace zk {

// Skin pages use the fast JPEG mode; other callers may ask for the best one.
std::optional<Image24> LoadImageFile(const std::filesystem::path& path, int maxWidth = 0,
                                     int maxHeight = 0, JpegQuality quality = JpegQuality::Fastest);

// Decodes bytes by the same rule, the file name only choosing the decoder.
std::optional<Image24> DecodeImageBytes(std::span<const uint8_t> bytes, bool isJpeg, int maxWidth,
                                        int maxHeight, JpegQuality quality);

bool HasJpegExtension(const std::filesystem::path& path);

}  // namespace zk
