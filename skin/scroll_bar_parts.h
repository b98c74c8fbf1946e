// The geometry of one skinned scroll bar: its five parts from the scroll information, which part
// a point hits, the thumb drag and the picture cell each part is drawn from. Plain C++.
#pragma once

#include <array>

#include "skin/skin_rect.h"

namespace zk {

// Scroll information as the list keeps it: positions min..max - page + 1.
struct ScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
};

enum ScrollPart : int {
    kScrollFirstArrow = 0,  // top or left
    kScrollPageBefore = 1,
    kScrollThumb = 2,
    kScrollPageAfter = 3,
    kScrollSecondArrow = 4,  // bottom or right
    kScrollNoPart = 5,
};

struct ScrollBarParts {
    std::array<SkinRect, 5> parts;
    int trackLength = 0;
    int thumbLength = 0;
};

// Parts of a bar of the given size (overlay coordinates, origin at 0, 0); arrows are
// arrowSize long.
ScrollBarParts ComputeScrollParts(bool vertical, int width, int height, int arrowSize,
                                  const ScrollInfo& info);

// Parts 0, 4, 1, 3 are tested in this order, then the thumb; outside the bar: no part.
ScrollPart HitScrollPart(const ScrollBarParts& parts, int width, int height, int x, int y);

// The position a thumb drag gives: the position at the press moved by the pointer's travel
// along the axis, clamped to min..max - page + 1. Outside the drag rectangle (the list's bounds
// widened by 120 pixels left and right and 30 above and below) the position snaps back to the
// one at the press.
int ThumbDragPosition(const ScrollBarParts& parts, const ScrollInfo& info, int pressCoordinate,
                      int pressPosition, int coordinate, bool insideDragRect);
SkinRect ThumbDragRect(const SkinRect& listBounds);

// Column of the 18 x 18 picture cell for a part: (vertical ? 0 : 4) + 0 first arrow, 1 second
// arrow, 2 thumb, 3 page areas.
int ScrollCellColumn(bool vertical, int part);

// Windows' MulDiv: a * b / c rounded half away from zero, 0 for a zero divisor.
int MulDivRound(int a, int b, int c);

}  // namespace zk
