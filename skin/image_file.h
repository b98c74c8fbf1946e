// The one rule by which every skin picture is loaded: the file must exist; ".jpg" and ".jpeg"
// (any case) are JPEG, ".png" is PNG, everything else a Windows bitmap; the result has 24 bits
// per pixel and is cut to the given maximum size. A file that does not decode counts as missing.
//
// The skin set the program ships holds PNG pictures, while the page files and the program name
// some pictures with ".bmp" (as skins that users bring keep them): a ".bmp" name that is not
// there is read from the ".png" file of the same name.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "skin/image24.h"
#include "skin/jpeg_decode.h"

namespace zk {

enum class ImageFormat { Bmp, Jpeg, Png };

// Skin pages use the fast JPEG mode; other callers may ask for the best one.
std::optional<Image24> LoadImageFile(const std::filesystem::path& path, int maxWidth = 0,
                                     int maxHeight = 0, JpegQuality quality = JpegQuality::Fastest);

// Decodes bytes by the same rule, the file name only choosing the decoder.
std::optional<Image24> DecodeImageBytes(std::span<const uint8_t> bytes, ImageFormat format,
                                        int maxWidth, int maxHeight, JpegQuality quality);

// The decoder a file name chooses.
ImageFormat ImageFormatOf(const std::filesystem::path& path);
// The file a picture name is read from: the name itself, or for a missing ".bmp" its ".png"
// sibling when that exists.
std::filesystem::path PictureFileFor(const std::filesystem::path& path);

}  // namespace zk
