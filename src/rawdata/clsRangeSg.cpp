/*
 * Keeps the three axis extents of a plot and the operations that copy, compare and bound them.
 * EnsureWithin measures each axis's width first. It then applies EnsureAxisWithin to X, Y1 and Y2
 * in turn, each axis independently of the others.
 */
#include "rawdata/clsRangeSg.h"

namespace sorvala {

namespace {

// One axis of EnsureWithin. `width` is the axis's width taken before any axis
// changed.
void EnsureAxisWithin(float& minValue, float& maxValue, float limitMin, float limitMax, bool keepWidth, float width)
{
    // Without keeping the width, a limit of 0 to 10 turns a range of -2 to 15 into 0 to 10; an end
    // already inside stays.
    if (!keepWidth) {
        if (minValue < limitMin)
            minValue = limitMin;
        if (maxValue > limitMax)
            maxValue = limitMax;
        return;
    }
    // Keeping the width, range 8 to 14 (width 6) in limit 0 to 10 slides to 4 to 10. Range -2 to
    // 15 (width 17) goes to 0 to 17 and is then cut to 0 to 10.
    if (minValue < limitMin) {
        minValue = limitMin;
        maxValue = limitMin + width;
        if (maxValue > limitMax)
            maxValue = limitMax;
    } else if (maxValue > limitMax) {
        minValue = limitMax - width;
        maxValue = limitMax;
        if (minValue < limitMin)
            minValue = limitMin;
    }
}

} // namespace

void clsRangeSg::CopyFrom(const clsRangeSg& range)
{
    m_IsSet = range.m_IsSet;
    m_MinX = range.m_MinX;
    m_MaxX = range.m_MaxX;
    m_MinY1 = range.m_MinY1;
    m_MaxY1 = range.m_MaxY1;
    m_MinY2 = range.m_MinY2;
    m_MaxY2 = range.m_MaxY2;
}

// Floats are compared exactly, so values that differ only by rounding count as different.
bool clsRangeSg::EqualTo(const clsRangeSg& otherRange) const
{
    return m_MinX == otherRange.m_MinX && m_MaxX == otherRange.m_MaxX && m_MinY1 == otherRange.m_MinY1
        && m_MaxY1 == otherRange.m_MaxY1 && m_MinY2 == otherRange.m_MinY2 && m_MaxY2 == otherRange.m_MaxY2;
}

void clsRangeSg::EnsureWithin(const clsRangeSg& rangeLimit, bool keepAreaDimensions)
{
    const float widthX = RangeX();
    const float widthY1 = RangeY1();
    const float widthY2 = RangeY2();
    EnsureAxisWithin(m_MinX, m_MaxX, rangeLimit.m_MinX, rangeLimit.m_MaxX, keepAreaDimensions, widthX);
    EnsureAxisWithin(m_MinY1, m_MaxY1, rangeLimit.m_MinY1, rangeLimit.m_MaxY1, keepAreaDimensions, widthY1);
    EnsureAxisWithin(m_MinY2, m_MaxY2, rangeLimit.m_MinY2, rangeLimit.m_MaxY2, keepAreaDimensions, widthY2);
}

} // namespace sorvala
