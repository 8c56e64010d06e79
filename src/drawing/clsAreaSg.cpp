/*
 * Keeps a rectangle as left, top, width and height in floats and derives its edges, centre and
 * ratio from them. Every sum and product is done in double and narrowed through single, so a
 * result past the float range throws instead of becoming infinite. Mutators compute into locals
 * and store through SetValues last, so a throw leaves the fields unchanged. SetScreenFromPage maps
 * two opposite corners through the canvas converter, and FixHeightWidth, which CloneTo runs on the
 * source first, turns negative extents positive.
 */
#include "drawing/clsAreaSg.h"

#include "drawing/IPageScreenConverter.h"

#include <QString>

#include "platform/modBrintelDebugLogger.h"

#include <cmath>
#include <stdexcept>

namespace sorvala {

namespace {
// A single-precision result; a finite computation that leaves the single range is an overflow.
float single(double value)
{
    // A NaN or infinite input passes through unchanged; only a finite value that narrows to
    // infinity throws.
    const float result = static_cast<float>(value);
    if (std::isfinite(value) && !std::isfinite(result))
        throw std::overflow_error("clsAreaSg: single-precision overflow");
    return result;
}

// Adds in double, so 3e38f + 3e38f becomes 6e38 and throws rather than giving infinity.
float sum(float a, float b)
{
    return single(static_cast<double>(a) + static_cast<double>(b));
}
} // namespace

void clsAreaSg::ShrinkBy(float tPercent)
{
    // Example: width 100, height 40 and tPercent 10 give f 0.1, dx 5 and dy 2, so left moves by 5,
    // top by 2 and the size becomes 90 × 36.
    const float f = single(static_cast<double>(tPercent) / 100.0);
    const float dx = single(static_cast<double>(single(static_cast<double>(f) * m_Width)) / 2.0);
    const float dy = single(static_cast<double>(single(static_cast<double>(f) * m_Height)) / 2.0);
    const float left = sum(m_Left, dx);
    const float top = sum(m_Top, dy);
    const float width = single(static_cast<double>(m_Width) - sum(dx, dx));
    const float height = single(static_cast<double>(m_Height) - sum(dy, dy));
    SetValues(left, top, width, height);
}

float clsAreaSg::Right() const { return sum(m_Left, m_Width); }
float clsAreaSg::Bottom() const { return sum(m_Top, m_Height); }
float clsAreaSg::MiddleX() const { return sum(single(m_Width / 2.0), m_Left); }
float clsAreaSg::MiddleY() const { return sum(single(m_Height / 2.0), m_Top); }

float clsAreaSg::Ratio() const
{
    // Checked before dividing so a zero width yields 0 rather than infinity or NaN; height 50 over
    // width 100 gives 0.5.
    if (m_Width == 0.0f)
        return 0.0f;
    return single(static_cast<double>(m_Height) / m_Width);
}

void clsAreaSg::SetValues(float tLeft, float tTop, float tWidth, float tHeight)
{
    m_Left = tLeft;
    m_Top = tTop;
    m_Width = tWidth;
    m_Height = tHeight;
}

void clsAreaSg::ClearArea() { SetValues(0.0f, 0.0f, 0.0f, 0.0f); }

void clsAreaSg::SetRectF(RectF& tRectF) const
{
    tRectF.X = m_Left;
    tRectF.Y = m_Top;
    tRectF.Width = m_Width;
    tRectF.Height = m_Height;
}

void clsAreaSg::SetFromRectF(const RectF& tRectF)
{
    SetValues(tRectF.X, tRectF.Y, tRectF.Width, tRectF.Height);
}

void clsAreaSg::SetScreenFromPage(const clsAreaSg& tAreaPage, const IPageScreenConverter& tCanvas)
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    tCanvas.Convert_Page_Screen(tAreaPage.Left(), tAreaPage.Top(), left, top);
    tCanvas.Convert_Page_Screen(tAreaPage.Right(), tAreaPage.Bottom(), right, bottom);
    // The extent is the difference of the converted corners, so if the conversion mirrors an axis
    // the width or height comes out negative.
    const float width = single(static_cast<double>(right) - left);
    const float height = single(static_cast<double>(bottom) - top);
    SetValues(left, top, width, height);
}

void clsAreaSg::SwapHeightWidth() { std::swap(m_Width, m_Height); }

void clsAreaSg::CloneTo(clsAreaSg& tAreaDest)
{
    // Normalises this source object too, not only the copy.
    FixHeightWidth();
    tAreaDest.SetValues(m_Left, m_Top, m_Width, m_Height);
}

void clsAreaSg::FixHeightWidth()
{
    float left = m_Left;
    float top = m_Top;
    float width = m_Width;
    float height = m_Height;
    if (height < 0.0f) {
        // Example: top 10 with height -4 gives top 6 and height 4, the same span 6..10.
        top = sum(top, height);
        height = std::fabs(height);
    }
    if (width < 0.0f) {
        left = sum(left, width);
        width = std::fabs(width);
    }
    SetValues(left, top, width, height);
}

bool clsAreaSg::PointInArea(float x, float y) const
{
    // Assumes non-negative extents: with a negative width Right is below Left and no x passes.
    return m_Left <= x && x <= Right() && m_Top <= y && y <= Bottom();
}

void clsAreaSg::DebugPrint() const
{
    // Formatting is skipped when logging is off.
    if (DebugLogActive())
        DebugLog(QStringLiteral("clsAreaSg L=%1 T=%2 W=%3 H=%4").arg(m_Left).arg(m_Top).arg(m_Width).arg(m_Height));
}

} // namespace sorvala
