// A decoded skin picture as a Qt image: 24 bits a pixel (QImage::Format_BGR888, the byte order
// of Image24) at 96 dots per inch, so that captions painted into it get the sizes the skin was
// drawn for.
#pragma once

#include <QImage>

#include "skin/image24.h"

namespace zk {

inline constexpr int kDotsPerMeter96Dpi = 3780;

QImage ToQImage(const Image24& image);

}  // namespace zk
