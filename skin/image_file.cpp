/*
 * Loads a picture from a path or from bytes: the extension picks the decoder, and the decoded
 * result is checked for emptiness and cut to the limits. LoadImageFile only reads the bytes and
 * hands them to DecodeImageBytes, so both ways in follow the same steps.
 */
#include "skin/image_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "qorlib/atomic_file.h"
#include "skin/bmp_decode.h"

namespace zk {

bool HasJpegExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg";
}

std::optional<Image24> DecodeImageBytes(std::span<const uint8_t> bytes, bool isJpeg, int maxWidth,
                                        int maxHeight, JpegQuality quality) {
    std::optional<Image24> image =
        isJpeg ? DecodeJpeg(bytes, quality, maxHeight) : DecodeBmp(bytes);
    if (!image || image->IsEmpty()) {
        return std::nullopt;
    }
    // DecodeJpeg has already limited the rows, so a JPEG only needs its width cut here.
    CropImage(*image, maxWidth, maxHeight);
    return image;
}

std::optional<Image24> LoadImageFile(const std::filesystem::path& path, int maxWidth, int maxHeight,
                                     JpegQuality quality) {
    if (path.empty()) {
        return std::nullopt;
    }
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return DecodeImageBytes(*bytes, HasJpegExtension(path), maxWidth, maxHeight, quality);
}

}  // namespace zk
