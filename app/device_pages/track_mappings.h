// How the three host-setting track bars of the mouse's page map to the profile's values, and how
// a typed DPI value is read.
#pragma once

#include <string_view>

namespace zk {

// Double-click time: positions 0..10 (reversed bar) for 200..900 ms in steps of 70.
int DoubleClickFromPosition(int p);
int PositionFromDoubleClick(int ms);
// Cursor speed: positions -5..5 for speeds 1..20 (2 per step around 10).
int CursorSpeedFromPosition(int p);
int PositionFromCursorSpeed(int v);
// Wheel lines: position and value are the same, 1..13.
inline int WheelLinesFromPosition(int p) {
    return p;
}
inline int PositionFromWheelLines(int v) {
    return v;
}

inline constexpr int kMinDpiEntry = 400;
inline constexpr int kMaxDpiEntry = 1600;
// A DPI entry: a decimal number is clamped to 400..1600; an empty or non-numeric entry gives -1
// (the old value stays).
int ParseDpiEntry(std::string_view text);

}  // namespace zk
