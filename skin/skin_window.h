// Where a skinned window goes on the desktop.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace zk {

// The top-left corner of a window of `size` placed at the target rectangle's top-left, or centred
// in it, and kept on the screen that holds the rectangle: the screen with the rectangle's centre,
// else the one it overlaps most, else the first. A window larger than its screen keeps its
// top-left corner on the screen. Screens are in desktop coordinates and may lie left of or above
// the primary one (negative coordinates).
QPoint PlaceOnScreen(const QRect& target, const QSize& size, bool centre,
                     const std::vector<QRect>& screens);

// The geometries of the desktop's screens, the primary one first.
std::vector<QRect> DesktopScreens();

}  // namespace zk
