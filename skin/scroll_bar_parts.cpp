/*
 * Works along one axis: the bar's length is split into two arrows, the track between them and a
 * thumb sized and placed by proportion. ComputeScrollParts makes the rectangles and lengths that
 * HitScrollPart and ThumbDragPosition then use, so all three must be given the same bar and scroll
 * information. The drag turns pixels back into positions with the inverse of the proportion that
 * placed the thumb.
 */
#include "skin/scroll_bar_parts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zk {

int MulDivRound(int a, int b, int c) {
    if (c == 0) {
        return 0;
    }
    // The product is formed in 64 bits so that it cannot overflow. Adding half the divisor to the
    // absolute values rounds halves away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives
    // -4.
    const int64_t num = int64_t{a} * b;
    const int64_t den = c;
    const bool negative = (num < 0) != (den < 0);
    const int64_t q = (std::llabs(num) + std::llabs(den) / 2) / std::llabs(den);
    return static_cast<int>(negative ? -q : q);
}

ScrollBarParts ComputeScrollParts(bool vertical, int width, int height, int arrowSize,
                                  const ScrollInfo& info) {
    ScrollBarParts out;
    const int start = 0;
    const int end = vertical ? height : width;
    const int s = arrowSize;
    auto span = [&](int from, int to) {
        return vertical ? SkinRect{0, from, width, to} : SkinRect{from, 0, to, height};
    };
    const int trackStart = start + s;
    const int trackEnd = std::max(trackStart, end - s);
    const int trackLength = trackEnd - trackStart;
    const int range = info.max - info.min + 1;
    int thumbStart = trackStart;
    int thumbLength = trackLength;
    // When the page covers the whole range, the thumb keeps the full track. Otherwise, with min 0,
    // max 99, page 10 and a track of 200, the thumb is 20 long; trackPos 45 of 90 positions puts
    // it 45 * 180 / 90 = 90 pixels into the track.
    if (info.page < range && range > 0) {
        thumbLength = MulDivRound(trackLength, info.page, range);
        const int positions = info.max - info.page - info.min + 1;
        thumbStart = trackStart +
                     MulDivRound(info.trackPos - info.min, trackLength - thumbLength, positions);
        thumbStart =
            std::clamp(thumbStart, trackStart, std::max(trackStart, trackEnd - thumbLength));
    }
    out.parts[kScrollFirstArrow] = span(start, start + s);
    out.parts[kScrollSecondArrow] = span(end - s, end);
    out.parts[kScrollPageBefore] = span(trackStart, thumbStart);
    out.parts[kScrollThumb] = span(thumbStart, thumbStart + thumbLength);
    out.parts[kScrollPageAfter] = span(thumbStart + thumbLength, trackEnd);
    out.trackLength = trackLength;
    out.thumbLength = thumbLength;
    return out;
}

ScrollPart HitScrollPart(const ScrollBarParts& parts, int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return kScrollNoPart;
    }
    for (ScrollPart p :
         {kScrollFirstArrow, kScrollSecondArrow, kScrollPageBefore, kScrollPageAfter}) {
        if (parts.parts[p].Contains(x, y)) {
            return p;
        }
    }
    // Any point inside the bar that the other four parts do not claim counts as the thumb.
    return kScrollThumb;
}

SkinRect ThumbDragRect(const SkinRect& listBounds) {
    return SkinRect{listBounds.left - 120, listBounds.top - 30, listBounds.right + 120,
                    listBounds.bottom + 30};
}

int ThumbDragPosition(const ScrollBarParts& parts, const ScrollInfo& info, int pressCoordinate,
                      int pressPosition, int coordinate, bool insideDragRect) {
    if (!insideDragRect) {
        return pressPosition;
    }
    const int positions = info.max - info.page - info.min + 1;
    const int travel = parts.trackLength - parts.thumbLength;
    // With 90 positions over 180 pixels of travel, moving 10 pixels adds 5 positions. When the
    // thumb fills the track, travel is 0, MulDivRound returns 0 and the pointer moves nothing.
    const int moved = pressPosition + MulDivRound(coordinate - pressCoordinate, positions, travel);
    // std::clamp needs a lower bound no greater than the upper one, which a page larger than the
    // range would break.
    const int highest = std::max(info.min, info.max - info.page + 1);
    return std::clamp(moved, info.min, highest);
}

int ScrollCellColumn(bool vertical, int part) {
    int column = 3;
    if (part == kScrollFirstArrow) {
        column = 0;
    } else if (part == kScrollSecondArrow) {
        column = 1;
    } else if (part == kScrollThumb) {
        column = 2;
    }
    return (vertical ? 0 : 4) + column;
}

}  // namespace zk
