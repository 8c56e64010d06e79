/*
 * Holds a rectangle as left, top, width and height, deriving Right and Bottom on demand, and draws
 * it through the pen and brush helpers. Each sum or difference goes through checkedAdd or
 * checkedSub, which compute into a local and throw before any member is written. RectFill and
 * RectFillGrad each build a brush and share fillAndOutline, which fills and then outlines one
 * rectangle.
 */
#include "drawing/clsQAreaPx.h"

#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "drawing/DrawingContext.h"

#include <QPainter>

#include <stdexcept>

namespace sorvala {

namespace {
// The compiler builtin reports wrap-around instead of overflowing, so 2147483647 + 1 throws rather
// than giving a negative value.
qint32 checkedAdd(qint32 a, qint32 b)
{
    qint32 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        throw std::overflow_error("clsQAreaPx: integer overflow");
    return result;
}

qint32 checkedSub(qint32 a, qint32 b)
{
    qint32 result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        throw std::overflow_error("clsQAreaPx: integer overflow");
    return result;
}
} // namespace

qint32 clsQAreaPx::Right() const { return checkedAdd(m_Left, m_Width); }
void clsQAreaPx::Right(qint32 v) { m_Width = checkedSub(v, m_Left); }
qint32 clsQAreaPx::Bottom() const { return checkedAdd(m_Top, m_Height); }

void clsQAreaPx::Bottom(qint32 v)
{
    if (v >= m_Top) {
        m_Height = checkedSub(v, m_Top);
    } else {
        // For v above Top, Top 10 and v 4 give Height 6, then Top 4. The height is computed before
        // Top changes, so a throw leaves both as they were.
        m_Height = checkedSub(m_Top, v);
        m_Top = v;
    }
}

void clsQAreaPx::ClearArea()
{
    m_Left = m_Top = m_Width = m_Height = 0;
}

void clsQAreaPx::SwapHeightWidth() { std::swap(m_Width, m_Height); }

bool clsQAreaPx::InArea(qint32 tXPx, qint32 tYPx) const
{
    // Both edges are inclusive: Left 0 and Width 10 accept x from 0 to 10, eleven columns. Right()
    // and Bottom() can throw here as well.
    return m_Left <= tXPx && tXPx <= Right() && m_Top <= tYPx && tYPx <= Bottom();
}

RectF clsQAreaPx::GetRectF() const
{
    return RectF{static_cast<float>(m_Left), static_cast<float>(m_Top), static_cast<float>(m_Width),
                 static_cast<float>(m_Height)};
}

void clsQAreaPx::SetRectF(RectF& rRectF) const { rRectF = GetRectF(); }

void clsQAreaPx::RectDraw(const DrawingContext& dc, qint32 tLineCol, qint32 /*tLineWidth*/, qint32 tPenStyle) const
{
    // The outline sits one row above Top; a Top at the lowest qint32 throws instead of wrapping.
    const qint32 top = checkedSub(m_Top, 1);
    clsGDIPen pen;
    pen.ColourRGB(tLineCol);
    pen.PenDashStyle(tPenStyle);
    pen.DrawRectangle(dc, clsAreaSg(static_cast<float>(m_Left), static_cast<float>(top), static_cast<float>(m_Width),
                                    static_cast<float>(m_Height)));
}

void clsQAreaPx::fillAndOutline(const DrawingContext& dc, clsGDIBrush& brush, qint32 lineCol, qint32 penStyle) const
{
    const qint32 height = checkedSub(m_Height, 1);
    const clsAreaSg area(static_cast<float>(m_Left), static_cast<float>(m_Top), static_cast<float>(m_Width),
                         static_cast<float>(height));
    // The gradient is laid over the rectangle itself; the fill is one pixel shorter.
    RectF brushRect;
    SetRectF(brushRect);
    const QBrush fill = brush.CreateBrush(dc, brushRect);
    // A brush with no style gives no fill, but the outline below is drawn either way. The fill is
    // drawn with no pen, so only the outline pen strokes the edges.
    if (fill.style() != Qt::NoBrush) {
        QPainter& painter = dc.Painter();
        PainterPenBrushKeeper keep(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRect(QRectF(area.Left(), area.Top(), area.Width(), area.Height()));
    }
    clsGDIPen pen;
    pen.ColourRGB(lineCol);
    pen.PenDashStyle(penStyle);
    pen.DrawRectangle(dc, area);
}

void clsQAreaPx::RectFill(const DrawingContext& dc, qint32 tLineCol, qint32 /*tLineWidth*/, qint32 tPenStyle,
                          qint32 tFillCol, qint32 tAlpha) const
{
    if (tAlpha < 0 || tAlpha > 255)
        throw std::overflow_error("clsQAreaPx::RectFill: alpha must lie in 0..255");
    clsGDIBrush brush;
    brush.ColourRGB(0, tFillCol);
    brush.Alpha(0, static_cast<quint8>(tAlpha));
    fillAndOutline(dc, brush, tLineCol, tPenStyle);
}

void clsQAreaPx::RectFillGrad(const DrawingContext& dc, qint32 tLineCol, qint32 /*tLineWidth*/, qint32 tPenStyle,
                              qint32 tFillCol1, qint32 tFillCol2) const
{
    clsGDIBrush brush;
    brush.ColourRGB(0, tFillCol1);
    brush.ColourRGB(1, tFillCol2);
    brush.BrushMode(1);
    fillAndOutline(dc, brush, tLineCol, tPenStyle);
}

} // namespace sorvala
