// A pixel rectangle of a skin page: left and top included, right and bottom excluded, the way
// the page files and the controls' hit areas count them.
#pragma once

namespace zk {

struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const SkinRect&) const = default;
};

}  // namespace zk
