#include "series/clsSeriesHitRecord.h"

#include "drawing/IPageObject.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"
#include "series/modSeriesHitDistance.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace sorvala {

namespace {

template <std::size_t N>
bool SameBits(const std::array<float, N>& a, const std::array<float, N>& b)
{
    // Bit for bit: a NaN that stays a NaN is no change, and 0 and -0 are
    // told apart, as the conversions may.
    return std::memcmp(a.data(), b.data(), sizeof(float) * N) == 0;
}

} // namespace

bool clsSeriesHitRecord::Key::SameAs(const Key& other) const
{
    return Canvas == other.Canvas && CanvasGraph == other.CanvasGraph && CanvasSetup == other.CanvasSetup
           && OwnerGraph == other.OwnerGraph && OwnerSetup == other.OwnerSetup && PointList == other.PointList
           && Stamp == other.Stamp && PointCount == other.PointCount && AveragingMethod == other.AveragingMethod
           && Switches == other.Switches && SameBits(PageScreen, other.PageScreen)
           && SameBits(CanvasConversion, other.CanvasConversion) && SameBits(OwnerConversion, other.OwnerConversion);
}

clsSeriesHitRecord::Key clsSeriesHitRecord::MakeKey(clsSeries& series, const ctrlGCanvas& canvas)
{
    Key key;
    key.Canvas = &canvas;
    key.PageScreen = canvas.PageScreenState();
    if (const std::shared_ptr<clsGraph> shown = canvas.Graph()) {
        key.CanvasGraph = shown.get();
        if (const std::shared_ptr<clsGraphSetup> setup = shown->GraphSetup()) {
            key.CanvasSetup = setup.get();
            key.CanvasConversion = setup->ConversionState();
        }
    }
    if (const clsGraph* owner = series.OwnerGraph()) {
        key.OwnerGraph = owner;
        if (const std::shared_ptr<clsGraphSetup> setup = owner->GraphSetup()) {
            key.OwnerSetup = setup.get();
            key.OwnerConversion = setup->ConversionState();
        }
        key.Switches = (owner->SeriesShowDataClusters() ? 1 : 0) | (owner->SC_PS_ShowDataClusters() ? 2 : 0)
                       | (owner->GraphDrawType() << 4);
    }
    key.Switches |= (series.PrimaryAxis() ? 4 : 0) | (series.SCShowPreShear() ? 8 : 0);
    key.AveragingMethod = series.AveragingMethod();
    key.PointList = &series.PointList();
    key.PointCount = series.PointList().count();
    key.Stamp = clsSeriesPoint::HitStateStamp();
    return key;
}

void clsSeriesHitRecord::Update(clsSeries& series, const ctrlGCanvas& canvas)
{
    const Key key = MakeKey(series, canvas);
    if (m_Made && key.SameAs(m_Key))
        return;
    Build(series, canvas, key);
}

void clsSeriesHitRecord::ClearPlaces()
{
    m_X.clear();
    m_Y.clear();
    m_Flags.clear();
    m_SubStart.clear();
    m_SubX.clear();
    m_SubY.clear();
    m_SegmentX.clear();
    m_SegmentY.clear();
}

void clsSeriesHitRecord::Build(clsSeries& series, const ctrlGCanvas& canvas, const Key& key)
{
    ++m_BuildCount;
    m_Made = true;
    m_Key = key;
    const auto& points = series.PointList().PointCollection();
    const auto n = static_cast<std::size_t>(points.size());
    clsGraph* owner = series.OwnerGraph();
    m_Labelled.clear();
    ClearPlaces();
    m_UseablePlaces = owner != nullptr;
    if (m_UseablePlaces) {
        m_X.resize(n);
        m_Y.resize(n);
        m_Flags.resize(n);
        m_SubStart.resize(n + 1);
    }
    // One pass over the points: each is reached once.
    bool previousPlaced = false;
    for (std::size_t i = 0; i < n; ++i) {
        clsSeriesPoint& point = *points[static_cast<qsizetype>(i)];
        // A label stands beside its point: without a place it has none.
        if (point.PointLabel_Visible() && point.PointLabel() && point.PointPlot_Available())
            m_Labelled.push_back(static_cast<qint32>(i));
        if (!m_UseablePlaces)
            continue;
        // A point not yet calculated is calculated by the segment test over
        // the points; one of another series converts on that series' axis.
        if (point.OwnerSeries() != &series || point.Dirty()) {
            m_UseablePlaces = false;
            continue;
        }
        // The marker's place: where the point's own conversion puts it. A
        // point whose values were not worked out has none, and no segment
        // joins it (the drawn line breaks there). Found only where the
        // drawing shows it (PointPlot_Shown: plotted, with a place).
        std::uint8_t flags = 0;
        if (point.PointPlot_Available()) {
            if (point.PointPlot_Visible())
                flags |= Visible;
            if (point.LinkedToPrevious() && previousPlaced)
                flags |= Linked;
            previousPlaced = true;
        } else {
            previousPlaced = false;
        }
        if (point.PointPlot_SubPoints())
            flags |= SubPoints;
        if (point.PointPlot_ShowDataClusters())
            flags |= Clusters;
        m_Flags[i] = flags;
        float x = 0.0F;
        float y = 0.0F;
        point.PointValue_XYOnScreen(canvas, x, y);
        m_X[i] = x;
        m_Y[i] = y;
        m_SubStart[i] = static_cast<qint32>(m_SubX.size());
        if (flags & (SubPoints | Clusters)) {
            // Only values that were worked out have a place on the screen.
            const qint32 count = std::min(point.DataPointCount(), point.ValCount());
            for (qint32 k = 0; k < count; ++k) {
                // A value nobody worked out is not drawn: nothing is near it.
                float vx = std::numeric_limits<float>::quiet_NaN();
                float vy = vx;
                if (point.ValAvailable(k))
                    point.PointVal_XYOnScreen(canvas, k, vx, vy);
                m_SubX.push_back(vx);
                m_SubY.push_back(vy);
            }
        }
    }
    if (!m_UseablePlaces) {
        ClearPlaces();
        return;
    }
    m_SubStart[n] = static_cast<qint32>(m_SubX.size());

    // The segments go through the series' own graph; while the canvas shows
    // that graph (with its setup) the places are the markers'.
    if (key.CanvasGraph == key.OwnerGraph && key.OwnerSetup != nullptr)
        return;
    m_SegmentX.resize(n);
    m_SegmentY.resize(n);
    const bool primary = series.PrimaryAxis();
    for (std::size_t i = 0; i < n; ++i) {
        clsSeriesPoint& point = *points[static_cast<qsizetype>(i)];
        canvas.Convert_Page_Screen(owner->GraphToPageX(point.XValue_Shifted()),
                                   owner->GraphToPageY(point.YValue_Shifted(), primary), m_SegmentX[i], m_SegmentY[i]);
    }
}

bool clsSeriesHitRecord::FindPointAt(float mx, float my, qint32& rPointIndex, qint32& rSubIndex,
                                     qint32& rObjectType) const
{
    for (std::size_t i = m_Flags.size(); i-- > 0;) {
        const std::uint8_t flags = m_Flags[i];
        if (!(flags & Visible))
            continue;
        if (!(flags & SubPoints) && series_hit::PointNear(mx, my, m_X[i], m_Y[i])) {
            rPointIndex = static_cast<qint32>(i);
            rSubIndex = -1;
            rObjectType = PageObjectType::SeriesPoint;
            return true;
        }
        const qint32 first = m_SubStart[i];
        for (qint32 k = m_SubStart[i + 1] - 1; k >= first; --k) {
            if (series_hit::PointNear(mx, my, m_SubX[static_cast<std::size_t>(k)], m_SubY[static_cast<std::size_t>(k)])) {
                rPointIndex = static_cast<qint32>(i);
                rSubIndex = k - first;
                rObjectType = PageObjectType::SeriesSubPoint;
                return true;
            }
        }
    }
    return false;
}

bool clsSeriesHitRecord::FindSegmentAt(float mx, float my, qint32& rPointIndex, qint32& rObjectType) const
{
    const std::vector<float>& xs = m_SegmentX.empty() ? m_X : m_SegmentX;
    const std::vector<float>& ys = m_SegmentY.empty() ? m_Y : m_SegmentY;
    for (std::size_t i = 1; i < m_Flags.size(); ++i) {
        if (!(m_Flags[i] & Linked))
            continue;
        if (series_hit::SegmentNear(mx, my, xs[i - 1], ys[i - 1], xs[i], ys[i])) {
            rPointIndex = static_cast<qint32>(i - 1);
            rObjectType = PageObjectType::SeriesLineSegment;
            return true;
        }
    }
    return false;
}

} // namespace sorvala
