// The record of a series' points that a drawing pass reads, and the points'
// page rectangles that a pass leaves to be written when first asked for.
#include "series/clsSeries.h"

#include "drawing/clsAreaSg.h"
#include "graph/clsGraph.h"
#include "series/clsSeriesPlotRecord.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"

namespace sorvala {

bool clsSeries::PlotRecordCurrent()
{
    if (!m_PlotRecord)
        m_PlotRecord = std::make_unique<clsSeriesPlotRecord>();
    clsSeriesPlotRecord& record = *m_PlotRecord;
    if (m_PointList->count() == 0) {
        // Nothing to read: an empty record is right whatever happened before.
        PlacePointAreas();
        record.Clear();
        record.List(m_PointList.get());
        record.Revision(m_PointsRevision);
        record.Stamp(clsSeriesPoint::HitStateStamp());
        record.Made(true);
        return true;
    }
    return record.Made() && record.List() == m_PointList.get() && record.Count() == m_PointList->count()
        && record.Revision() == m_PointsRevision
        && (record.Trusted() || record.Stamp() == clsSeriesPoint::HitStateStamp());
}

void clsSeries::PointAppended(clsSeriesPoint& point, bool recordWasCurrent)
{
    if (!recordWasCurrent || !m_PlotRecord || point.Dirty() || point.OwnerSeries() != this
        || m_PlotRecord->Count() + 1 != m_PointList->count())
        return;
    m_PlotRecord->Append(point);
    m_PlotRecord->Revision(m_PointsRevision);
    m_PlotRecord->Stamp(clsSeriesPoint::HitStateStamp());
}

const clsSeriesPlotRecord* clsSeries::PlotRecord(bool forDrawing)
{
    if (!PlotRecordCurrent()) {
        ++m_PlotRecordsMade;
        // Rectangles a pass left unwritten read the record about to go.
        PlacePointAreas();
        clsSeriesPlotRecord& record = *m_PlotRecord;
        record.Clear();
        record.Made(false);
        record.Reserve(m_PointList->count());
        bool trusted = true;
        // A copy of the list (shared, not copied point by point) keeps every
        // point alive while a calculation runs.
        const QList<PointPtr> points = m_PointList->PointCollection();
        for (const auto& point : points) {
            if (!point) {
                record.Clear();
                return nullptr;
            }
            record.Append(*point);
            trusted = trusted && point->OwnerSeries() == this;
        }
        // Taken after the walk: working out a point's values moves both.
        record.List(m_PointList.get());
        record.Revision(m_PointsRevision);
        record.Stamp(clsSeriesPoint::HitStateStamp());
        record.Trusted(trusted);
        record.Made(true);
    }
    const clsSeriesPlotRecord& record = *m_PlotRecord;
    // A point that another series (or none) owns reads its switches from
    // there: such a list is read point by point.
    if (!record.Trusted())
        return nullptr;
    const qint32 method = AveragingMethod();
    const bool clusters = m_OwnerGraph && m_OwnerGraph->SeriesShowDataClusters();
    const bool preShearClusters = m_OwnerGraph && m_OwnerGraph->SC_PS_ShowDataClusters();
    if (record.ClustersDrawn(method, clusters, preShearClusters))
        return nullptr;
    if (forDrawing && record.SubPointsDrawn(method))
        return nullptr;
    return &record;
}

QList<PointF> clsSeries::TakePlotPositions()
{
    return m_PlotRecord ? m_PlotRecord->TakePositions() : QList<PointF>();
}

void clsSeries::DeferPointAreas(QList<PointPtr> points, std::function<PointF(float, float)> toPage,
                                bool showPreShear, float half, float size)
{
    // Rectangles an earlier pass left for the same points (nothing about them
    // has changed since: a change writes them) are replaced; others are
    // written first.
    if (m_DeferredAreas) {
        if (m_DeferredAreas->Points.constData() == points.constData()
            && m_DeferredAreas->Points.size() == points.size() && m_DeferredAreas->ShowPreShear == showPreShear)
            m_DeferredAreas.reset();
        else
            PlacePointAreas();
    }
    auto deferred = std::make_unique<DeferredAreas>();
    deferred->Points = std::move(points);
    deferred->ToPage = std::move(toPage);
    deferred->ShowPreShear = showPreShear;
    deferred->Half = half;
    deferred->Size = size;
    m_DeferredAreas = std::move(deferred);
}

void clsSeries::PlacePointAreas()
{
    if (!m_DeferredAreas)
        return;
    const std::unique_ptr<DeferredAreas> deferred = std::move(m_DeferredAreas);
    // The record is the one the pass read: every change to the points writes
    // the rectangles before it is taken in.
    if (!m_PlotRecord || m_PlotRecord->Count() != deferred->Points.size())
        return;
    const clsSeriesPlotRecord& record = *m_PlotRecord;
    const std::vector<quint8>& flags = record.Flags();
    const qsizetype count = deferred->Points.size();
    for (qsizetype i = 0; i < count; ++i) {
        const quint8 f = flags[static_cast<size_t>(i)];
        const bool unplaced = (f & clsSeriesPlotRecord::Unplaced) != 0;
        if (!unplaced
            && ((f & clsSeriesPlotRecord::Shown) == 0
                || ((f & clsSeriesPlotRecord::PreShear) != 0 && !deferred->ShowPreShear)))
            continue;
        const PointPtr& point = deferred->Points[i];
        // A point that has gone to another series has its rectangle from there.
        if (!point || point->OwnerSeries() != this)
            continue;
        clsAreaSg* area = point->AreaPageObject();
        if (!area) {
            point->AreaPage(std::make_shared<clsAreaSg>());
            area = point->AreaPageObject();
        }
        // A point without a place has no rectangle: nothing finds it.
        if (unplaced) {
            area->SetValues(0.0F, 0.0F, 0.0F, 0.0F);
            continue;
        }
        const PointF centre = deferred->ToPage(record.X()[static_cast<size_t>(i)], record.Y()[static_cast<size_t>(i)]);
        area->SetValues(centre.X - deferred->Half, centre.Y - deferred->Half, deferred->Size, deferred->Size);
    }
}

void clsSeries::DropPointAreas() { m_DeferredAreas.reset(); }

} // namespace sorvala
