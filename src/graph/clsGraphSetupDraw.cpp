// The layout of a graph's rectangle, the drawing of its frame and the point
// markers of line series.
#include "graph/clsGraphSetup.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "foundation/modGeneral.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "graph/clsGraphXLabels.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {
// Padding given to the main title's text before it is measured, so the measured title band
// includes it.
constexpr float kTitlePadX = 4.0f;
constexpr float kTitlePadY = 2.0f;
// Height kept for the title band when the title is hidden, so the Y1 title and plot still start a
// little below the page top.
constexpr float kHiddenTitleBand = 4.0f;
// Smallest half-width of an error-bar cap, used when the series' point is tiny or has zero size.
constexpr float kMinimumCap = 1.2f;
// Upper bound on equal-aspect range changes in DrawGraph, so layout runs at most three times.
constexpr qint32 kMaxAspectChanges = 2;
// When the graph's averaging method equals this value, DrawSeriesLinePoint draws no X error bars.
constexpr qint32 kTranslateOnly = 2;

// A null pen draws nothing, so callers can pass optional pens without checking them.
void Line(const DrawingContext& dc, const std::shared_ptr<clsGDIPen>& pen, float x1, float y1, float x2, float y2)
{
    if (pen)
        pen->DrawLine(dc, x1, y1, x2, y2);
}

void Fill(const DrawingContext& dc, const std::shared_ptr<clsGDIBrush>& brush, const clsAreaSg& area)
{
    if (brush)
        brush->DrawRectangle(dc, area);
}

// Qt::ReplaceClip drops any earlier clip, so everything drawn afterwards is bounded only by this
// rectangle.
void ClipTo(const DrawingContext& dc, const clsAreaSg& area)
{
    dc.Painter().setClipRect(QRectF(area.Left(), area.Top(), area.Width(), area.Height()), Qt::ReplaceClip);
}
} // namespace

// ---- tick walk

bool TickWalk::UsableTick(float tick)
{
    // Rejects zero, negative, NaN and infinite ticks; every tick loop checks this first, because a
    // zero tick would never pass max.
    return std::isfinite(tick) && tick > 0.0f;
}

// Snaps min down to a multiple of tick, computed in double. A negative snapped value below min
// moves up one tick. Example: min -3.5, tick 2 gives -4, then -2. A positive one stays at or below
// min: min 3.5 gives 2. Drawing loops skip values below min.
float TickWalk::FirstTick(float min, float tick)
{
    // With no usable tick, min comes back unchanged.
    if (!UsableTick(tick) || !std::isfinite(min))
        return min;
    const double first = std::floor(static_cast<double>(min) / tick) * tick;
    float result = static_cast<float>(first);
    if (result < 0.0f && result < min)
        result = static_cast<float>(first + tick);
    return result;
}

// Rounds to four decimals with ties going to the even neighbour, so tick labels such as
// 0.30000000000000004 print as 0.3.
double TickWalk::RoundTo4(double value)
{
    if (!std::isfinite(value))
        return value;
    constexpr double kScale = 10000.0;
    const double p = value * kScale;
    // At or above 2^52 a double has no fractional part, so there is nothing to round.
    if (!std::isfinite(p) || std::fabs(p) >= 4503599627370496.0) // 2^52: already whole
        return value;
    // The exact product is p + e; decide against the half using both parts.
    const double e = std::fma(value, kScale, -p);
    const double f = std::floor(p);
    // t is the exact fraction minus one half. e carries the low bits lost when forming p, so a
    // product just below or above .5 is judged correctly. Example: p exactly 12345.5 gives t 0; f
    // is odd, so the result is 12346/10000.
    const double t = (p - f - 0.5) + e;
    double r = f;
    if (t > 0.0 || (t == 0.0 && std::fmod(f, 2.0) != 0.0))
        r = f + 1.0;
    return r / kScale;
}

// Returns no values when tick, first or max is not finite, or when tick is not usable.
QList<float> TickWalk::Values(float first, float tick, float max)
{
    QList<float> values;
    if (!UsableTick(tick) || !std::isfinite(first) || !std::isfinite(max))
        return values;
    // Each value is first + tick*i, not a running sum, so rounding error does not build up. The
    // list stops at the first value above max or after kMaxTickValues values.
    for (qint32 i = 0; i < kMaxTickValues; ++i) {
        const float v = static_cast<float>(RoundTo4(static_cast<double>(first) + static_cast<double>(tick) * i));
        if (v > max)
            break;
        values.append(v);
    }
    return values;
}

// ---- layout

bool clsGraphSetup::SettleTick(const std::shared_ptr<clsGraphRange>& range)
{
    // Null range or failed spacing means no ticks for that axis. Otherwise the range's tick after
    // CalcTickSpacing decides.
    if (!range)
        return false;
    float tick = range->Tick();
    if (!range->CalcTickSpacing(tick))
        return false;
    return TickWalk::UsableTick(range->Tick());
}

void clsGraphSetup::MeasureTitle(const DrawingContext& dc, TextBlockLayout& element, const QString& text,
                                 float maxWidth, float maxHeight)
{
    // The size is zeroed first, so a hidden or textless title, or a failed measurement, takes no
    // space in the layout.
    element.Area.Height(0.0f);
    element.Area.Width(0.0f);
    if (!element.Show || !element.Text)
        return;
    float w = 0.0f;
    float h = 0.0f;
    if (element.Text->GetDimentions(dc, w, h, maxWidth, maxHeight, text)) {
        element.Area.Height(h);
        element.Area.Width(w);
    }
}

// Grows the strip's widest and tallest label sizes. Callers reset both to zero before the first
// label. On a missing text or failed measurement the strip is left unchanged and false is
// returned.
bool clsGraphSetup::MeasureTickLabel(const DrawingContext& dc, TickStripLayout& strip, const QString& label,
                                     float maxWidth, float maxHeight)
{
    if (!strip.Text)
        return false;
    float w = 0.0f;
    float h = 0.0f;
    if (!strip.Text->GetDimentions(dc, w, h, maxWidth, maxHeight, label))
        return false;
    strip.MaxLabelHeight = std::max(strip.MaxLabelHeight, h);
    strip.MaxLabelWidth = std::max(strip.MaxLabelWidth, w);
    return true;
}

void clsGraphSetup::measureTicks(const DrawingContext& dc, TickStripLayout& strip,
                                 const std::shared_ptr<clsGraphRange>& range, bool usable)
{
    // With an unusable tick FirstTick is passed 0, so the strip's first tick is just the range
    // minimum. A null range gives 0.
    strip.FirstTick = range ? TickWalk::FirstTick(range->Min(), usable ? range->Tick() : 0.0f) : 0.0f;
    strip.MaxLabelWidth = 0.0f;
    strip.MaxLabelHeight = 0.0f;
    if (!range || !usable)
        return;
    // Labels are measured from the same SingleToText strings drawFrame prints, so the strip width
    // fits the drawn labels.
    for (float v : TickWalk::Values(strip.FirstTick, range->Tick(), range->Max()))
        MeasureTickLabel(dc, strip, SingleToText(v), 0.0f, 0.0f);
}

// Sets the title's automatic value from the owning data group's name, with underscores shown as
// spaces; for example "flow_rate" becomes "flow rate". Returns without change if any link in the
// owner chain is missing.
void clsGraphSetup::automaticTitle()
{
    const std::shared_ptr<clsGraphText> title = m_Graph->TitleText();
    IGraphDataGroupObject* owner = m_Graph->OwnerDataGroupObject();
    if (!title || !owner)
        return;
    IGraphDataGroup* group = owner->OwnerGraphDataGroup();
    if (!group)
        return;
    QString name = group->DataGroupName();
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    title->TextAutoValue(name);
    // Auto mode is switched on only when the title has no text value of its own.
    if (title->TextValue().isEmpty())
        title->TextAuto(true);
}

// One full layout. It settles ticks, resets and rebinds every title and strip, measures them,
// places them with layoutA or layoutB, and then derives the plot area. DrawGraph may call it up to
// three times, so every field it reads must be rewritten here first.
void clsGraphSetup::layoutPass(const DrawingContext& dc, bool& rXTicks, bool& rY1Ticks, bool& rY2Ticks)
{
    clsGraph& graph = *m_Graph;
    rXTicks = SettleTick(m_XRange);
    rY1Ticks = SettleTick(m_Y1Range);
    rY2Ticks = SettleTick(m_Y2Range);

    const std::pair<TextBlockLayout*, std::shared_ptr<clsGraphText>> titles[] = {
        {&m_Title, graph.TitleText()},   {&m_X1Title, graph.X1TitleText()}, {&m_X2Title, graph.X2TitleText()},
        {&m_Y1Title, graph.Y1TitleText()}, {&m_Y2Title, graph.Y2TitleText()}};
    for (const auto& [element, text] : titles) {
        // Areas are reset on each pass so sizes from an earlier pass, made with other ranges, do
        // not carry over.
        element->Area = clsAreaSg();
        element->Text = text;
    }
    const std::pair<TickStripLayout*, std::shared_ptr<clsGraphText>> strips[] = {
        {&m_X1Tick, graph.X1TickText()}, {&m_X2Tick, graph.X2TickText()},
        {&m_Y1Tick, graph.Y1TickText()}, {&m_Y2Tick, graph.Y2TickText()}};
    for (const auto& [strip, text] : strips) {
        strip->Area = clsAreaSg();
        strip->Text = text;
    }

    m_Title.Show = graph.TitleVisible();
    automaticTitle();
    if (m_Title.Text) {
        m_Title.Text->PadX(kTitlePadX);
        m_Title.Text->PadY(kTitlePadY);
    }

    auto hasValue = [](const std::shared_ptr<clsGraphText>& text) { return text && !text->Value().isEmpty(); };
    // Draw type 2 uses bar-group labels on the X1 strip. It has no X titles and no X2 strip, and
    // it clears the series plot counts.
    if (m_GraphDrawType == 2) {
        m_X1Title.Show = false;
        m_X1Tick.Show = true;
        m_X2Title.Show = false;
        m_X2Tick.Show = false;
        if (m_SeriesGroupList)
            m_SeriesGroupList->ClearPlotCounts();
    } else {
        m_X1Title.Show = hasValue(graph.X1TitleText());
        m_X1Tick.Show = true;
        // The X2 title and X2 strip are both tied to ShowX2Ticks. The X1 title shows only when its
        // text is non-empty.
        m_X2Title.Show = graph.ShowX2Ticks();
        m_X2Tick.Show = graph.ShowX2Ticks();
    }
    m_Y1Title.Show = hasValue(graph.Y1TitleText());
    m_Y1Tick.Show = true;
    m_Y2Title.Show = graph.ShowY2Ticks() && hasValue(graph.Y2TitleText());
    m_Y2Tick.Show = graph.ShowY2Ticks();

    m_X1Tick.TickSize = graph.TickXSizeMM();
    m_Y1Tick.TickSize = graph.TickY1SizeMM();
    m_Y2Tick.TickSize = graph.TickY2SizeMM();

    for (TextBlockLayout* element : {&m_Title, &m_X1Title, &m_X2Title, &m_Y1Title, &m_Y2Title})
        MeasureTitle(dc, *element, QString(), 0.0f, 0.0f);
    // Y titles are drawn rotated, so their measured width and height are swapped to give the space
    // they take on the page.
    m_Y1Title.Area.SwapHeightWidth();
    m_Y2Title.Area.SwapHeightWidth();

    // X tick labels: numbers, or the bar-group labels.
    if (m_GraphDrawType == 2) {
        // In draw type 2 a missing tick falls back to 1, one step per group.
        m_X1Tick.FirstTick = m_XRange ? TickWalk::FirstTick(m_XRange->Min(), rXTicks ? m_XRange->Tick() : 1.0f) : 0.0f;
        m_X1Tick.MaxLabelWidth = 0.0f;
        m_X1Tick.MaxLabelHeight = 0.0f;
        if (m_SeriesGroupList) {
            for (qint32 i = 0; i < m_SeriesGroupList->GroupCount(); ++i)
                MeasureTickLabel(dc, m_X1Tick, m_SeriesGroupList->Group(i)->GroupIDStr(), 0.0f, 0.0f);
        }
    } else {
        measureTicks(dc, m_X1Tick, m_XRange, rXTicks);
    }

    if (m_X2Tick.Show) {
        m_X2Tick.MaxLabelWidth = 0.0f;
        m_X2Tick.MaxLabelHeight = 0.0f;
        if (m_XLabels) {
            for (qint32 i = 0; i < m_XLabels->count(); ++i)
                MeasureTickLabel(dc, m_X2Tick, m_XLabels->LabelStr(i), 0.0f, 0.0f);
        }
    }

    measureTicks(dc, m_Y1Tick, m_Y1Range, rY1Ticks);
    // Y1 strip width is widest label plus gap plus tick length; for example 30 + 2 + 3 = 35.
    m_Y1Tick.Area.Width(m_Y1Tick.MaxLabelWidth + m_Y1Tick.LabelGap + m_Y1Tick.TickSize);
    // When the Y2 strip is hidden, its area stays at the zeroed size from the reset.
    if (m_Y2Tick.Show) {
        measureTicks(dc, m_Y2Tick, m_Y2Range, rY2Ticks);
        m_Y2Tick.Area.Width(m_Y2Tick.MaxLabelWidth + m_Y2Tick.LabelGap + m_Y2Tick.TickSize);
    }

    const clsAreaSg& page = *AreaPage();
    if (m_Title.Show) {
        // m_TitleAtTop is updated only when the title shows; both layouts also read it when the
        // title is hidden.
        m_TitleAtTop = graph.TitlePosition() == 0;
        m_Title.Area.Top(m_TitleAtTop ? page.Top() : page.Bottom() - m_Title.Area.Height());
    } else {
        m_Title.Area.Height(kHiddenTitleBand);
    }

    // layoutA stacks an X2 row under the X1 row. layoutB has the X1 row alone.
    if (m_X2Tick.Show)
        layoutA();
    else
        layoutB();

    // The plot area runs from the Y1 strip's right edge to the Y2 strip's left edge, with the Y1
    // strip's top and height.
    clsAreaSg& plot = *DataArea();
    plot.Left(m_Y1Tick.Area.Right());
    plot.Top(m_Y1Tick.Area.Top());
    plot.Height(m_Y1Tick.Area.Height());
    plot.Width(m_Y2Tick.Area.Left() - plot.Left());
}

void clsGraphSetup::layoutA()
{
    const clsAreaSg& page = *AreaPage();
    // Only one of these bands is non-zero, and that is the title band's height at the side where
    // the title sits.
    const float topBand = m_TitleAtTop ? m_Title.Area.Height() : 0.0f;
    const float bottomBand = m_TitleAtTop ? 0.0f : m_Title.Area.Height();

    m_Y1Title.Area.Left(page.Left());
    // Starting half a label height down keeps the top Y label, centred on its tick, inside the
    // page.
    m_Y1Title.Area.Top(page.Top() + topBand + m_Y1Tick.MaxLabelHeight / 2.0f);
    m_Y1Tick.Area.Top(m_Y1Title.Area.Top());
    m_X1Title.Area.Left(page.Left());
    m_X2Title.Area.Left(page.Left());
    m_X2Tick.Area.Height(m_X2Tick.MaxLabelHeight);
    // The X2 title and X2 strip share one row, as tall as the taller of the two.
    const float rowHeight = std::max(m_X2Title.Area.Height(), m_X2Tick.Area.Height());
    m_X2Title.Area.Height(rowHeight);
    m_X2Tick.Area.Height(rowHeight);
    m_X2Tick.Area.Top(page.Bottom() - m_X2Tick.Area.Height() - bottomBand);
    m_X2Title.Area.Top(m_X2Tick.Area.Top());
    const float headWidth = std::max(m_X1Title.Area.Width(), m_X2Title.Area.Width());
    m_X1Title.Area.Width(headWidth);
    m_X2Title.Area.Width(headWidth);
    // The X1 label height is raised to at least the X1 title's height, so the strip and title rows
    // line up.
    m_X1Tick.MaxLabelHeight = std::max(m_X1Tick.MaxLabelHeight, m_X1Title.Area.Height());
    m_X1Tick.Area.Height(std::max(m_X1Tick.MaxLabelHeight + m_X1Tick.LabelGap + m_X1Tick.TickSize,
                                  m_X1Title.Area.Height()));
    m_X1Tick.Area.Top(m_X2Tick.Area.Top() - m_X1Tick.Area.Height());
    m_X1Title.Area.Top(m_X2Title.Area.Top() - m_X1Title.Area.Height());
    // Y strips end where the X1 strip begins, so the plot area fills the space above the X rows.
    m_Y1Tick.Area.Height(m_X1Tick.Area.Top() - m_Y1Tick.Area.Top());
    m_Y1Title.Area.Height(m_Y1Tick.Area.Height());
    // The left column is as wide as the Y1 title plus Y1 strip, or the X titles if wider. The Y1
    // strip is right-aligned in it, and both X strips start at its right edge.
    const float w = std::max(m_Y1Title.Area.Width() + m_Y1Tick.Area.Width(), m_X1Title.Area.Width());
    m_X1Title.Area.Width(w);
    m_X2Title.Area.Width(w);
    m_Y1Tick.Area.Left(m_Y1Title.Area.Left() + w - m_Y1Tick.Area.Width());
    m_X1Tick.Area.Left(m_X1Title.Area.Right());
    m_X2Tick.Area.Left(m_X2Title.Area.Right());
    m_Y2Title.Area.Top(m_Y1Title.Area.Top());
    m_Y2Tick.Area.Top(m_Y1Tick.Area.Top());
    m_Y2Title.Area.Height(m_Y1Title.Area.Height());
    m_Y2Tick.Area.Height(m_Y1Title.Area.Height());
    if (m_Y2Tick.Show) {
        m_Y2Title.Area.Left(page.Right() - m_Y2Title.Area.Width());
        m_Y2Tick.Area.Left(m_Y2Title.Area.Left() - m_Y2Tick.Area.Width());
    } else {
        // With no Y2 strip, half the widest X1 label is kept free, so the last label centred on
        // the right edge still fits.
        m_Y2Tick.Area.Left(page.Right() - m_X1Tick.MaxLabelWidth / 2.0f);
    }
    m_X1Tick.Area.Width(m_Y2Tick.Area.Left() - m_X1Tick.Area.Left());
    m_X2Tick.Area.Width(m_X1Tick.Area.Width());
}

void clsGraphSetup::layoutB()
{
    const clsAreaSg& page = *AreaPage();
    m_Y1Title.Area.Left(page.Left());
    m_Y1Tick.Area.Left(m_Y1Title.Area.Right());
    if (m_GraphDrawType == 2)
        m_X1Tick.Area.Height(std::max(m_X1Tick.LabelGap + m_X1Tick.TickSize, m_X1Tick.MaxLabelHeight));
    else
        m_X1Tick.Area.Height(m_X1Tick.MaxLabelHeight + m_X1Tick.LabelGap + m_X1Tick.TickSize);
    if (m_TitleAtTop) {
        m_Y1Title.Area.Top(page.Top() + m_Title.Area.Height());
        m_X1Title.Area.Top(page.Bottom() - m_X1Title.Area.Height());
    } else {
        // With the title at the bottom, its band sits below the X1 title. The Y1 column only needs
        // half a label height of clearance at the top.
        m_Y1Title.Area.Top(page.Top() + m_Y1Tick.MaxLabelHeight / 2.0f);
        m_X1Title.Area.Top(page.Bottom() - m_X1Title.Area.Height() - m_Title.Area.Height());
    }
    m_Y1Tick.Area.Top(m_Y1Title.Area.Top());
    m_X1Tick.Area.Top(m_X1Title.Area.Top() - m_X1Tick.Area.Height());
    // Y1 title and strip heights are whatever lies between their top and the X1 strip.
    m_Y1Title.Area.Height(m_X1Tick.Area.Top() - m_Y1Title.Area.Top());
    m_Y1Tick.Area.Height(m_Y1Title.Area.Height());
    m_Y2Title.Area.Top(m_Y1Title.Area.Top());
    m_Y2Tick.Area.Top(m_Y1Tick.Area.Top());
    m_Y2Title.Area.Height(m_Y1Title.Area.Height());
    m_Y2Tick.Area.Height(m_Y1Title.Area.Height());
    m_X1Tick.Area.Left(m_Y1Tick.Area.Right());
    if (m_Y2Tick.Show) {
        m_Y2Title.Area.Left(page.Right() - m_Y2Title.Area.Width());
        m_Y2Tick.Area.Left(m_Y2Title.Area.Left() - m_Y2Tick.Area.Width());
    } else {
        m_Y2Title.Area.Left(page.Right());
        // Space kept for the last label overhanging the right edge: half the widest X1 label, or
        // in draw type 2 half the Y1 label height.
        m_Y2Tick.Area.Left(page.Right()
                           - (m_GraphDrawType == 2 ? m_Y1Tick.MaxLabelHeight : m_X1Tick.MaxLabelWidth) / 2.0f);
    }
    m_X1Tick.Area.Width(m_Y2Tick.Area.Left() - m_Y1Tick.Area.Right());
    m_X2Tick.Area.Width(m_X1Tick.Area.Width());
    // The X1 title is given the X1 strip's span, so it sits under the plot rather than across the
    // whole page.
    m_X1Title.Area.Left(m_X1Tick.Area.Left());
    m_X1Title.Area.Width(m_X1Tick.Area.Width());
    if (m_X1Title.Text && m_X1Title.Text->FontGDI())
        m_X1Title.Text->FontGDI()->HAlign(1);
}

// Makes one unit take the same page length on X and Y1 by enlarging one range's maximum. It works
// only when both minima are 0 and the plot width is non-zero. Returns true when a maximum changed,
// so the caller must lay out again.
bool clsGraphSetup::ApplyEqualAspect(clsGraphRange& xRange, clsGraphRange& y1Range, float plotWidth,
                                     float plotHeight)
{
    if (xRange.Min() != 0.0f || y1Range.Min() != 0.0f || plotWidth == 0.0f)
        return false;
    const float r = plotHeight / plotWidth;
    const float xSpan = xRange.Max() - xRange.Min();
    if (xSpan == 0.0f || !std::isfinite(r) || r == 0.0f)
        return false;
    // r is the plot's height-to-width ratio and c is the data's Y-to-X span ratio. Example: plot
    // 200 by 100 gives r 0.5. With X 0..10 and Y 0..4, c is 0.4 < r, so Y max becomes 10*0.5 = 5.
    // With Y 0..8, c is 0.8, so X max becomes 8/0.5 = 16.
    const float c = (y1Range.Max() - y1Range.Min()) / xSpan;
    if (c == r)
        return false;
    if (c < r) {
        const float newMax = xRange.Max() * r;
        if (newMax == y1Range.Max() || !std::isfinite(newMax))
            return false;
        y1Range.Max(newMax);
        return true;
    }
    // The value compared is the one written, so a change is made exactly once.
    const float newMax = y1Range.Max() / r;
    if (newMax == xRange.Max() || !std::isfinite(newMax))
        return false;
    xRange.Max(newMax);
    return true;
}

bool clsGraphSetup::DrawGraph(const DrawingContext& dc, float left, float top, float width, float height,
                              bool equalAspect)
{
    if (!m_Graph)
        return true;
    clsAreaSg& page = *AreaPage();
    page.SetValues(left, top, width, height);
    // The whole rectangle is filled with the border brush. The page is then shrunk by the border
    // width on each side, and drawFrame's background fill leaves that ring showing. Example: left
    // 0, width 100, border 2 gives page 2..98.
    Fill(dc, m_Graph->BorderBrush(), page);
    const float border = m_Graph->BorderWidth();
    page.SetValues(left + border, top + border, width - 2.0f * border, height - 2.0f * border);

    bool xTicks = false;
    bool y1Ticks = false;
    bool y2Ticks = false;
    qint32 changes = 0;
    // A changed range can change tick labels and thus the plot size, so layout runs again after
    // each change. It stops after kMaxAspectChanges changes or when nothing changes.
    for (;;) {
        layoutPass(dc, xTicks, y1Ticks, y2Ticks);
        if (!equalAspect || changes >= kMaxAspectChanges || !m_XRange || !m_Y1Range)
            break;
        if (!ApplyEqualAspect(*m_XRange, *m_Y1Range, DataArea()->Width(), DataArea()->Height()))
            break;
        ++changes;
    }

    // The title's horizontal span is set only after the last pass, when the plot width is final.
    if (m_Title.Show) {
        if (m_Graph->TitleCentreOnPlotArea()) {
            m_Title.Area.Left(m_Y1Tick.Area.Right());
            m_Title.Area.Width(DataArea()->Width());
        } else {
            m_Title.Area.Left(page.Left());
            m_Title.Area.Width(page.Width());
        }
    }

    drawFrame(dc, xTicks, y1Ticks, y2Ticks);
    // Always reports success, including when there is no graph.
    return true;
}

// ---- frame

void clsGraphSetup::drawFrame(const DrawingContext& dc, bool xTicks, bool y1Ticks, bool y2Ticks)
{
    clsGraph& graph = *m_Graph;
    const clsAreaSg& page = *AreaPage();
    const clsAreaSg& plot = *DataArea();

    // Order matters: background, then clip to the page, then plot fill, title, ticks and
    // gridlines. Axis lines come last, so they are drawn over the gridlines.
    Fill(dc, graph.BackgroundBrush(), page);
    ClipTo(dc, page);
    Fill(dc, graph.PlotAreaBrush(), plot);
    if (m_Title.Show && m_Title.Text)
        m_Title.Text->DrawText(dc, m_Title.Area.Left(), m_Title.Area.Top(), m_Title.Area.Width(),
                               m_Title.Area.Height(), QString());

    if (m_GraphDrawType == 2 && m_XRange) {
        // This writes a tick of 1 into the X range itself and forces X ticks on, one tick per
        // group boundary.
        m_XRange->Tick(1.0f);
        xTicks = true;
    }

    // X ticks, gridlines and numeric labels.
    if (m_XRange && xTicks) {
        const float min = m_XRange->Min();
        for (float v : TickWalk::Values(m_X1Tick.FirstTick, m_XRange->Tick(), m_XRange->Max())) {
            // FirstTick can lie below min for positive ranges, so those values are skipped here.
            if (v < min)
                continue;
            const float x = GraphXToPage(v);
            Line(dc, graph.XTickPen(), x, m_X1Tick.Area.Top(), x, m_X1Tick.Area.Top() + m_X1Tick.TickSize);
            // No gridline is drawn at zero or at the minimum, where the zero line and the axis
            // line are drawn instead.
            if (v != 0.0f && v > min)
                Line(dc, graph.XGridlinePen(), x, plot.Top(), x, plot.Top() + plot.Height());
            if (m_GraphDrawType != 2 && m_X1Tick.Text)
                m_X1Tick.Text->DrawTextTickX(dc, x,
                                             m_X1Tick.Area.Top() + m_X1Tick.TickSize + m_X1Tick.LabelGap
                                                 + m_X1Tick.MaxLabelHeight / 2.0f,
                                             SingleToText(v));
        }
    }

    if (m_GraphDrawType == 2 && m_SeriesGroupList && m_X1Tick.Text) {
        clsGraphText& text = *m_X1Tick.Text;
        if (text.FontGDI())
            text.FontGDI()->HAlign(1);
        for (qint32 i = 0; i < m_SeriesGroupList->GroupCount(); ++i) {
            // Group i takes the X span from i to i+1, and its label is drawn inside that cell of
            // the X1 strip.
            const float x1 = GraphXToPage(static_cast<float>(i));
            const float x2 = GraphXToPage(static_cast<float>(i + 1));
            text.DrawText(dc, x1, m_X1Tick.Area.Top() + text.PadY(), x2 - x1, m_X1Tick.Area.Height() - text.PadY(),
                          m_SeriesGroupList->Group(i)->GroupIDStr());
        }
    }

    if (m_X1Title.Show && m_X1Title.Text)
        m_X1Title.Text->DrawText(dc, m_X1Title.Area.Left(), m_X1Title.Area.Top(), m_X1Title.Area.Width(),
                                 m_X1Title.Area.Height(), QString());
    if (m_X2Tick.Show && m_X2Title.Text) {
        if (m_X2Title.Text->FontGDI())
            m_X2Title.Text->FontGDI()->VAlign(1);
        m_X2Title.Text->DrawText(dc, m_X2Title.Area.Left(), m_X2Title.Area.Top(), m_X2Title.Area.Width(),
                                 m_X2Title.Area.Height(), QString());
    }

    // Y1 ticks, gridlines and labels.
    if (m_Y1Range && y1Ticks) {
        const float min = m_Y1Range->Min();
        const float right = m_Y1Tick.Area.Right();
        for (float v : TickWalk::Values(m_Y1Tick.FirstTick, m_Y1Range->Tick(), m_Y1Range->Max())) {
            if (v < min)
                continue;
            const float y = GraphYPrimaryToPage(v);
            // Y1 ticks point left from the Y1 strip's right edge, and their labels end one gap
            // further left.
            Line(dc, graph.Y1TickPen(), right, y, right - m_Y1Tick.TickSize, y);
            if (v != 0.0f && v > min)
                Line(dc, graph.Y1GridlinePen(), plot.Left(), y, plot.Left() + plot.Width(), y);
            if (m_Y1Tick.Text)
                m_Y1Tick.Text->DrawTextTickY1(dc, right - m_Y1Tick.TickSize - m_Y1Tick.LabelGap, y, SingleToText(v));
        }
    }
    if (m_Y1Title.Text)
        m_Y1Title.Text->DrawTextRotated(dc, m_Y1Title.Area.Left(), m_Y1Title.Area.Top(), m_Y1Title.Area.Width(),
                                        m_Y1Title.Area.Height(), false);

    if (m_Y2Tick.Show) {
        const float left = m_Y2Tick.Area.Left();
        if (m_Y2Range && y2Ticks) {
            const float min = m_Y2Range->Min();
            for (float v : TickWalk::Values(m_Y2Tick.FirstTick, m_Y2Range->Tick(), m_Y2Range->Max())) {
                if (v < min)
                    continue;
                const float y = GraphYSecondaryToPage(v);
                // Y2 ticks point right from the Y2 strip's left edge, mirroring the Y1 side.
                Line(dc, graph.Y2TickPen(), left, y, left + m_Y2Tick.TickSize, y);
                if (v != 0.0f && v > min)
                    Line(dc, graph.Y2GridlinePen(), plot.Left(), y, plot.Left() + plot.Width(), y);
                if (m_Y2Tick.Text)
                    m_Y2Tick.Text->DrawTextTickY2(dc, left + m_Y2Tick.TickSize + m_Y2Tick.LabelGap, y,
                                                  SingleToText(v));
            }
        }
        // The Y2 strip's edge is drawn with the Y2 gridline pen.
        Line(dc, graph.Y2GridlinePen(), left, m_Y2Tick.Area.Top(), left, m_Y2Tick.Area.Bottom());
        if (m_Y2Title.Text)
            m_Y2Title.Text->DrawTextRotated(dc, m_Y2Title.Area.Left(), m_Y2Title.Area.Top(), m_Y2Title.Area.Width(),
                                            m_Y2Title.Area.Height(), true);
    }

    if (graph.PlotAreaPen())
        graph.PlotAreaPen()->DrawRectangle(dc, plot);

    // Zero lines stand at 0 whether or not 0 lies in the ranges; only the clip on
    // the graph's rectangle bounds them.
    const float x0 = GraphXToPage(0.0f);
    Line(dc, graph.YZeroAxisPen(), x0, plot.Top(), x0, plot.Top() + plot.Height());
    const float stripLeft = m_X1Tick.Area.Left();
    const float stripRight = m_X1Tick.Area.Left() + m_X1Tick.Area.Width();
    const float y0 = GraphYPrimaryToPage(0.0f);
    // The X zero lines span the X1 strip's width. When the Y2 strip shows, a second line is drawn
    // at the secondary axis's zero.
    Line(dc, graph.XZeroAxisPen(), stripLeft, y0, stripRight, y0);
    if (m_Y2Tick.Show) {
        const float y20 = GraphYSecondaryToPage(0.0f);
        Line(dc, graph.XZeroAxisPen(), stripLeft, y20, stripRight, y20);
    }

    // Axis lines run along the top of the X1 strip and the inner edges of the Y strips, which are
    // the plot area's borders.
    Line(dc, graph.XAxisPen(), stripLeft, m_X1Tick.Area.Top(), stripRight, m_X1Tick.Area.Top());
    Line(dc, graph.Y1AxisPen(), m_Y1Tick.Area.Right(), m_Y1Tick.Area.Top(), m_Y1Tick.Area.Right(),
         m_Y1Tick.Area.Top() + m_Y1Tick.Area.Height());
    if (m_Y2Tick.Show)
        Line(dc, graph.Y2AxisPen(), m_Y2Tick.Area.Left(), m_Y2Tick.Area.Top(), m_Y2Tick.Area.Left(),
             m_Y2Tick.Area.Top() + m_Y2Tick.Area.Height());
}

// ---- markers

void clsGraphSetup::DrawSeriesLinePoint(const DrawingContext& dc, float xPage, float yPage, clsGDIPen* penLine,
                                        clsGDIBrush* brushFill, clsGDIPen* penErrBars, const clsSeries& series,
                                        float xValueStd, float yValueStd, bool stdIsMM, qint32& pointStyle)
{
    // -2 means "not yet chosen". The series' style is written back to the caller's variable, so
    // later points of the same series reuse it without asking again.
    if (pointStyle == -2)
        pointStyle = series.PointStyle();
    const float x = xPage;
    const float y = yPage;
    // Cap half-width follows the marker's half size, but never drops below kMinimumCap.
    const float c = std::max(series.PointSizeHalf(), kMinimumCap);

    if (penErrBars && series.ErrorBarsYVisible() && yValueStd != 0.0f) {
        // With stdIsMM the deviation is already a page length. Otherwise it is converted on the
        // series' Y axis.
        const float l = stdIsMM ? yValueStd : GraphYToPageLen(yValueStd, series.PrimaryAxis());
        penErrBars->DrawLine(dc, x, y + l, x, y - l);
        penErrBars->DrawLine(dc, x - c, y + l, x + c, y + l);
        penErrBars->DrawLine(dc, x - c, y - l, x + c, y - l);
    }
    // With no graph, X error bars are allowed.
    const bool xBarsAllowed = !m_Graph || m_Graph->AveragingMethod() != kTranslateOnly;
    if (penErrBars && series.ErrorBarsXVisible() && xValueStd != 0.0f && xBarsAllowed) {
        const float l = stdIsMM ? xValueStd : GraphXToPageLen(xValueStd);
        penErrBars->DrawLine(dc, x + l, y, x - l, y);
        penErrBars->DrawLine(dc, x + l, y - c, x + l, y + c);
        penErrBars->DrawLine(dc, x - l, y - c, x - l, y + c);
    }

    const float s = series.PointSize();
    const float h = series.PointSizeHalf();
    const clsAreaSg box(x - h, y - h, s, s);
    switch (pointStyle) {
    case 0: {
        // Diamond. The first two points are repeated at the end so the open polyline joins cleanly
        // at its start corner. Style 2 does the same for its triangle.
        const QList<PointF> outline{{x - h, y}, {x, y + h}, {x + h, y}, {x, y - h}, {x - h, y}, {x, y + h}};
        if (brushFill)
            brushFill->DrawPolygon(dc, outline, static_cast<qint32>(outline.size()));
        if (penLine)
            penLine->DrawLines(dc, outline, 0, static_cast<qint32>(outline.size()), false);
        break;
    }
    case 1:
        if (brushFill)
            brushFill->DrawEllipse(dc, box);
        if (penLine)
            penLine->DrawEllipse(dc, box);
        break;
    case 2: {
        const QList<PointF> outline{{x, y - h}, {x - h, y + h}, {x + h, y + h}, {x, y - h}, {x - h, y + h}};
        if (brushFill)
            brushFill->DrawPolygon(dc, outline, static_cast<qint32>(outline.size()));
        if (penLine)
            penLine->DrawLines(dc, outline, 0, static_cast<qint32>(outline.size()), false);
        break;
    }
    case 3:
        if (brushFill)
            brushFill->DrawRectangle(dc, box);
        if (penLine)
            penLine->DrawRectangle(dc, box);
        break;
    // Style 4 is a cross drawn by the pen alone; it has no fill. Unknown styles draw no marker,
    // but their error bars are still drawn.
    case 4:
        if (penLine) {
            penLine->DrawLine(dc, x - h, y - h, x + h, y + h);
            penLine->DrawLine(dc, x - h, y + h, x + h, y - h);
        }
        break;
    default:
        break;
    }
}

void clsGraphSetup::PlotPoint(const DrawingContext& dc, float x, float y, quint32 colour, float size,
                              bool primaryYAxis)
{
    float px = 0.0f;
    float py = 0.0f;
    // Graph coordinates become page coordinates on the primary or secondary Y axis.
    GraphXYToPage(x, y, primaryYAxis, px, py);
    QPainter& painter = dc.Painter();
    PainterPenBrushKeeper keep(painter);
    QPen pen(QColor::fromRgba(colour));
    // A cosmetic pen stays one device pixel wide whatever transform the painter has.
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // An unfilled circle of diameter size, centred on the point.
    painter.drawEllipse(QRectF(px - size / 2.0f, py - size / 2.0f, size, size));
}

} // namespace sorvala
