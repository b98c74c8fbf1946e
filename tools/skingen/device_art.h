// The drawn top view of the mouse (front at the top): body, the two main buttons, the wheel with
// its tilt sides, the button behind the wheel, the two thumb buttons on the left flank and the
// lighting strip. The same drawing serves the device picture of the main window and the device
// page, where leader lines join each button control to the physical button it configures.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>

#include "tools/skingen/theme.h"

namespace zk::skingen {

// Physical buttons 1..8 as the mouse numbers them: 1 left, 2 right, 3 wheel click, 4 back (rear
// thumb button), 5 forward (front thumb button), 6 wheel tilt left, 7 wheel tilt right, 8 the
// button behind the wheel. Buttons 9..16 are the second set of the same eight.
QPointF MouseButtonPoint(const QRectF& box, int button);

// Draws the mouse into `box` (its natural proportion is about 1 : 2.1, width to height; the
// drawing is centred and scaled to fit).
void DrawMouse(QPainter& p, const Theme& theme, const QRectF& box);

// The rectangle the drawing occupies inside `box`.
QRectF MouseBody(const QRectF& box);

}  // namespace zk::skingen
