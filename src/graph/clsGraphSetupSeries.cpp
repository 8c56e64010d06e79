// Drawing the series of a graph and its page objects.
#include "graph/clsGraphSetup.h"

#include "drawing/DrawingContext.h"
#include "drawing/IPageObject.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "canvas/ctrlGCanvas.h"
#include "drawing/modPolylineFastPath.h"
#include "graph/IGraphDataGroup.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesPoint.h"

#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

namespace sorvala {

namespace {
constexpr float kSeriesMinimumCap = 1.2f;

void ClipSeriesTo(const DrawingContext& dc, const clsAreaSg& area)
{
    dc.Painter().setClipRect(QRectF(area.Left(), area.Top(), area.Width(), area.Height()), Qt::ReplaceClip);
}

// Writes the point's page rectangle into the object it holds (made when it has
// none), so a pass allocates nothing per point.
std::shared_ptr<clsAreaSg> PointArea(clsSeriesPoint& point, float left, float top, float width, float height)
{
    std::shared_ptr<clsAreaSg> area = point.AreaPage();
    if (!area) {
        area = std::make_shared<clsAreaSg>();
        point.AreaPage(area);
    }
    area->Left(left);
    area->Top(top);
    area->Width(width);
    area->Height(height);
    return area;
}

void SeriesLine(const DrawingContext& dc, const std::shared_ptr<clsGDIPen>& pen, float x1, float y1, float x2, float y2)
{
    if (pen)
        pen->DrawLine(dc, x1, y1, x2, y2);
}
} // namespace

void clsGraphSetup::DrawVectors(const DrawingContext& dc, float scaleFactor,
                                const std::vector<std::shared_ptr<IPageObject>>& tObjList, ctrlGCanvas* tCanvas)
{
    if (tCanvas == nullptr)
        return;
    for (const auto& object : tObjList)
        if (object)
            object->Draw(dc, scaleFactor, *tCanvas);
}

void clsGraphSetup::DrawSeries(const DrawingContext& dc, float scaleFactor, clsSeries& series, qint32 seriesCount)
{
    if (m_GraphDrawType == 1)
        DrawSeries_Line(dc, scaleFactor, series, seriesCount);
    else if (m_GraphDrawType == 2)
        DrawSeries_Bar(dc, scaleFactor, series, seriesCount);
}

// ---- line series

namespace {
constexpr qint32 kAlphaOpaque = 255;
constexpr qint32 kAlphaSubPoints = 60;
constexpr qint32 kAlphaClusters = 48;
constexpr float kReferenceLineWidth = 0.1f;
constexpr float kTrendLineWidthFactor = 0.6f;
constexpr qint32 kSeriesShearCell = 33;
constexpr qint32 kWallFriction = 34;
constexpr qint32 kShearCellVariant = 35;

// A vertex of the series' polyline with its error half-lengths (graph units).
struct LineVertex {
    float XStd = 0.0f;
    float YStd = 0.0f;
};

} // namespace

bool clsGraphSetup::DrawSeries_Line(const DrawingContext& dc, float scaleFactor, clsSeries& series,
                                    qint32 /*seriesCount*/)
{
    if (series.PointCount() == 0)
        return false;
    const std::shared_ptr<clsGDIPen> linePen = series.LinePen();
    if (const std::shared_ptr<clsGraphLabel> legend = series.LegendLabel(); legend && linePen) {
        const std::shared_ptr<clsGraphText> text = legend->Text();
        const std::shared_ptr<clsGDIFont> font = text ? text->FontGDI() : nullptr;
        const std::shared_ptr<clsGDIBrush> brush = font ? font->BrushGDI() : nullptr;
        if (brush && brush->ColourIndex(0) != linePen->ColourIndex())
            brush->ColourIndex(0, linePen->ColourIndex());
    }
    const clsAreaSg& data = *DataArea();
    ClipSeriesTo(dc, data);
    const bool primary = series.PrimaryAxis();

    if (m_Graph && m_Graph->GraphIsManual() && linePen && m_XRange) {
        float x0 = 0.0f, y0 = 0.0f;
        GraphXYToPage(0.0f, 0.0f, true, x0, y0);
        const float m = m_XRange->Max();
        for (qint32 i = 1; i <= 5; ++i) {
            float x = 0.0f, y = 0.0f;
            GraphXYToPage(m, m * static_cast<float>(i), true, x, y);
            linePen->DrawLine(dc, x0, y0, x, y, kReferenceLineWidth);
            GraphXYToPage(m, m / static_cast<float>(i), true, x, y);
            linePen->DrawLine(dc, x0, y0, x, y, kReferenceLineWidth);
        }
    }

    const float size = series.PointSize();
    const float half = size / 2.0f;
    const bool linked = series.LinkPensToLinePen();
    const std::shared_ptr<clsGDIPen> markerPen = linked ? linePen : series.PointPen();
    const std::shared_ptr<clsGDIPen> errPen = linked ? linePen : series.ErrorBarsPen();
    const std::shared_ptr<clsGDIPen> mohrPen = linked ? linePen : series.SCMohrPen();
    const std::shared_ptr<clsGDIPen> fitPen = linked ? linePen : series.FitLinePen();
    clsGDIBrush* fill = series.PointFillBrush().get();
    const bool smooth = series.SmoothLine();

    // The fast path: runs of a straight solid line are culled at the plot's
    // edges.
    PolylineFastPath::Options fast;
    const bool fastRuns = m_FastPath && linePen && PolylineFastPath::RunAllowed(dc, *linePen, smooth);
    if (fastRuns) {
        fast.Clip = QRectF(data.Left(), data.Top(), data.Width(), data.Height());
        fast.Margin = PolylineFastPath::CullMargin(dc, linePen->PenWidth());
        fast.Cull = true;
    }
    QList<PointF> thinned;

    QList<PointF> vertices;
    std::vector<LineVertex> bars;
    vertices.reserve(series.PointCount());
    bars.reserve(static_cast<size_t>(series.PointCount()));
    qint32 runStart = 0;
    qint32 runLength = 0;
    auto drawRun = [&]() {
        if (!linePen)
            return;
        if (fastRuns) {
            PolylineFastPath::ThinRun(vertices, runStart, runLength, fast, thinned);
            linePen->DrawLinesInBands(dc, thinned, &fast.Clip);
        } else {
            linePen->DrawLines(dc, vertices, runStart, runLength, smooth);
        }
    };
    auto addVertex = [&](float x, float y, float xStd, float yStd) {
        vertices.append(PointF{x, y});
        bars.push_back(LineVertex{xStd, yStd});
    };

    // A copy of the list (shared, not copied point by point) keeps every point
    // alive for the walk without touching each one's count.
    const QList<std::shared_ptr<clsSeriesPoint>> points = series.PointCollection();
    for (const std::shared_ptr<clsSeriesPoint>& point : points) {
        if (!point || !point->Visible())
            continue;
        if (point->PointPlot_SubPoints()) {
            // The means first: working them out also fills the single values.
            float px = 0.0f, py = 0.0f;
            GraphXYToPage(point->XValue_Shifted(), point->YValue_Shifted(), primary, px, py);
            const qint32 values = point->DataPointCount();
            for (qint32 n = 0; n < values && n < point->ValCount(); ++n) {
                float x = 0.0f, y = 0.0f;
                GraphXYToPage(point->XVal_Shifted(n), point->YVal_Shifted(n), primary, x, y);
                addVertex(x, y, 0.0f, 0.0f);
                ++runLength;
            }
            if (values >= 2 && runLength >= 2 && linePen) {
                linePen->Alpha(kAlphaSubPoints);
                drawRun();
                linePen->Alpha(kAlphaOpaque);
                runStart = static_cast<qint32>(vertices.size());
                runLength = 0;
            }
            PointArea(*point, px - half, py - half, size, size);
        } else if (point->PointPlot_Visible()) {
            float px = 0.0f, py = 0.0f;
            GraphXYToPage(point->XValue_Shifted(), point->YValue_Shifted(), primary, px, py);
            PointArea(*point, px - half, py - half, size, size);
            const float xStd = point->PointPlot_ShowErrorBarX() ? point->XValueStd_Shifted() : 0.0f;
            const float yStd = point->PointPlot_ShowErrorBarY() ? point->YValueStd_Shifted() : 0.0f;
            addVertex(px, py, xStd, yStd);
            if (!point->LinkedToPrevious()) {
                if (runLength > 1)
                    drawRun();
                runStart = static_cast<qint32>(vertices.size()) - 1;
                runLength = 0;
            }
            ++runLength;
            if (point->PointPlot_ShowDataClusters() && markerPen) {
                markerPen->Alpha(kAlphaClusters);
                for (qint32 n = 0; n < point->ValCount(); ++n) {
                    float x = 0.0f, y = 0.0f;
                    GraphXYToPage(point->XVal_Shifted(n), point->YVal_Shifted(n), primary, x, y);
                    qint32 style = -2;
                    DrawSeriesLinePoint(dc, x, y, markerPen.get(), fill, errPen.get(), series, 0.0f, 0.0f, false,
                                        style);
                }
                markerPen->Alpha(kAlphaOpaque);
            }
        }
    }
    if (runLength > 1)
        drawRun();

    // Markers over all lines of the series. A marker whose shape, error bars
    // and caps all lie off the plot is left out on the fast path.
    const bool cullMarkers = m_FastPath && PolylineFastPath::UprightDevice(dc);
    const float cap = std::max(half, kSeriesMinimumCap);
    float markerMargin = 0.0f;
    if (cullMarkers) {
        const float penWidth = std::max(markerPen ? markerPen->PenWidth() : 0.0f, errPen ? errPen->PenWidth() : 0.0f);
        markerMargin = PolylineFastPath::CullMargin(dc, penWidth);
    }
    const QRectF clip(data.Left(), data.Top(), data.Width(), data.Height());
    // A point style without a shape draws only error bars: vertices without
    // them draw nothing.
    const qint32 pointStyle = series.PointStyle();
    const bool shapes = pointStyle >= 0 && pointStyle <= 4;
    if (markerPen)
        markerPen->Alpha(kAlphaOpaque);
    for (qsizetype v = 0; v < vertices.size(); ++v) {
        const float x = vertices[v].X;
        const float y = vertices[v].Y;
        const LineVertex& bar = bars[static_cast<size_t>(v)];
        if (!shapes && bar.XStd == 0.0f && bar.YStd == 0.0f)
            continue;
        if (cullMarkers) {
            const float xLen = bar.XStd != 0.0f ? std::fabs(GraphXToPageLen(bar.XStd)) : 0.0f;
            const float yLen = bar.YStd != 0.0f ? std::fabs(GraphYToPageLen(bar.YStd, primary)) : 0.0f;
            const float reachX = std::max({half, cap, xLen});
            const float reachY = std::max({half, cap, yLen});
            if (PolylineFastPath::OutsideClip(clip, markerMargin, x - reachX, y - reachY, x + reachX, y + reachY))
                continue;
        }
        qint32 style = pointStyle;
        DrawSeriesLinePoint(dc, x, y, markerPen.get(), fill, errPen.get(), series, bar.XStd, bar.YStd, false, style);
    }

    const qint32 type = series.AnalysisTypeID();
    if (type == kSeriesShearCell || type == kShearCellVariant) {
        if (mohrPen)
            series.SCDrawMohrData(dc, scaleFactor, *mohrPen, *this);
        if (fitPen)
            series.LineDrawMohrData(dc, scaleFactor, *fitPen, *this);
    } else if (type == kWallFriction) {
        if (fitPen)
            series.LineDrawMohrData(dc, scaleFactor, *fitPen, *this);
    } else if (series.TrendLineShow() && fitPen) {
        series.DrawTrendLine(dc, scaleFactor, *fitPen, *this, nullptr, fitPen->PenWidth() * kTrendLineWidthFactor);
    }

    ClipSeriesTo(dc, *AreaPage());
    DrawPointLabels(dc, scaleFactor, series);
    return true;
}

ctrlGCanvas* clsGraphSetup::PointLabelCanvas() const
{
    if (m_Graph == nullptr)
        return nullptr;
    if (IGraphDataGroupObject* owner = m_Graph->OwnerDataGroupObject()) {
        IGraphDataGroup* group = owner->OwnerGraphDataGroup();
        return group ? group->CtrlCanvas() : nullptr;
    }
    return m_Graph->GCanvas();
}

void clsGraphSetup::DrawPointLabels(const DrawingContext& dc, float scaleFactor, clsSeries& series)
{
    ctrlGCanvas* canvas = nullptr;
    bool canvasAsked = false;
    std::unique_ptr<ctrlGCanvas> detached;
    const QList<std::shared_ptr<clsSeriesPoint>> points = series.PointCollection();
    for (const std::shared_ptr<clsSeriesPoint>& point : points) {
        if (!point || !point->PointLabel_Visible())
            continue;
        point->PointLabel_Position();
        const std::shared_ptr<clsGraphLabel> label = point->PointLabel();
        if (!label)
            continue;
        if (!canvasAsked) {
            canvas = PointLabelCanvas();
            canvasAsked = true;
        }
        if (canvas) {
            label->Draw(dc, scaleFactor, *canvas);
            continue;
        }
        // Without a page to fit to, the label is drawn where it stands and
        // is fitted by the first pass that has a canvas.
        if (!detached)
            detached = std::make_unique<ctrlGCanvas>();
        const bool fit = label->AutoFitToPage();
        label->AutoFitToPage(false);
        label->Draw(dc, scaleFactor, *detached);
        label->AutoFitToPage(fit);
    }
}

// ---- bar series

void clsGraphSetup::CalculateBarPosition(clsSeriesPoint& point, float& x1, float& x2)
{
    const clsAreaSg& area = *DataArea();
    clsSeriesGroupList& groups = *m_SeriesGroupList;
    const float gw = area.Width() / static_cast<float>(groups.GroupCount());
    const qint32 p = point.BarGroupIDPos();
    const float gl = area.Left() + gw * static_cast<float>(p);
    const float bw = m_Graph->BarGroupPercent() / 100.0f * gw;
    float bl = gl + (gw - bw) / 2.0f;
    const qint32 n = std::max(groups.MaxBarGroupWidth(), 1);
    const float sw = bw / static_cast<float>(n);
    const qint32 inGroup = groups.SeriesPointCount(p);
    if (inGroup != n)
        bl = bl + sw / 2.0f * static_cast<float>(n - inGroup);
    const qint32 k = groups.BarGroupPlotCount(p);
    x1 = bl + sw * static_cast<float>(k);
    x2 = x1 + sw;
    const float inset = (1.0f - m_Graph->BarSeriesPercent() / 100.0f) * sw / 2.0f;
    x1 = x1 + inset;
    x2 = x2 - inset;
    groups.BarGroupPlotCount(p, k + 1);
}

bool clsGraphSetup::DrawSeries_Bar(const DrawingContext& dc, float /*scaleFactor*/, clsSeries& series,
                                   qint32 /*seriesCount*/)
{
    if (m_Graph == nullptr || !m_SeriesGroupList || m_SeriesGroupList->GroupCount() == 0 || series.PointCount() == 0)
        return false;
    const clsAreaSg& data = *DataArea();
    ClipSeriesTo(dc, data);
    const bool primary = series.PrimaryAxis();
    const qint32 groupCount = m_SeriesGroupList->GroupCount();
    clsGDIBrush brush;
    for (qint32 i = 0; i < series.PointCount(); ++i) {
        const std::shared_ptr<clsSeriesPoint> point = series.Point(i);
        // A point outside the group list has no slot to stand in.
        if (!point || !point->Visible() || point->BarGroupIDPos() < 0 || point->BarGroupIDPos() >= groupCount)
            continue;
        float x1 = 0.0f, x2 = 0.0f;
        CalculateBarPosition(*point, x1, x2);
        const float yBase = GraphYToPage(0.0f, primary);
        const float yVal = GraphYToPage(point->YValue_Shifted(), primary);
        const auto [yTop, yBottom] = std::minmax(yVal, yBase);
        if (x2 < x1)
            std::swap(x1, x2);
        const std::shared_ptr<clsAreaSg> area = PointArea(*point, x1, yTop, x2 - x1, yBottom - yTop);

        const std::shared_ptr<clsGDIBrush> group = point->GroupBrush();
        const std::shared_ptr<clsGDIBrush> fill = series.PointFillBrush();
        const qint32 coloursFrom = m_Graph->BarGraphColoursFrom();
        if (coloursFrom == 0 && group && fill) {
            brush.ColourIndex(0, group->ColourIndex(0));
            brush.ColourIndex(1, fill->ColourIndex(1));
            brush.BrushMode(fill->BrushMode());
            brush.BrushIndex(fill->BrushIndex());
        } else if (coloursFrom == 1 && group && fill) {
            brush.ColourIndex(0, fill->ColourIndex(0));
            brush.ColourIndex(1, group->ColourIndex(1));
            brush.BrushMode(group->BrushMode());
            brush.BrushIndex(group->BrushIndex());
        }
        brush.DrawRectangle(dc, *area);
        if (series.LinePen())
            series.LinePen()->DrawRectangle(dc, *area);

        const std::shared_ptr<clsGDIPen> errPen = series.ErrorBarsPen();
        const float xm = x1 + (x2 - x1) / 2.0f;
        const float yStd = point->YValueStd_Shifted();
        if (series.ErrorBarsYVisible() && yStd != 0.0f) {
            const float l = GraphYToPageLen(yStd, primary);
            const float c = (x2 - x1) / 3.0f;
            SeriesLine(dc, errPen, xm, yVal + l, xm, yVal - l);
            SeriesLine(dc, errPen, xm - c, yVal + l, xm + c, yVal + l);
            SeriesLine(dc, errPen, xm - c, yVal - l, xm + c, yVal - l);
        }
        // The X bar lies across the value end like a line series' X bar, with
        // the marker caps.
        const float xStd = point->XValueStd_Shifted();
        if (series.ErrorBarsXVisible() && xStd != 0.0f) {
            const float l = GraphXToPageLen(xStd);
            const float c = std::max(series.PointSizeHalf(), kSeriesMinimumCap);
            SeriesLine(dc, errPen, xm + l, yVal, xm - l, yVal);
            SeriesLine(dc, errPen, xm + l, yVal - c, xm + l, yVal + c);
            SeriesLine(dc, errPen, xm - l, yVal - c, xm - l, yVal + c);
        }
    }
    ClipSeriesTo(dc, *AreaPage());

    const float x0 = GraphXToPage(0.0f);
    SeriesLine(dc, m_Graph->YZeroAxisPen(), x0, data.Top(), x0, data.Top() + data.Height());
    const clsAreaSg& xTick = m_X1Tick.Area;
    const float y0 = GraphYPrimaryToPage(0.0f);
    SeriesLine(dc, m_Graph->XZeroAxisPen(), xTick.Left(), y0, xTick.Left() + xTick.Width(), y0);
    if (m_Y2Tick.Show) {
        const float y20 = GraphYSecondaryToPage(0.0f);
        SeriesLine(dc, m_Graph->XZeroAxisPen(), xTick.Left(), y20, xTick.Left() + xTick.Width(), y20);
    }
    SeriesLine(dc, m_Graph->XAxisPen(), xTick.Left(), xTick.Top(), xTick.Left() + xTick.Width(), xTick.Top());
    const clsAreaSg& y1Tick = m_Y1Tick.Area;
    const float xY1 = y1Tick.Left() + y1Tick.Width();
    SeriesLine(dc, m_Graph->Y1AxisPen(), xY1, y1Tick.Top(), xY1, y1Tick.Top() + y1Tick.Height());
    if (m_Y2Tick.Show) {
        const clsAreaSg& y2Tick = m_Y2Tick.Area;
        SeriesLine(dc, m_Graph->Y2AxisPen(), y2Tick.Left(), y2Tick.Top(), y2Tick.Left(), y2Tick.Top() + y2Tick.Height());
    }
    return true;
}

} // namespace sorvala
