/*
 * Turns PNG bytes into an Image24 through checks on the signature, the header's size and the pixel
 * read. Transparency is then flattened and the result is copied into packed BGR rows. Each failed
 * check returns nullopt, so a partly decoded picture is not handed out.
 */
#include "skin/png_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <array>

namespace zk {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool HasPngSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

std::optional<Image24> DecodePng(std::span<const uint8_t> bytes) {
    if (!HasPngSignature(bytes)) {
        return std::nullopt;
    }
    // fromRawData does not copy: the bytes must stay alive while the buffer reads them, which
    // holds because both end with this call.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();  // from the header, before any pixel is decoded
    // Multiplied in 64 bits so that two large sides cannot overflow before the limit is tested. An
    // unreadable header gives -1 by -1, whose product is 1, so the sides are tested too.
    const int64_t pixels = int64_t{size.width()} * size.height();
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxImageSide ||
        size.height() > kMaxImageSide || pixels > kMaxImagePixels) {
        return std::nullopt;
    }
    QImage image;
    if (!reader.read(&image) || image.size() != size) {
        return std::nullopt;
    }
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        // Premultiplied colours are already scaled by alpha, which equals blending over black:
        // white at alpha 128 is stored as 128, 128, 128.
        QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y) {
            std::copy_n(source.constScanLine(y), static_cast<size_t>(source.width()) * 4,
                        opaque.scanLine(y));
        }
        image = opaque;
    }
    image = image.convertToFormat(QImage::Format_BGR888);
    Image24 out;
    out.width = image.width();
    out.height = image.height();
    out.bgr.resize(static_cast<size_t>(out.width) * 3 * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        std::copy_n(image.constScanLine(y), static_cast<size_t>(out.width) * 3, out.Row(y));
    }
    return out;
}

}  // namespace zk
