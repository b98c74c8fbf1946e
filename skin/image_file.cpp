/*
 * Loads a picture in fixed steps: settle which file to read, read its bytes, choose the decoder
 * from the settled name, decode, then crop. Failure at any step gives an empty optional, so
 * callers need no separate error path. DecodeImageBytes is the shared last step and also serves
 * bytes that are already in memory.
 */
#include "skin/image_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "qorlib/atomic_file.h"
#include "skin/bmp_decode.h"
#include "skin/png_decode.h"

namespace zk {

namespace {

std::string LowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // std::tolower is undefined for negative values, hence unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

ImageFormat ImageFormatOf(const std::filesystem::path& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".jpg" || ext == ".jpeg") {
        return ImageFormat::Jpeg;
    }
    return ext == ".png" ? ImageFormat::Png : ImageFormat::Bmp;
}

std::filesystem::path PictureFileFor(const std::filesystem::path& path) {
    // With an error code, exists reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (path.empty() || std::filesystem::exists(path, ec) || LowerExtension(path) != ".bmp") {
        return path;
    }
    std::filesystem::path png = path;
    png.replace_extension(".png");
    return std::filesystem::exists(png, ec) ? png : path;
}

std::optional<Image24> DecodeImageBytes(std::span<const uint8_t> bytes, ImageFormat format,
                                        int maxWidth, int maxHeight, JpegQuality quality) {
    std::optional<Image24> image;
    switch (format) {
        case ImageFormat::Jpeg:
            // Only the JPEG decoder takes the height limit early; the crop below applies both
            // limits to every format.
            image = DecodeJpeg(bytes, quality, maxHeight);
            break;
        case ImageFormat::Png:
            image = DecodePng(bytes);
            break;
        case ImageFormat::Bmp:
            image = DecodeBmp(bytes);
            break;
    }
    if (!image || image->IsEmpty()) {
        return std::nullopt;
    }
    CropImage(*image, maxWidth, maxHeight);
    return image;
}

std::optional<Image24> LoadImageFile(const std::filesystem::path& path, int maxWidth, int maxHeight,
                                     JpegQuality quality) {
    if (path.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path file = PictureFileFor(path);
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    // The format comes from file, not path: when "a.bmp" was replaced by "a.png", the PNG decoder
    // must run.
    return DecodeImageBytes(*bytes, ImageFormatOf(file), maxWidth, maxHeight, quality);
}

}  // namespace zk
