#include "series/clsSeriesPointList.h"

#include "platform/modBrintelDebugLogger.h"
#include "graph/clsGraphLabel.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "model/clsDataPoint.h"

#include <algorithm>
#include <vector>

namespace sorvala {

namespace {

QString PointTypeText(qint32 type)
{
    switch (type) {
    case clsSeriesPoint::TypeNormal:
        return QStringLiteral("Normal");
    case clsSeriesPoint::TypeShearTest:
        return QStringLiteral("Shear Test");
    case clsSeriesPoint::TypePreShear:
        return QStringLiteral("Pre-Shear");
    case clsSeriesPoint::TypeWallFriction:
        return QStringLiteral("Wall Friction");
    default:
        return QStringLiteral("Unknown");
    }
}

// A change to the list moves the points' common stamp and its series' mark.
void ListChanged(clsSeries* series)
{
    clsSeriesPoint::HitStateChanged();
    clsSeries::MembershipChanged();
    if (series)
        series->PointsChanged();
}

// Rectangles a pass left to be written go into the points before any of them
// leaves the list, so nothing holds a point the list let go of.
void SettleListAreas(clsSeries* series)
{
    if (series)
        series->PlacePointAreas();
}

} // namespace

void clsSeriesPointList::Clear()
{
    SettleListAreas(m_OwnerSeries);
    ListChanged(m_OwnerSeries);
    m_Points = {};
    m_Index.clear();
}

void clsSeriesPointList::Dirty(bool value)
{
    for (const auto& point : m_Points)
        point->Dirty(value);
}

bool clsSeriesPointList::RequiresErrorBars() const
{
    return std::any_of(m_Points.cbegin(), m_Points.cend(),
                       [](const PointPtr& point) { return point->DataPointCount() > 1; });
}

void clsSeriesPointList::IndexPoint(const PointPtr& point)
{
    const Key key(point->GroupIDStr(), point->SeriesPointType());
    if (!m_Index.contains(key))
        m_Index.insert(key, point);
}

void clsSeriesPointList::RebuildIndex()
{
    m_Index.clear();
    for (const auto& point : m_Points)
        IndexPoint(point);
}

void clsSeriesPointList::AppendPoint(const PointPtr& point)
{
    if (!point)
        return;
    // A record of the points that was current stays current with the new one.
    const bool recordCurrent = m_OwnerSeries && m_OwnerSeries->PlotRecordCurrent();
    point->OwnerSeries(m_OwnerSeries);
    ListChanged(m_OwnerSeries);
    m_Points.append(point);
    IndexPoint(point);
    if (m_OwnerSeries)
        m_OwnerSeries->PointAppended(*point, recordCurrent);
}

clsSeriesPointList::PointPtr clsSeriesPointList::CreateSeriesPoint(const QString& groupId, const QString& seriesId,
                                                                   qint32 pointType, bool calculate)
{
    auto point = std::make_shared<clsSeriesPoint>();
    point->GroupIDStr(groupId);
    point->SeriesIDStr(seriesId);
    point->SeriesPointType(pointType);
    AppendPoint(point);
    if (calculate) {
        qint32 method = -1;
        point->CalculateSeriesPointValue(method, false, nullptr);
    }
    if (pointType == clsSeriesPoint::TypePreShear)
        point->LinkedToPrevious(false);
    return point;
}

clsSeriesPointList::PointPtr clsSeriesPointList::GetSeriesPoint(const QString& seriesId, const QString& groupId,
                                                                const DataPointPtr& dataPoint, qint32 pointType)
{
    const Key key(groupId, pointType);
    PointPtr result;
    auto found = m_Index.constFind(key);
    if (found != m_Index.cend()) {
        result = found.value();
        // A point renamed from outside leaves the index stale; look again then.
        if (result->GroupIDStr() != groupId || result->SeriesPointType() != pointType) {
            RebuildIndex();
            found = m_Index.constFind(key);
            result = found != m_Index.cend() ? found.value() : nullptr;
        }
    }
    if (!result) {
        result = std::make_shared<clsSeriesPoint>();
        result->GroupIDStr(groupId);
        result->SeriesIDStr(seriesId);
        result->SeriesPointType(pointType);
        AppendPoint(result);
    }
    result->AddDataPoint(dataPoint);
    return result;
}

bool clsSeriesPointList::GetPreShearPoint(PointPtr& point, bool create)
{
    for (const auto& candidate : m_Points) {
        if (candidate->SeriesPointType() == clsSeriesPoint::TypePreShear) {
            point = candidate;
            return true;
        }
    }
    if (!create)
        return false;
    point = CreateSeriesPoint(QStringLiteral("Group ID (PreShearPoint)"), QStringLiteral("Series ID (PreShearPoint)"),
                              clsSeriesPoint::TypePreShear, true);
    // The label the user had on the pre-shear point comes back with it.
    if (m_SavedPreShearLabel) {
        point->PointLabel_Visible(true);
        point->PointLabel(m_SavedPreShearLabel);
        m_SavedPreShearLabel->LinkedSeriesPoint(point);
    }
    return true;
}

qint32 clsSeriesPointList::RemoveSpecialPoints(qint32 pointType)
{
    SettleListAreas(m_OwnerSeries);
    const qsizetype before = m_Points.size();
    m_Points.removeIf([pointType](const PointPtr& point) { return point->SeriesPointType() == pointType; });
    const auto removed = static_cast<qint32>(before - m_Points.size());
    if (removed > 0) {
        ListChanged(m_OwnerSeries);
        RebuildIndex();
    }
    return removed;
}

void clsSeriesPointList::ReCreate_Start()
{
    // The pre-shear point is dropped by every rebuild; its shown label is kept.
    for (const auto& point : m_Points) {
        if (point->SeriesPointType() == clsSeriesPoint::TypePreShear && point->PointLabel_Visible()
            && point->PointLabel())
            m_SavedPreShearLabel = point->PointLabel();
    }
    for (const auto& point : m_Points)
        point->ReCreate_Start();
}

void clsSeriesPointList::ReCreate_End()
{
    for (const auto& point : m_Points)
        point->ReCreate_End();
    SettleListAreas(m_OwnerSeries);
    const qsizetype before = m_Points.size();
    m_Points.removeIf([](const PointPtr& point) { return point->DataPointCount() == 0; });
    if (m_Points.size() != before) {
        ListChanged(m_OwnerSeries);
        RebuildIndex();
    }
}

void clsSeriesPointList::ReOrderPoints()
{
    // A stable sort on (type, order value) puts the points exactly where
    // repeated neighbour exchanges would, in n log n. The fits sum the
    // shear-test and wall-friction points in their order and the pre-shear
    // point may be taken from one of them by its place, so among those of
    // one order value the data decide, not the order they came in (which
    // follows the order their files were imported in): the file and place
    // of each one's first data point, which two points never share. Each
    // key is made once.
    struct Entry {
        PointPtr Point;
        qint32 Type = 0;
        float Order = 0.0F;
        clsDataPoint::FileOrderKey First;
    };
    const auto byData = [](qint32 type) {
        return type == clsSeriesPoint::TypeShearTest || type == clsSeriesPoint::TypeWallFriction;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(m_Points.size()));
    for (const auto& point : std::as_const(m_Points)) {
        const qint32 type = point->SeriesPointType();
        entries.push_back({point, type, point->XOrderValue(),
                           byData(type) ? point->FirstDataPointOrder() : clsDataPoint::FileOrderKey()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.Type != b.Type)
            return a.Type < b.Type;
        if (a.Order < b.Order)
            return true;
        if (b.Order < a.Order)
            return false;
        return a.First < b.First;
    });
    for (qsizetype i = 0; i < m_Points.size(); ++i)
        m_Points[i] = std::move(entries[static_cast<size_t>(i)].Point);
    ListChanged(m_OwnerSeries);
    RebuildIndex();
}

void clsSeriesPointList::RecalculateAllPoints()
{
    for (const auto& point : m_Points) {
        qint32 method = -1;
        point->CalculateSeriesPointValue(method, false, nullptr);
    }
}

bool clsSeriesPointList::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles)
{
    SettleListAreas(m_OwnerSeries);
    bool changed = false;
    const qsizetype before = m_Points.size();
    m_Points.removeIf([&](const PointPtr& point) {
        if (!point->ProcessDataFilesRemoved(removedFiles))
            return false;
        changed = true;
        return point->DataPointCount() == 0;
    });
    if (m_Points.size() != before) {
        ListChanged(m_OwnerSeries);
        RebuildIndex();
    }
    return changed;
}

void clsSeriesPointList::Master_ClearSession()
{
    for (const auto& point : m_Points)
        point->Master_ClearSession();
    Clear();
    m_OwnerSeries = nullptr;
}

void clsSeriesPointList::DebugPrint() const
{
    DebugLog(QStringLiteral("clsSeriesPointList: ") + QString::number(count()) + QStringLiteral(" points"));
    for (qint32 i = 0; i < count(); ++i) {
        DebugLog(QStringLiteral("  ") + QString::number(i) + QStringLiteral(" ")
                 + PointTypeText(m_Points[i]->SeriesPointType()) + QStringLiteral(" '") + m_Points[i]->GroupIDStr()
                 + QStringLiteral("'"));
        m_Points[i]->DebugPrint();
    }
}

} // namespace sorvala
