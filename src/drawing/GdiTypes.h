#pragma once
#include <QPointF>
#include <QRectF>

namespace sorvala {

// The rectangle and point values that the drawing primitives hand to one another:
// four and two single-precision values, in world units of the drawing.
struct RectF {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    QRectF ToQRectF() const { return QRectF(X, Y, Width, Height); }
};

struct PointF {
    float X = 0.0f;
    float Y = 0.0f;

    QPointF ToQPointF() const { return QPointF(X, Y); }
};

} // namespace sorvala
