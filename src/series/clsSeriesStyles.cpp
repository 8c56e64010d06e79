// The looks and the data extent of a series.
#include "series/clsSeries.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPlotRecord.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

constexpr qint32 kDataModeGroupPoints = 1;
constexpr qint32 kDataModeParameterPoints = 2;
constexpr qint32 kDrawTypeLine = 1;
constexpr qint32 kDrawTypeBar = 2;
constexpr qint32 kFirstSeriesColour = 48;

// The smallest and largest of the candidates offered; the first finite one
// replaces the starting values. Values that are not finite never count, so
// one bad value cannot turn an axis into NaN.
class Extent {
public:
    Extent(float startMin, float startMax) : m_Min(startMin), m_Max(startMax) {}
    void Offer(float value)
    {
        if (!std::isfinite(value))
            return;
        if (!m_Started) {
            m_Min = value;
            m_Max = value;
            m_Started = true;
            return;
        }
        if (value < m_Min)
            m_Min = value;
        if (value > m_Max)
            m_Max = value;
    }
    float Min() const { return m_Min; }
    float Max() const { return m_Max; }
    bool Started() const { return m_Started; }

private:
    float m_Min;
    float m_Max;
    bool m_Started = false;
};

} // namespace

void clsSeries::ResetStyles_Point()
{
    const qint32 dataMode = m_OwnerGraph ? m_OwnerGraph->GraphDataMode() : 0;
    if (dataMode != kDataModeParameterPoints) {
        m_PointStyle = Services().Opts().LineGraphVaryPointStyle() ? m_SeriesColourIndex % 5 : 0;
        PointSize(2.0F);
        m_PointFillBrush = Services().NewBrush(false, 0, 0, 47, 0);
    }
    m_PointStylesSet = true;
}

void clsSeries::ResetStyles_Colours(bool force)
{
    ISessionServices& app = Services();
    const qint32 dataMode = m_OwnerGraph ? m_OwnerGraph->GraphDataMode() : 0;
    const qint32 c = m_SeriesColourIndex + kFirstSeriesColour;
    const qint32 lineColour = app.Opts().LineGraphVaryLineColour() ? c : kFirstSeriesColour;
    auto newPen = [&](qint32 colourIndex, float width) {
        auto pen = app.NewPen(colourIndex, width, 0, 0, 0);
        pen->LinkedSeries(this);
        return pen;
    };

    if (dataMode == kDataModeGroupPoints) {
        if (force || m_SeriesColourIndexDefault) {
            m_LinePen = newPen(lineColour, 0.6F);
            // Separate copies, so a later change to one pen reaches no other.
            for (auto* pen : {&m_PointPen, &m_ErrorBarsPen, &m_SCMohrPen, &m_FitLinePen}) {
                *pen = m_LinePen->Clone();
                (*pen)->LinkedSeries(this);
            }
        }
    } else if (dataMode == kDataModeParameterPoints) {
        m_LinePen = newPen(7, 0.3F);
        m_PointPen = newPen(31, 0.3F);
        m_ErrorBarsPen = newPen(7, 0.3F);
        m_SCMohrPen = newPen(c, 0.4F);
        m_FitLinePen = newPen(c, 0.4F);
        const qint32 coloursFrom = m_OwnerGraph ? m_OwnerGraph->BarGraphColoursFrom() : 0;
        if (coloursFrom == 0) {
            m_PointFillBrush = app.NewBrush(true, 1, 1, 7, 47);
            m_PointFillBrush->ShowGradients(true);
            m_PointFillBrush->DisableColours(true);
        } else if (coloursFrom == 1) {
            if (m_PointFillBrush && m_PointFillBrush->XML_JustBeenLoaded()) {
                m_PointFillBrush->XML_JustBeenLoaded(false);
            } else {
                m_PointFillBrush = app.NewBrush(true, 1, 0, c, 0);
                m_PointFillBrush->ShowGradients(false);
                m_PointFillBrush->DisableFills(true);
            }
        }
    } else {
        m_LinePen = newPen(lineColour, 0.6F);
        m_PointPen = newPen(lineColour, 0.6F);
        m_ErrorBarsPen = newPen(lineColour, 0.6F);
        m_SCMohrPen = newPen(lineColour, 0.6F);
        m_FitLinePen = newPen(lineColour, 0.6F);
    }

    if (!m_PointStylesSet)
        ResetStyles_Point();
}

qint32 clsSeries::keptExtentSwitches() const
{
    qint32 switches = (ErrorBarsXVisible() ? 1 : 0) | (ErrorBarsYVisible() ? 2 : 0) | (SCShowPreShear() ? 4 : 0)
                    | (SC_ShowPreShear_ErrorBarX() ? 8 : 0) | (SC_ShowPreShear_ErrorBarY() ? 16 : 0);
    if (m_OwnerGraph)
        switches |= (m_OwnerGraph->SeriesShowDataClusters() ? 32 : 0) | (m_OwnerGraph->SC_PS_ShowDataClusters() ? 64 : 0);
    return switches | (AveragingMethod() << 16);
}

bool clsSeries::MaxMinXY(float& rMinX, float& rMaxX, float& rMinY, float& rMaxY, clsStringList* tX1TitleList,
                         clsStringList* tX2TitleList, clsStringList* tY1TitleList, clsStringList* tY2TitleList)
{
    if (m_PointList->count() == 0)
        return false;
    if (m_RecalcPending) {
        RecalculatePoints();
        m_RecalcPending = false;
    }

    float startMinX = 0.0F;
    float startMaxX = 0.0F;
    if (FitsShearLine()) {
        FitShearLine(startMinX, startMaxX);
    } else if (m_AnalysisTypeID != 35 && m_TrendLineShow) {
        float ignoredMin = 0.0F;
        float ignoredMax = 0.0F;
        FitTrendLine(m_TrendLineOrder, ignoredMin, ignoredMax);
    }

    const qint32 drawType = m_OwnerGraph ? m_OwnerGraph->GraphDrawType() : kDrawTypeLine;
    if (drawType == kDrawTypeBar) {
        startMinX = 0.0F;
        startMaxX = static_cast<float>(m_OwnerGraph->SeriesList().SeriesGroupList().GroupCount());
    }
    Extent x(startMinX, startMaxX);
    Extent y(0.0F, 0.0F);

    // Nothing the walk reads has changed since it was last made: its extent
    // stands (the title lists need the walk).
    const bool titles = tX1TitleList || tX2TitleList || tY1TitleList || tY2TitleList;
    KeptExtent key;
    key.Made = true;
    key.PointList = m_PointList.get();
    key.Stamp = clsSeriesPoint::HitStateStamp();
    key.Count = m_PointList->count();
    key.Switches = keptExtentSwitches() | (drawType << 12);
    const KeptExtent& kept = m_KeptExtent;
    const bool reuse = !titles && kept.Made && kept.PointList == key.PointList && kept.Stamp == key.Stamp
                    && kept.Count == key.Count && kept.Switches == key.Switches;
    // The walk's own extent, apart from the starting values.
    Extent walkX(0.0F, 0.0F);
    Extent walkY(0.0F, 0.0F);
    bool keepable = !titles;
    const auto offerX = [&](float value) {
        x.Offer(value);
        walkX.Offer(value);
    };
    const auto offerY = [&](float value) {
        y.Offer(value);
        walkY.Offer(value);
    };

    qint32 position = 0;
    if (reuse) {
        if (kept.XOffered) {
            x.Offer(kept.XMin);
            x.Offer(kept.XMax);
        }
        if (kept.YOffered) {
            y.Offer(kept.YMin);
            y.Offer(kept.YMax);
        }
    }
    // Without title lists the values come from the points' record, which
    // reads the point objects only after a change other than an append.
    const clsSeriesPlotRecord* record = reuse || titles ? nullptr : PlotRecord(false);
    if (record) {
        const bool showPreShear = SCShowPreShear();
        const bool barsX[2] = {ErrorBarsXVisible(), SC_ShowPreShear_ErrorBarX()};
        const bool barsY[2] = {ErrorBarsYVisible(), SC_ShowPreShear_ErrorBarY()};
        // The record keeps the spans as points are added: no walk.
        const auto offerSpan = [](const clsSeriesPlotRecord::Span& span, const auto& offer) {
            if (span.Started) {
                offer(span.Low);
                offer(span.High);
            }
        };
        for (int k = 0; k < (showPreShear ? 2 : 1); ++k) {
            if (drawType == kDrawTypeLine) {
                offerSpan(record->XSpan(k), offerX);
                if (barsX[k])
                    offerSpan(record->XBarSpan(k), offerX);
            }
            offerSpan(record->YSpan(k), offerY);
            if (barsY[k])
                offerSpan(record->YBarSpan(k), offerY);
        }
    }
    for (const auto& point : reuse || record ? QList<std::shared_ptr<clsSeriesPoint>>() : m_PointList->PointCollection()) {
        if (!point->PointPlot_Visible())
            continue;
        // A point without a place is drawn nowhere and so widens nothing;
        // its titles still name the axes.
        const bool placed = point->PointPlot_Available();
        const bool clusters = placed && point->PointPlot_ShowDataClusters();
        keepable = keepable && !clusters;
        if (placed && drawType == kDrawTypeLine) {
            const float value = point->XValue_Shifted();
            offerX(value);
            if (point->PointPlot_ShowErrorBarX()) {
                const float sd = point->XValueStd_Shifted();
                offerX(value - sd);
                offerX(value + sd);
            }
            if (clusters) {
                for (qint32 j = 0; j < point->ValCount(); ++j)
                    if (point->ValAvailable(j))
                        offerX(point->XVal_Shifted(j));
            }
        }
        if (placed) {
            const float value = point->YValue_Shifted();
            offerY(value);
            if (point->PointPlot_ShowErrorBarY()) {
                const float sd = point->YValueStd_Shifted();
                offerY(value - sd);
                offerY(value + sd);
            }
        }
        if (clusters) {
            for (qint32 j = 0; j < point->ValCount(); ++j)
                if (point->ValAvailable(j))
                    offerY(point->YVal_Shifted(j));
        }

        if (tX1TitleList)
            tX1TitleList->GraphTitle_AddValue(point->X1Title(), point->X1Units(), position);
        if (tX2TitleList)
            tX2TitleList->GraphTitle_AddValue(point->X2Title(), point->X2Units(), position);
        clsStringList* yList = m_PrimaryAxis ? tY1TitleList : tY2TitleList;
        if (yList)
            yList->GraphTitle_AddValue(point->YTitle(), point->YUnits(), position);
    }

    if (!reuse && keepable) {
        // Taken after the walk: working out a point's values may move the stamp.
        key.Stamp = clsSeriesPoint::HitStateStamp();
        key.XOffered = walkX.Started();
        key.YOffered = walkY.Started();
        key.XMin = walkX.Min();
        key.XMax = walkX.Max();
        key.YMin = walkY.Min();
        key.YMax = walkY.Max();
        m_KeptExtent = key;
    } else if (!reuse) {
        m_KeptExtent = KeptExtent();
    }

    float minX = x.Min();
    float maxX = x.Max();
    float minY = y.Min();
    float maxY = y.Max();
    SeriesRangeX()->Min(minX);
    SeriesRangeX()->Max(maxX);
    SeriesRangeY()->Min(minY);
    SeriesRangeY()->Max(maxY);
    // A series whose shown points have no place (their values were not
    // worked out; so no fit and no circle either) draws nothing: like a
    // series without points it must not pull the axes to 0. A bar series
    // offers no X of its own (its groups' slots stand whatever it holds), so
    // its Y alone tells: a bar without a value is drawn nowhere.
    if (!x.Started() && !y.Started() && !m_SCMohr1Done && !m_SCMohr2Done) {
        const QList<std::shared_ptr<clsSeriesPoint>>& points = m_PointList->PointCollection();
        if (std::any_of(points.cbegin(), points.cend(), [](const std::shared_ptr<clsSeriesPoint>& point) {
                return point->PointPlot_Visible() && !point->PointPlot_Available();
            })) {
            m_SeriesIsNew = false;
            return false;
        }
    }

    // The circles stand beside the data: the axes must show them whole, from
    // the left edge (c - r) to the right edge and up to the apex. The series'
    // own ranges stay with the data, so the trend line is not stretched.
    if (m_AnalysisTypeID == 33 || m_AnalysisTypeID == 35) {
        auto widen = [&](bool shown, bool done, float centre, float radius) {
            if (!shown || !done || !std::isfinite(centre) || !std::isfinite(radius))
                return;
            minX = std::min(minX, centre - radius);
            maxX = std::max(maxX, centre + radius);
            maxY = std::max(maxY, radius);
        };
        widen(SCShowMohr1(), m_SCMohr1Done, m_SCCenterX1, m_SCRad1);
        widen(SCShowMohr2(), m_SCMohr2Done, m_SCCenterX2, m_SCRad2);
    }

    rMinX = minX;
    rMaxX = maxX;
    rMinY = minY;
    rMaxY = maxY;
    m_SeriesIsNew = false;
    return true;
}

} // namespace sorvala
