/*
 * Copies the picture row by row, because QImage pads each scan line to a multiple of four bytes.
 */
#include "skin/picture_qimage.h"

#include <algorithm>

namespace zk {

QImage ToQImage(const Image24& image) {
    QImage out(image.width, image.height, QImage::Format_BGR888);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.Row(y), static_cast<size_t>(image.width) * 3, out.scanLine(y));
    }
    out.setDotsPerMeterX(kDotsPerMeter96Dpi);
    out.setDotsPerMeterY(kDotsPerMeter96Dpi);
    return out;
}

}  // namespace zk
