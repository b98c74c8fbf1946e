// Small line icons drawn into control faces (window buttons, list tools, device types). Wordless by
// design: every caption is drawn by the skin engine, never into a picture.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <string>

namespace zk::skingen {

// Whether a glyph of that name exists.
bool IsGlyph(const std::string& name);

// Draws the glyph centred in `box` (its size is the smaller side of the box) in `colour`.
void DrawGlyph(QPainter& p, const std::string& name, const QRectF& box, const QColor& colour);

}  // namespace zk::skingen
