// Fuzzes the skin picture decoders (Windows bitmaps, JPEG, PNG) and the mask shape builder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "skin/bmp_decode.h"
#include "skin/image_file.h"
#include "skin/region_from_mask.h"

// Each decoder gets the same raw bytes, and a refusal is a normal outcome: only a picture that was
// handed back is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (auto pixels = zk::DecodeBmpPixels(bytes)) {
        const zk::Image24 image = zk::BmpToImage24(*pixels);
        // Pixels are packed without row padding, so a 5 by 2 picture must hold exactly 30 bytes.
        if (image.bgr.size() != static_cast<size_t>(image.width) * image.height * 3) {
            __builtin_trap();
        }
        if (auto region = zk::RegionFromMaskPixels(*pixels, 0xFFFFFF)) {
            for (const zk::SkinRect& r : region->rects) {
                if (r.left < 0 || r.right > pixels->width || r.IsEmpty()) {
                    __builtin_trap();
                }
            }
        }
    }
    for (zk::ImageFormat format :
         {zk::ImageFormat::Bmp, zk::ImageFormat::Jpeg, zk::ImageFormat::Png}) {
        // The format is imposed rather than detected, so a decoder also meets bytes meant for
        // another. 64 and 32 are upper limits: a smaller picture passes, a larger one traps.
        if (auto image = zk::DecodeImageBytes(bytes, format, 64, 32, zk::JpegQuality::Fastest)) {
            if (image->width > 64 || image->height > 32 ||
                image->bgr.size() != static_cast<size_t>(image->width) * image->height * 3) {
                __builtin_trap();
            }
        }
    }
    (void)zk::DecodeJpeg(bytes, zk::JpegQuality::Best);
    return 0;
}
