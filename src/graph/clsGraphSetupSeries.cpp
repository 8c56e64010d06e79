// Drawing the series of a graph and its page objects.
#include "graph/clsGraphSetup.h"

#include "drawing/DrawingContext.h"
#include "drawing/IPageObject.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsMarkerStamps.h"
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
#include "series/clsSeriesPlotRecord.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace sorvala {

namespace {
constexpr float kSeriesMinimumCap = 1.2f;

void ClipSeriesTo(const DrawingContext& dc, const clsAreaSg& area)
{
    dc.Painter().setClipRect(QRectF(area.Left(), area.Top(), area.Width(), area.Height()), Qt::ReplaceClip);
}

// Writes the point's page rectangle into the object it holds (made when it has
// none), so a pass allocates and counts nothing per point.
clsAreaSg& PointArea(clsSeriesPoint& point, float left, float top, float width, float height)
{
    clsAreaSg* area = point.AreaPageObject();
    if (!area) {
        point.AreaPage(std::make_shared<clsAreaSg>());
        area = point.AreaPageObject();
    }
    area->SetValues(left, top, width, height);
    return *area;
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

bool clsGraphSetup::KeptRun::SameAs(const KeptRun& other) const
{
    return Series == other.Series && PointList == other.PointList && Stamp == other.Stamp
        && PointCount == other.PointCount
        && std::memcmp(Conversion.data(), other.Conversion.data(), sizeof(float) * Conversion.size()) == 0
        && Switches == other.Switches && Start == other.Start && Length == other.Length && M11 == other.M11
        && Dx == other.Dx;
}

clsGraphSetup::KeptRun clsGraphSetup::keptRunKey(const clsSeries& series, qint32 start, qint32 length,
                                                 const QTransform& toDevice) const
{
    // Vertices follow from the points (any change to a point or a point list
    // moves the stamp), the conversions, the series' axis, averaging and
    // pre-shear switch; the columns from the device transform.
    KeptRun key;
    key.Series = &series;
    key.PointList = &series.PointList();
    key.Stamp = clsSeriesPoint::HitStateStamp();
    key.PointCount = series.PointList().count();
    key.Conversion = ConversionState();
    key.Switches = (series.PrimaryAxis() ? 1 : 0) | (series.SCShowPreShear() ? 2 : 0)
                 | (series.AveragingMethod() << 2);
    key.Start = start;
    key.Length = length;
    key.M11 = toDevice.m11();
    key.Dx = toDevice.dx();
    return key;
}

const QList<PointF>* clsGraphSetup::reducedRun(const clsSeries& series, const QList<PointF>& vertices, qint32 start,
                                               qint32 length, const QTransform& toDevice, bool keep)
{
    KeptRun key = keptRunKey(series, start, length, toDevice);
    if (keep) {
        for (KeptRun& kept : m_KeptRuns) {
            if (kept.SameAs(key)) {
                kept.Used = true;
                return kept.Points.isEmpty() ? nullptr : &kept.Points;
            }
        }
    }
    ++m_RunsReduced;
    if (!keep) {
        if (!PolylineFastPath::ReduceByColumns(vertices, start, length, toDevice.m11(), toDevice.dx(),
                                               m_ReducedScratch))
            return nullptr;
        return &m_ReducedScratch;
    }
    // A run that turns back is kept empty: it is drawn whole.
    if (!PolylineFastPath::ReduceByColumns(vertices, start, length, toDevice.m11(), toDevice.dx(), key.Points))
        key.Points.clear();
    key.Used = true;
    m_KeptRuns.push_back(std::move(key));
    const KeptRun& kept = m_KeptRuns.back();
    return kept.Points.isEmpty() ? nullptr : &kept.Points;
}

void clsGraphSetup::beginKeptRuns(const clsSeries& series)
{
    // Runs made before any point changed can never be used again.
    const quint64 stamp = clsSeriesPoint::HitStateStamp();
    std::erase_if(m_KeptRuns, [stamp](const KeptRun& kept) { return kept.Stamp != stamp; });
    for (KeptRun& kept : m_KeptRuns)
        if (kept.Series == &series)
            kept.Used = false;
}

void clsGraphSetup::endKeptRuns(const clsSeries& series)
{
    std::erase_if(m_KeptRuns, [&series](const KeptRun& kept) { return kept.Series == &series && !kept.Used; });
}

bool clsGraphSetup::KeptWalk::SameAs(const KeptWalk& other) const
{
    return Key.SameAs(other.Key) && PointSize == other.PointSize;
}

clsGraphSetup::KeptWalk clsGraphSetup::keptWalkKey(const clsSeries& series, const QTransform& toDevice) const
{
    KeptWalk walk;
    // Page positions do not depend on the device; the key's columns stay 0.
    walk.Key = keptRunKey(series, 0, 0, QTransform());
    Q_UNUSED(toDevice)
    // What the walk reads of the series and graph besides the points: error
    // bars shown, pre-shear bars and the data clusters' switches.
    qint32 more = (series.ErrorBarsXVisible() ? 1 : 0) | (series.ErrorBarsYVisible() ? 2 : 0)
                | (series.SC_ShowPreShear_ErrorBarX() ? 4 : 0) | (series.SC_ShowPreShear_ErrorBarY() ? 8 : 0);
    if (const clsGraph* owner = series.OwnerGraph())
        more |= (owner->SeriesShowDataClusters() ? 16 : 0) | (owner->SC_PS_ShowDataClusters() ? 32 : 0);
    walk.Key.Switches |= more << 16;
    walk.PointSize = series.PointSize();
    return walk;
}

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
    // Dense runs: more vertices than the plot has device columns.
    const QTransform toDevice = dc.Painter().combinedTransform();
    const double columns = static_cast<double>(data.Width()) * toDevice.m11();
    // Only on a picture of pixels: a printer or a file keeps every vertex.
    // An aliased pen of at most one device pixel is not reduced: the
    // thin-line stroker joins sub-pixel segments by where the previous one
    // left off, so its pixels follow every vertex.
    const bool thinAliased = !dc.Painter().testRenderHint(QPainter::Antialiasing)
                          && linePen && !(std::fabs(linePen->PenWidth()) * dc.DevicePixelsPerUnit() > 1.0);
    const bool reduceRuns = fastRuns && m_ReduceDenseRuns && columns > 0.0 && !thinAliased
                         && PolylineFastPath::RasterDevice(dc.Painter());
    beginKeptRuns(series);

    // The walk over the points, or what it gave when nothing it was made from
    // has changed since.
    const KeptWalk walkKey = keptWalkKey(series, toDevice);
    const KeptWalk* kept = nullptr;
    if (m_FastPath) {
        const quint64 stamp = clsSeriesPoint::HitStateStamp();
        std::erase_if(m_KeptWalks, [&](const std::unique_ptr<KeptWalk>& k) {
            return k->Key.Stamp != stamp || (k->Key.Series == &series && !k->SameAs(walkKey));
        });
        for (const auto& k : m_KeptWalks)
            if (k->SameAs(walkKey))
                kept = k.get();
    }
    auto walk = std::make_unique<KeptWalk>();
    QList<PointF>& vertices = walk->Vertices;
    std::vector<float>& xStds = walk->XStd;
    std::vector<float>& yStds = walk->YStd;
    qint32 runStart = 0;
    qint32 runLength = 0;
    // A run of the series' own values (not one point's single values) is kept
    // reduced while nothing it was made from changes.
    bool plainRun = true;
    const auto drawRunOf = [&](const QList<PointF>& all, qint32 start, qint32 length) {
        if (!linePen)
            return;
        if (fastRuns) {
            const QList<PointF>* run = &all;
            qint32 from = start;
            qint32 count = length;
            if (reduceRuns && static_cast<double>(length) > columns) {
                if (const QList<PointF>* reduced = reducedRun(series, all, start, length, toDevice, plainRun)) {
                    run = reduced;
                    from = 0;
                    count = static_cast<qint32>(reduced->size());
                }
            }
            PolylineFastPath::ThinRun(*run, from, count, fast, thinned);
            linePen->DrawLinesInBands(dc, thinned, &fast.Clip);
        } else {
            linePen->DrawLines(dc, all, start, length, smooth);
        }
    };
    // The runs' round ends are filled with the line's brush and no pen: the
    // painter holds both while the runs are drawn, so that no run sets them
    // and puts them back (a line broken into many pieces has two ends each).
    std::optional<PainterPenBrushKeeper> endFill;
    const auto holdEndFill = [&]() {
        if (!fastRuns || endFill)
            return;
        endFill.emplace(dc.Painter());
        dc.Painter().setPen(Qt::NoPen);
        dc.Painter().setBrush(linePen->LineEndBrush(dc));
    };
    const QList<PointF>* shown = &vertices;
    bool plainWalk = false;
    if (kept) {
        holdEndFill();
        shown = &kept->Vertices;
        for (const auto& [start, length] : kept->Runs)
            drawRunOf(kept->Vertices, start, length);
    } else {
        ++m_SeriesWalks;
        plainWalk = true;
        auto drawRun = [&]() {
            if (plainRun)
                walk->Runs.emplace_back(runStart, runLength);
            drawRunOf(vertices, runStart, runLength);
        };
        // Error half-lengths are kept only from the first vertex that has one
        // (the vertices before it are given 0): most series have none.
        bool anyStd = false;
        auto addVertex = [&](float x, float y, float xStd, float yStd) {
            vertices.append(PointF{x, y});
            if (!anyStd && (xStd != 0.0f || yStd != 0.0f)) {
                anyStd = true;
                xStds.reserve(static_cast<size_t>(series.PointCount()));
                yStds.reserve(static_cast<size_t>(series.PointCount()));
                xStds.assign(static_cast<size_t>(vertices.size()) - 1, 0.0f);
                yStds.assign(static_cast<size_t>(vertices.size()) - 1, 0.0f);
            }
            if (anyStd) {
                xStds.push_back(xStd);
                yStds.push_back(yStd);
            }
        };
        // On the fast path the walk reads the series' record of its points,
        // not the point objects; the points' page rectangles are written when
        // first asked for.
        const clsSeriesPlotRecord* record = m_FastPath ? series.PlotRecord(true) : nullptr;
        if (!record) {
            // Rectangles an earlier pass left unwritten must not later cover
            // the ones this walk writes.
            series.PlacePointAreas();
            vertices.reserve(series.PointCount());
        } else {
            const PageMap map = PageMapping(primary);
            const std::vector<float>& xs = record->X();
            const std::vector<float>& ys = record->Y();
            const std::vector<quint8>& flags = record->Flags();
            const qsizetype count = record->Count();
            const bool showPreShear = series.SCShowPreShear();
            const bool barsX[2] = {series.ErrorBarsXVisible(), series.SC_ShowPreShear_ErrorBarX()};
            const bool barsY[2] = {series.ErrorBarsYVisible(), series.SC_ShowPreShear_ErrorBarY()};
            const bool stds = !record->XStd().empty() || !record->YStd().empty();
            const auto shownAt = [&](qsizetype i) {
                const quint8 f = flags[static_cast<size_t>(i)];
                return (f & clsSeriesPlotRecord::Shown) != 0
                    && ((f & clsSeriesPlotRecord::PreShear) == 0 || showPreShear);
            };
            const auto linkedAt = [&](qsizetype i) {
                return (flags[static_cast<size_t>(i)] & clsSeriesPlotRecord::Linked) != 0;
            };
            // A shown point without a place breaks the line there: the points
            // on either side of it are not joined (a pre-shear point its
            // series hides breaks nothing, as it is not shown).
            const auto gapAt = [&](qsizetype i) {
                const quint8 f = flags[static_cast<size_t>(i)];
                return (f & clsSeriesPlotRecord::Gap) != 0
                    && ((f & clsSeriesPlotRecord::PreShear) == 0 || showPreShear);
            };
            if (record->LabelledCount() > 0) {
                for (qsizetype i = 0; i < count; ++i)
                    if ((flags[static_cast<size_t>(i)] & clsSeriesPlotRecord::Labelled) != 0)
                        walk->Labelled.push_back(static_cast<qint32>(i));
            }
            // With X growing along the points and no X error bars, the points
            // beyond the plot's left and right edges (and the reach of the
            // pens and markers) are left out, in whole device columns as the
            // reduction gathers them; of the runs that cross an edge only the
            // far ends stay, which the culling keeps as well.
            qsizetype from = 0;
            qsizetype to = count;
            qsizetype runHead = -1;
            bool culled = false;
            if (fastRuns && PolylineFastPath::RasterDevice(dc.Painter()) && record->XAscending() && map.XIncreasing()
                && toDevice.m11() > 0.0 && (record->XStd().empty() || (!barsX[0] && !barsX[1]))) {
                const float penWidth = std::max(markerPen ? std::fabs(markerPen->PenWidth()) : 0.0f,
                                                errPen ? std::fabs(errPen->PenWidth()) : 0.0f);
                const float markerReach = std::max(half, kSeriesMinimumCap) + PolylineFastPath::CullMargin(dc, penWidth);
                const float reach = std::max(fast.Margin, markerReach) + static_cast<float>(2.0 / toDevice.m11());
                const float low = data.Left() - reach;
                const float high = data.Left() + data.Width() + reach;
                const auto firstIn = std::partition_point(xs.begin(), xs.end(),
                                                          [&](float x) { return map.XUnchecked(x) < low; });
                const auto firstBeyond = std::partition_point(firstIn, xs.end(),
                                                              [&](float x) { return map.XUnchecked(x) <= high; });
                from = std::max<qsizetype>(firstIn - xs.begin() - 1, 0);
                to = std::min<qsizetype>(firstBeyond - xs.begin() + 1, count);
                const auto columnAt = [&](qsizetype i) {
                    return std::floor(toDevice.m11() * static_cast<double>(map.X(xs[static_cast<size_t>(i)]))
                                      + toDevice.dx());
                };
                while (from > 0 && columnAt(from - 1) == columnAt(from))
                    --from;
                while (to < count && columnAt(to) == columnAt(to - 1))
                    ++to;
                // The start of the run the first point kept belongs to.
                qsizetype firstShown = from;
                while (firstShown < to && !shownAt(firstShown))
                    ++firstShown;
                if (firstShown < to && linkedAt(firstShown)) {
                    for (qsizetype i = firstShown - 1; i >= 0; --i) {
                        if (!shownAt(i)) {
                            if (gapAt(i))
                                break;
                            continue;
                        }
                        runHead = i;
                        if (!linkedAt(i))
                            break;
                    }
                }
                culled = true;
            }
            holdEndFill();
            const qsizetype room = to - from + 2;
            // The positions go into room the record holds in memory already.
            vertices = series.TakePlotPositions();
            if (!vertices.isDetached() || vertices.capacity() < room)
                vertices = QList<PointF>();
            vertices.resize(room);
            PointF* out = vertices.data();
            qsizetype made = 0;
            const auto put = [&](qsizetype i) {
                const auto at = static_cast<size_t>(i);
                const bool preShear = (flags[at] & clsSeriesPlotRecord::PreShear) != 0;
                out[made] = PointF{map.X(xs[at]), map.Y(ys[at])};
                if (stds) {
                    const float xStd = barsX[preShear ? 1 : 0] ? record->XStdAt(i) : 0.0f;
                    const float yStd = barsY[preShear ? 1 : 0] ? record->YStdAt(i) : 0.0f;
                    if (!anyStd && (xStd != 0.0f || yStd != 0.0f)) {
                        anyStd = true;
                        xStds.reserve(static_cast<size_t>(room));
                        yStds.reserve(static_cast<size_t>(room));
                        xStds.assign(static_cast<size_t>(made), 0.0f);
                        yStds.assign(static_cast<size_t>(made), 0.0f);
                    }
                    if (anyStd) {
                        xStds.push_back(xStd);
                        yStds.push_back(yStd);
                    }
                }
                ++made;
            };
            if (runHead >= 0) {
                put(runHead);
                runStart = 0;
                runLength = 1;
            }
            bool gap = false;
            for (qsizetype i = from; i < to; ++i) {
                if (!shownAt(i)) {
                    gap = gap || gapAt(i);
                    continue;
                }
                put(i);
                if (!linkedAt(i) || gap) {
                    if (runLength > 1)
                        drawRun();
                    runStart = static_cast<qint32>(made) - 1;
                    runLength = 0;
                }
                gap = false;
                ++runLength;
            }
            // The end of the run the last point kept belongs to.
            if (culled && !gap) {
                qsizetype runTail = -1;
                for (qsizetype i = to; i < count; ++i) {
                    if (!shownAt(i)) {
                        if (gapAt(i))
                            break;
                        continue;
                    }
                    if (!linkedAt(i))
                        break;
                    runTail = i;
                }
                if (runTail >= 0) {
                    put(runTail);
                    ++runLength;
                }
            }
            vertices.resize(made);
            if (runLength > 1)
                drawRun();
            runLength = 0;
            series.DeferPointAreas(series.PointCollection(),
                                   [map](float x, float y) { return PointF{map.X(x), map.Y(y)}; }, showPreShear,
                                   half, size);
        }

        // A copy of the list (shared, not copied point by point) keeps every
        // point alive for the walk without touching each one's count.
        const QList<std::shared_ptr<clsSeriesPoint>> points
            = record ? QList<std::shared_ptr<clsSeriesPoint>>() : series.PointCollection();
        // A shown point without a place (or a single value nobody worked
        // out) ends the open run: the line breaks there.
        bool gap = false;
        const auto closeRun = [&]() {
            if (runLength > 1)
                drawRun();
            runStart = static_cast<qint32>(vertices.size());
            runLength = 0;
        };
        for (qsizetype index = 0; index < points.size(); ++index) {
            const std::shared_ptr<clsSeriesPoint>& point = points[index];
            if (!point)
                continue;
            const bool placed = point->PointPlot_Available();
            if (placed && point->PointLabel_Visible())
                walk->Labelled.push_back(static_cast<qint32>(index));
            if (!placed) {
                // Nothing of it is drawn, and nothing finds it where it is not.
                PointArea(*point, 0.0f, 0.0f, 0.0f, 0.0f);
                gap = gap || (point->Visible() && point->PointPlot_Visible());
                continue;
            }
            // The hit tests read the same rule: what is not drawn here is
            // found by nothing.
            if (!point->PointPlot_Shown())
                continue;
            if (point->PointPlot_SubPoints()) {
                plainWalk = false;
                if (gap)
                    closeRun();
                gap = false;
                // The means first: working them out also fills the single values.
                float px = 0.0f, py = 0.0f;
                GraphXYToPage(point->XValue_Shifted(), point->YValue_Shifted(), primary, px, py);
                const qint32 values = point->DataPointCount();
                // The faint line of one point's values, as a run of them ends.
                const auto drawValuesRun = [&]() {
                    if (values >= 2 && runLength >= 2 && linePen) {
                        linePen->Alpha(kAlphaSubPoints);
                        plainRun = false;
                        drawRun();
                        plainRun = true;
                        linePen->Alpha(kAlphaOpaque);
                    }
                };
                for (qint32 n = 0; n < values && n < point->ValCount(); ++n) {
                    if (!point->ValAvailable(n)) {
                        drawValuesRun();
                        runStart = static_cast<qint32>(vertices.size());
                        runLength = 0;
                        continue;
                    }
                    float x = 0.0f, y = 0.0f;
                    GraphXYToPage(point->XVal_Shifted(n), point->YVal_Shifted(n), primary, x, y);
                    addVertex(x, y, 0.0f, 0.0f);
                    ++runLength;
                }
                if (values >= 2 && runLength >= 2 && linePen) {
                    drawValuesRun();
                    runStart = static_cast<qint32>(vertices.size());
                    runLength = 0;
                }
                PointArea(*point, px - half, py - half, size, size);
            } else {
                float px = 0.0f, py = 0.0f;
                GraphXYToPage(point->XValue_Shifted(), point->YValue_Shifted(), primary, px, py);
                PointArea(*point, px - half, py - half, size, size);
                const float xStd = point->PointPlot_ShowErrorBarX() ? point->XValueStd_Shifted() : 0.0f;
                const float yStd = point->PointPlot_ShowErrorBarY() ? point->YValueStd_Shifted() : 0.0f;
                addVertex(px, py, xStd, yStd);
                if (!point->LinkedToPrevious() || gap) {
                    if (runLength > 1)
                        drawRun();
                    runStart = static_cast<qint32>(vertices.size()) - 1;
                    runLength = 0;
                }
                gap = false;
                ++runLength;
                if (point->PointPlot_ShowDataClusters() && markerPen) {
                    plainWalk = false;
                    markerPen->Alpha(kAlphaClusters);
                    for (qint32 n = 0; n < point->ValCount(); ++n) {
                        if (!point->ValAvailable(n))
                            continue;
                        float x = 0.0f, y = 0.0f;
                        GraphXYToPage(point->XVal_Shifted(n), point->YVal_Shifted(n), primary, x, y);
                        qint32 style = -2;
                        DrawSeriesLinePoint(dc, x, y, markerPen.get(), fill, errPen.get(), series, 0.0f, 0.0f,
                                            false, style);
                    }
                    markerPen->Alpha(kAlphaOpaque);
                }
            }
        }
        if (runLength > 1)
            drawRun();
    }
    endFill.reset();
    endKeptRuns(series);
    // What the walk was made from as it ended (working out a point's values
    // may have moved the stamp).
    const KeptWalk walkDone = kept ? KeptWalk() : keptWalkKey(series, toDevice);
    const KeptWalk& made = kept ? *kept : *walk;
    const auto xStdAt = [&made](qsizetype v) { return made.XStd.empty() ? 0.0f : made.XStd[static_cast<size_t>(v)]; };
    const auto yStdAt = [&made](qsizetype v) { return made.YStd.empty() ? 0.0f : made.YStd[static_cast<size_t>(v)]; };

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
    // Markers of one look are stamped on a raster picture; a hatched fill
    // (aligned to the device, not the marker) and arrowheads are drawn.
    clsMarkerStamps stamps;
    bool stamped = false;
    if (m_FastPath && m_StampMarkers && shapes && !shown->isEmpty()
        && !(fill && fill->BrushMode() == 2)
        && !(markerPen && (markerPen->StartArrow() != 0 || markerPen->EndArrow() != 0))) {
        const float penWidth = markerPen ? std::fabs(markerPen->PenWidth()) : 0.0f;
        const float reach = half + 2.0f * penWidth;
        stamped = stamps.Begin(dc, reach, [&](const DrawingContext& stampDc, float x, float y) {
            qint32 style = pointStyle;
            DrawSeriesLinePoint(stampDc, x, y, markerPen.get(), fill, nullptr, series, 0.0f, 0.0f, false, style);
        });
    }
    const QList<PointF>& markers = *shown;
    for (qsizetype v = 0; v < markers.size(); ++v) {
        const float x = markers[v].X;
        const float y = markers[v].Y;
        const LineVertex bar{xStdAt(v), yStdAt(v)};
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
        if (stamped) {
            // Error bars stay strokes, drawn under their marker as before.
            if (bar.XStd != 0.0f || bar.YStd != 0.0f) {
                stamps.End();
                qint32 noShape = -1;
                DrawSeriesLinePoint(dc, x, y, nullptr, nullptr, errPen.get(), series, bar.XStd, bar.YStd, false,
                                    noShape);
                stamped = stamps.Resume();
            }
            stamps.Stamp(x, y);
            ++m_MarkersStamped;
            continue;
        }
        qint32 style = pointStyle;
        DrawSeriesLinePoint(dc, x, y, markerPen.get(), fill, errPen.get(), series, bar.XStd, bar.YStd, false, style);
    }
    stamps.End();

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
    DrawPointLabels(dc, scaleFactor, series, made.Labelled);
    if (!kept && plainWalk && m_FastPath) {
        walk->Key = walkDone.Key;
        walk->PointSize = walkDone.PointSize;
        m_KeptWalks.push_back(std::move(walk));
    }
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

void clsGraphSetup::DrawPointLabels(const DrawingContext& dc, float scaleFactor, clsSeries& series,
                                    const std::vector<qint32>& labelled)
{
    ctrlGCanvas* canvas = nullptr;
    bool canvasAsked = false;
    std::unique_ptr<ctrlGCanvas> detached;
    const QList<std::shared_ptr<clsSeriesPoint>> points = series.PointCollection();
    for (const qint32 index : labelled) {
        if (index < 0 || index >= points.size())
            continue;
        const std::shared_ptr<clsSeriesPoint>& point = points[index];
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
    series.PlacePointAreas();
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
        // A value that is not available keeps its slot, so its neighbours
        // stand where they would, but draws no bar: a bar at 0 would read as
        // the value 0. Its area is empty, so nothing finds it there.
        if (!point->PointPlot_Available()) {
            PointArea(*point, std::min(x1, x2), yBase, 0.0f, 0.0f);
            continue;
        }
        const float yVal = GraphYToPage(point->YValue_Shifted(), primary);
        const auto [yTop, yBottom] = std::minmax(yVal, yBase);
        if (x2 < x1)
            std::swap(x1, x2);
        const clsAreaSg area = PointArea(*point, x1, yTop, x2 - x1, yBottom - yTop);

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
        brush.DrawRectangle(dc, area);
        if (series.LinePen())
            series.LinePen()->DrawRectangle(dc, area);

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
