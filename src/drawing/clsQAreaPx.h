#pragma once
#include "drawing/GdiTypes.h"

#include <QtGlobal>

namespace sorvala {

class DrawingContext;
class clsGDIBrush;

// A rectangle of 32-bit integers (pixels of the raw-data quick plot) that draws,
// fills and hit-tests itself. Integer overflow in a derived value or an update
// throws std::overflow_error and leaves the rectangle as it was.
class clsQAreaPx {
public:
    clsQAreaPx() = default;
    clsQAreaPx(qint32 left, qint32 top, qint32 width, qint32 height)
        : m_Left(left), m_Top(top), m_Width(width), m_Height(height) {}

    qint32 Left() const { return m_Left; }
    void Left(qint32 value) { m_Left = value; }
    qint32 Top() const { return m_Top; }
    void Top(qint32 value) { m_Top = value; }
    qint32 Width() const { return m_Width; }
    void Width(qint32 value) { m_Width = value; }
    qint32 Height() const { return m_Height; }
    void Height(qint32 value) { m_Height = value; }

    qint32 Right() const;
    // Width = v − Left (Left stays).
    void Right(qint32 v);
    qint32 Bottom() const;
    // Height = v − Top, or, for v above Top, Top = v with a positive Height.
    void Bottom(qint32 v);
    void ClearArea();

    // Outline of (Left, Top − 1, Width, Height) in the colour (made opaque) and the
    // dash style 0..2, with the pen's default width; tLineWidth is not used.
    void RectDraw(const DrawingContext& dc, qint32 tLineCol, qint32 tLineWidth, qint32 tPenStyle) const;
    // Solid fill at tAlpha and outline, both of (Left, Top, Width, Height − 1).
    // A tAlpha outside 0..255 throws std::overflow_error before anything is drawn.
    void RectFill(const DrawingContext& dc, qint32 tLineCol, qint32 tLineWidth, qint32 tPenStyle, qint32 tFillCol,
                  qint32 tAlpha) const;
    // Horizontal gradient from tFillCol1 at the left to tFillCol2 at the right, and outline.
    void RectFillGrad(const DrawingContext& dc, qint32 tLineCol, qint32 tLineWidth, qint32 tPenStyle,
                      qint32 tFillCol1, qint32 tFillCol2) const;

    void SwapHeightWidth();
    // Edges count as inside.
    bool InArea(qint32 tXPx, qint32 tYPx) const;
    RectF GetRectF() const;
    void SetRectF(RectF& rRectF) const;

    bool operator==(const clsQAreaPx& other) const = default;

private:
    void fillAndOutline(const DrawingContext& dc, clsGDIBrush& brush, qint32 lineCol, qint32 penStyle) const;

    qint32 m_Left = 0;
    qint32 m_Top = 0;
    qint32 m_Width = 0;
    qint32 m_Height = 0;
};

} // namespace sorvala
