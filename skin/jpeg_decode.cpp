/*
 * Decompresses a JPEG held in memory with libjpeg into packed blue, green, red rows. DecodeJpeg
 * owns the decoder state, the error manager and the picture. RunDecoder does the work and returns
 * false either from its own checks or after a long jump out of a libjpeg error, and DecodeJpeg
 * then destroys the decoder on every outcome.
 */
#include "skin/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <algorithm>

namespace zk {
namespace {

struct ErrorManager {
    // Must stay the first member, because OnError casts a pointer to it back to the whole
    // structure.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr) {}

// Runs the decoder; on a libjpeg error it returns false. Only trivially destructible locals
// live in this frame besides `out`, which the caller owns, so the long jump skips no destructor.
bool RunDecoder(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const uint8_t> file,
                JpegQuality quality, int maxHeight, Image24& out) {
    // Set before the first libjpeg call, since an error without a saved context would have nowhere
    // to jump.
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    // These settings belong after the header is read, which fills in defaults, and before
    // decompression starts.
    info.out_color_space = JCS_EXT_BGR;
    if (quality == JpegQuality::Fastest) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
        info.do_block_smoothing = FALSE;
    } else {
        info.dct_method = JDCT_ISLOW;
        info.do_fancy_upsampling = TRUE;
    }
    const int64_t width = info.image_width;
    const int64_t height = info.image_height;
    // Checked before jpeg_start_decompress, which allocates working buffers according to the
    // picture size.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels) {
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        return false;
    }
    out.width = static_cast<int>(info.output_width);
    const int rows = maxHeight > 0 ? std::min<int>(maxHeight, static_cast<int>(info.output_height))
                                   : static_cast<int>(info.output_height);
    out.height = rows;
    out.bgr.assign(static_cast<size_t>(out.width) * rows * 3, 0);
    // Rows below the limit are never decoded; destroying the decoder without finishing it is
    // allowed.
    while (static_cast<int>(info.output_scanline) < rows) {
        JSAMPROW row = out.Row(static_cast<int>(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Image24> DecodeJpeg(std::span<const uint8_t> file, JpegQuality quality,
                                  int maxHeight) {
    if (file.empty()) {
        return std::nullopt;
    }
    // Zero-filled so that the destroy call finds no memory manager to release if creation itself
    // fails.
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    Image24 out;
    const bool ok = RunDecoder(info, errors, file, quality, maxHeight, out);
    jpeg_destroy_decompress(&info);
    if (!ok || out.IsEmpty()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace zk
