/*
 * Packs a list of pictures into the bytes of one icon file in memory. EncodeIco turns each image
 * into a DIB with EncodeDib, lays out a zeroed header and directory, then appends the DIBs and
 * records where each one starts. One unsuitable image fails the whole call. Header fields that are
 * not written stay zero.
 */
#include "tools/skingen/ico_writer.h"

#include "qorlib/byte_order.h"

namespace zk::skingen {
namespace {

constexpr size_t kDirHeader = 6;
constexpr size_t kDirEntry = 16;
constexpr size_t kInfoHeader = 40;

std::vector<uint8_t> EncodeDib(const QImage& source) {
    // Format_ARGB32 holds colours that are not premultiplied by alpha, so the channels can be
    // copied out as they are.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // Mask rows hold one bit per pixel, padded to four bytes: 16 pixels take 4 bytes, 48 take 8.
    const size_t maskStride = static_cast<size_t>(((w + 31) / 32) * 4);
    std::vector<uint8_t> out(kInfoHeader + static_cast<size_t>(w) * h * 4 + maskStride * h, 0);
    std::span<uint8_t> bytes(out);
    PutU32LE(bytes, 0, kInfoHeader);
    PutU32LE(bytes, 4, static_cast<uint32_t>(w));
    PutU32LE(bytes, 8, static_cast<uint32_t>(h * 2));  // colour rows plus mask rows
    PutU16LE(bytes, 12, 1);                            // planes
    PutU16LE(bytes, 14, 32);                           // bits per pixel
    PutU32LE(bytes, 20, static_cast<uint32_t>(out.size() - kInfoHeader));
    size_t pos = kInfoHeader;
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out[pos++] = static_cast<uint8_t>(qBlue(row[x]));
            out[pos++] = static_cast<uint8_t>(qGreen(row[x]));
            out[pos++] = static_cast<uint8_t>(qRed(row[x]));
            out[pos++] = static_cast<uint8_t>(qAlpha(row[x]));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) == 0) {
                // A set bit marks a fully transparent pixel, the leftmost in the top bit: x = 10
                // sets 0x20 in byte 1.
                out[pos + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        pos += maskStride;
    }
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeIco(const std::vector<QImage>& images) {
    std::vector<std::vector<uint8_t>> dibs;
    for (const auto& img : images) {
        if (img.isNull() || img.width() > 256 || img.height() > 256) {
            return {};
        }
        dibs.push_back(EncodeDib(img));
    }
    std::vector<uint8_t> out(kDirHeader + kDirEntry * dibs.size(), 0);
    PutU16LE(out, 2, 1);  // type: icon
    PutU16LE(out, 4, static_cast<uint16_t>(dibs.size()));
    for (size_t i = 0; i < dibs.size(); ++i) {
        std::span<uint8_t> entry = std::span<uint8_t>(out).subspan(kDirHeader + kDirEntry * i);
        PutU8(entry, 0, static_cast<uint8_t>(images[i].width() & 0xFF));  // 256 is written as 0
        PutU8(entry, 1, static_cast<uint8_t>(images[i].height() & 0xFF));
        PutU16LE(entry, 4, 1);
        PutU16LE(entry, 6, 32);
        PutU32LE(entry, 8, static_cast<uint32_t>(dibs[i].size()));
        // The current end of the buffer is where this DIB will start, so the offset is written
        // before the insert. The insert may reallocate, after which `entry` is no longer valid.
        PutU32LE(entry, 12, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), dibs[i].begin(), dibs[i].end());
    }
    return out;
}

}  // namespace zk::skingen
