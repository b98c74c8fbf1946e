// The row edges of a slanted control: its top edge is shifted by the full slant and its bottom
// row by almost nothing. The ratio slant / height is taken in single precision and the sum cut
// toward zero, so copies and hit tests agree pixel for pixel.
#pragma once

namespace zk {

inline int SlantEdge(int edge, int slant, int top, int bottom, int row) {
    if (slant == 0 || bottom <= top) {
        return edge;
    }
    const float ratio = static_cast<float>(slant) / static_cast<float>(bottom - top);
    const float shift = ratio * static_cast<float>(bottom - row);
    return static_cast<int>(edge + 0.5 + shift);
}

}  // namespace zk
