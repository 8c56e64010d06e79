/*
 * Converts between graph values and page millimetres for the last layout, using the plot rectangle
 * from DataArea and the three ranges given to SetScales. Every conversion reads the rectangle and
 * ranges afresh on each call, so a caller that keeps converted positions compares ConversionState
 * to see when they go stale. Forward conversions scale by extent over span and fall back to the
 * axis's low edge, or 0 for a length, when the span is zero or the result is not finite; inverse
 * conversions fall back to the axis minimum. Category labels are gathered series by series with
 * AddSeriesXLabels before DrawAllXLabels writes them along the second X strip.
 */
#include "graph/clsGraphSetup.h"

#include "drawing/clsGDIFont.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphXLabels.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"

#include <cmath>

namespace sorvala {

namespace {
// The values InitTickLayout gives all four tick strips when the record is constructed.
constexpr float kInitialTickSize = 2.0f;
constexpr float kInitialLabelGap = 1.5f;

struct AxisLimits {
    float Min = 0.0f;
    float Max = 0.0f;
};

// The limits of a range; a missing range reads as 0..0.
AxisLimits Limits(const std::shared_ptr<clsGraphRange>& range)
{
    return range ? AxisLimits{range->Min(), range->Max()} : AxisLimits{};
}

// Only the secondary Y axis is checked this way; a primary range of 0..0 still converts, through
// the zero-span fallback.
bool NotInUse(const AxisLimits& limits)
{
    return limits.Min == 0.0f && limits.Max == 0.0f;
}

// Page millimetres per graph unit: extent / (Max - Min), formed first as the
// conversions require. False when the span is 0 or the scale is not finite.
bool Scale(float extent, const AxisLimits& limits, float& rScale)
{
    // Example: extent 100 and limits 0..50 give a scale of 2; limits 5..5 give a zero span and
    // false.
    const float span = limits.Max - limits.Min;
    if (span == 0.0f)
        return false;
    rScale = extent / span;
    // A tiny span can push the scale to infinity, which also counts as no scale.
    return std::isfinite(rScale);
}

// A forward result that overflowed falls back like a zero span.
float Finite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

float ForwardY(const clsAreaSg& area, const AxisLimits& limits, float y)
{
    // Page Y grows downward, so Min maps to the bottom edge and Max to the top. Example: top 10,
    // height 80, limits 0..40 give scale 2, and y = 10 maps to 10 + 80 - 20 = 70.
    const float bottom = area.Top() + area.Height();
    float scale = 0.0f;
    if (!Scale(area.Height(), limits, scale))
        return bottom;
    return Finite(area.Top() + area.Height() - scale * (y - limits.Min), bottom);
}

float LengthOn(float extent, const AxisLimits& limits, float length)
{
    float scale = 0.0f;
    // A length has no offset from Min; a negative length stays negative.
    if (!Scale(extent, limits, scale))
        return 0.0f;
    return Finite(scale * length, 0.0f);
}

// Inverse: a zero scale (plot area of no size) or a zero span gives Min.
float Inverse(float extent, const AxisLimits& limits, float offsetMM)
{
    float scale = 0.0f;
    // The zero check covers a plot area of no size, where dividing would give infinity. Example:
    // extent 100, limits 0..50 and an offset of 30 give 30 / 2 + 0 = 15.
    if (!Scale(extent, limits, scale) || scale == 0.0f)
        return limits.Min;
    return Finite(offsetMM / scale + limits.Min, limits.Min);
}
} // namespace

clsGraphSetup::clsGraphSetup()
{
    InitTickLayout(m_X1Tick);
    InitTickLayout(m_X2Tick);
    InitTickLayout(m_Y1Tick);
    InitTickLayout(m_Y2Tick);
}

void clsGraphSetup::InitTickLayout(TickStripLayout& strip)
{
    strip.TickSize = kInitialTickSize;
    strip.LabelGap = kInitialLabelGap;
}

void clsGraphSetup::Master_ClearSession()
{
    m_Graph = nullptr;
    m_AreaPage.reset();
    m_DataArea.reset();
    m_XRange.reset();
    m_Y1Range.reset();
    m_Y2Range.reset();
    m_SeriesGroupList.reset();
    m_XLabels.reset();
}

void clsGraphSetup::SetScales(std::shared_ptr<clsGraphRange> xRange, std::shared_ptr<clsGraphRange> y1Range,
                              std::shared_ptr<clsGraphRange> y2Range)
{
    m_XRange = std::move(xRange);
    m_Y1Range = std::move(y1Range);
    m_Y2Range = std::move(y2Range);
}

void clsGraphSetup::SetLayout(qint32 tGraphDrawType, qint32 tX2By)
{
    m_GraphDrawType = tGraphDrawType;
    m_X2Tick.Show = tX2By != 0;
}

std::shared_ptr<clsAreaSg> clsGraphSetup::DataArea()
{
    if (!m_DataArea)
        m_DataArea = std::make_shared<clsAreaSg>();
    return m_DataArea;
}

std::shared_ptr<clsAreaSg> clsGraphSetup::AreaPage()
{
    if (!m_AreaPage)
        m_AreaPage = std::make_shared<clsAreaSg>();
    return m_AreaPage;
}

const clsAreaSg& clsGraphSetup::plotArea() const
{
    // Before the first DataArea call the conversions see an all-zero area: the scale becomes 0, so
    // every forward value lands on 0.
    static const clsAreaSg empty;
    return m_DataArea ? *m_DataArea : empty;
}

std::array<float, 10> clsGraphSetup::ConversionState() const
{
    const clsAreaSg& area = plotArea();
    const AxisLimits x = Limits(m_XRange);
    const AxisLimits y1 = Limits(m_Y1Range);
    const AxisLimits y2 = Limits(m_Y2Range);
    // Callers compare whole arrays, so any change to the area or to a limit makes the state
    // differ.
    return {area.Left(), area.Top(), area.Width(), area.Height(), x.Min, x.Max, y1.Min, y1.Max, y2.Min, y2.Max};
}

void clsGraphSetup::GraphXYToPage(float x, float y, bool tPrimaryYAxis, float& rXMM, float& rYMM) const
{
    rXMM = GraphXToPage(x);
    rYMM = tPrimaryYAxis ? GraphYPrimaryToPage(y) : GraphYSecondaryToPage(y);
}

clsGraphSetup::PageMap clsGraphSetup::PageMapping(bool primary) const
{
    PageMap map;
    const clsAreaSg& area = plotArea();
    const AxisLimits x = Limits(m_XRange);
    map.m_Left = area.Left();
    map.m_XMin = x.Min;
    // With no scale, PageMap::X returns m_Left, just as GraphXToPage does.
    map.m_XScaled = Scale(area.Width(), x, map.m_XScale);
    const AxisLimits y = Limits(primary ? m_Y1Range : m_Y2Range);
    // The primary axis is always in use; a secondary 0..0 makes Y return 0, matching
    // GraphYSecondaryToPage.
    map.m_YInUse = primary || !NotInUse(y);
    map.m_Top = area.Top();
    map.m_Height = area.Height();
    map.m_Bottom = area.Top() + area.Height();
    map.m_YMin = y.Min;
    map.m_YScaled = Scale(area.Height(), y, map.m_YScale);
    return map;
}

float clsGraphSetup::GraphXToPage(float x) const
{
    const clsAreaSg& area = plotArea();
    const AxisLimits limits = Limits(m_XRange);
    float scale = 0.0f;
    if (!Scale(area.Width(), limits, scale))
        return area.Left();
    // Example: left 20, width 100, limits 0..50 map x = 25 to 20 + 2 * 25 = 70.
    return Finite(area.Left() + scale * (x - limits.Min), area.Left());
}

float clsGraphSetup::GraphYToPage(float y, bool primary) const
{
    return primary ? GraphYPrimaryToPage(y) : GraphYSecondaryToPage(y);
}

float clsGraphSetup::GraphYPrimaryToPage(float y) const
{
    return ForwardY(plotArea(), Limits(m_Y1Range), y);
}

float clsGraphSetup::GraphYSecondaryToPage(float y) const
{
    const AxisLimits limits = Limits(m_Y2Range);
    // Checked before ForwardY so that an unused axis gives 0 rather than the bottom edge.
    if (NotInUse(limits))
        return 0.0f;
    return ForwardY(plotArea(), limits, y);
}

float clsGraphSetup::GraphXToPageLen(float length) const
{
    return LengthOn(plotArea().Width(), Limits(m_XRange), length);
}

float clsGraphSetup::GraphYToPageLen(float length, bool primary) const
{
    return primary ? GraphYPrimaryToMMPage(length) : GraphYSecondaryToMMPage(length);
}

float clsGraphSetup::GraphYPrimaryToMMPage(float length) const
{
    return LengthOn(plotArea().Height(), Limits(m_Y1Range), length);
}

float clsGraphSetup::GraphYSecondaryToMMPage(float length) const
{
    const AxisLimits limits = Limits(m_Y2Range);
    if (NotInUse(limits))
        return 0.0f;
    return LengthOn(plotArea().Height(), limits, length);
}

void clsGraphSetup::PageToGraphXY(float px, float py, bool primary, float& rX, float& rY) const
{
    rX = PageToGraphX(px);
    rY = PageToGraphY(py, primary);
}

float clsGraphSetup::PageToGraphX(float px) const
{
    const clsAreaSg& area = plotArea();
    // The offset is measured from the left edge, so px equal to Left gives the X minimum.
    return Inverse(area.Width(), Limits(m_XRange), px - area.Left());
}

float clsGraphSetup::PageToGraphY(float py, bool primary) const
{
    return primary ? PagePrimaryToGraphY(py) : PageSecondaryToGraphY(py);
}

float clsGraphSetup::PagePrimaryToGraphY(float py) const
{
    const clsAreaSg& area = plotArea();
    // The offset is measured up from the bottom edge, mirroring ForwardY.
    return Inverse(area.Height(), Limits(m_Y1Range), area.Top() + area.Height() - py);
}

float clsGraphSetup::PageSecondaryToGraphY(float py) const
{
    const AxisLimits limits = Limits(m_Y2Range);
    if (NotInUse(limits))
        return 0.0f;
    const clsAreaSg& area = plotArea();
    return Inverse(area.Height(), limits, area.Top() + area.Height() - py);
}

void clsGraphSetup::AddSeriesXLabels(clsSeries& series, bool first)
{
    // Without a collection yet, even a later series starts a new one; otherwise labels append to
    // what earlier series added.
    if (first || !m_XLabels)
        m_XLabels = std::make_shared<clsGraphXLabels>();
    for (qint32 i = 0; i < series.PointCount(); ++i) {
        const std::shared_ptr<clsSeriesPoint> point = series.Point(i);
        // A point drawn nowhere names no place on the axis either.
        if (!point->Visible() || !point->PointPlot_Available())
            continue;
        // The value first: working it out also makes the point's label.
        const float x = point->XValue_Shifted();
        const std::shared_ptr<clsAreaSg> area = point->AreaPage();
        // A point without a page area is placed at 0.
        m_XLabels->AddString(x, area ? area->MiddleX() : 0.0f, point->XLabel());
    }
}

void clsGraphSetup::DrawAllXLabels(const DrawingContext& dc)
{
    // A bar layout has no second X strip: its rectangle would lie at the page origin.
    if (!m_XLabels || m_GraphDrawType != 1 || !m_X2Tick.Show || !m_X2Tick.Text)
        return;
    clsGraphText& text = *m_X2Tick.Text;
    // Set once on the strip's font before the loop, so every label is centred on its position.
    text.FontGDI()->HAlign(1);
    // Every label shares the vertical middle of the strip; only its X position changes.
    const float y = m_X2Tick.Area.Top() + m_X2Tick.Area.Height() / 2.0f;
    for (qint32 i = 0; i < m_XLabels->count(); ++i)
        text.DrawTextTickX(dc, m_XLabels->XPos(i), y, m_XLabels->LabelStr(i));
}

} // namespace sorvala
