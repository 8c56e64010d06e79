#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsDataPoint;
class clsGraphLabel;
class clsSeries;
class clsSeriesPoint;
class ctrlGCanvas;

// The ordered points of one series. A data point finds its point by the pair
// (group id, point type): the first point in list order with that pair, found
// through an index so that a rebuild of many points stays linear. Positions
// count from 0.
class clsSeriesPointList : public LiveCounted<clsSeriesPointList>
{
public:
    static constexpr const char* ClassName = "clsSeriesPointList";
    using PointPtr = std::shared_ptr<clsSeriesPoint>;
    using DataPointPtr = std::shared_ptr<clsDataPoint>;

    clsSeriesPointList() = default;
    clsSeriesPointList(const clsSeriesPointList&) = delete;
    clsSeriesPointList& operator=(const clsSeriesPointList&) = delete;

    qint32 count() const { return static_cast<qint32>(m_Points.size()); }
    PointPtr Point(qint32 index) const { return m_Points.at(index); }
    const QList<PointPtr>& PointCollection() const { return m_Points; }
    clsSeries* OwnerSeries() const { return m_OwnerSeries; }
    void OwnerSeries(clsSeries* value) { m_OwnerSeries = value; }

    // Starts a new empty collection; the old points are left as they are.
    void Clear();
    // Sets Dirty of every point.
    void Dirty(bool value);
    // True as soon as one point holds more than one data point.
    bool RequiresErrorBars() const;
    // Finds the first point with exactly this group id (case-sensitive, not
    // trimmed) and type, or appends a new one, and adds the data point to it.
    PointPtr GetSeriesPoint(const QString& seriesId, const QString& groupId, const DataPointPtr& dataPoint,
                            qint32 pointType);
    // The first pre-shear point; with `create` one is made (calculated, not
    // linked to the point before it) when there is none.
    bool GetPreShearPoint(PointPtr& point, bool create);
    // Removes every point of the type; returns how many went.
    qint32 RemoveSpecialPoints(qint32 pointType);
    // Appends a point as it stands (a session load); the list's owner becomes its owner.
    void AppendPoint(const PointPtr& point);

    // Rebuild brackets: the start empties every point, the end drops the
    // points that received no data again. Refilled points keep their place.
    void ReCreate_Start();
    void ReCreate_End();
    // Ascending by point type, then by XOrderValue. Shear-test and
    // wall-friction points of one order value then stand in the fixed order
    // of their first data points (clsDataPoint::FileOrder); other equal keys
    // keep their order.
    void ReOrderPoints();
    void RecalculateAllPoints();
    // Each point drops the removed files' data; a point that changed and is
    // left empty goes. True when any point changed.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles);
    void Master_ClearSession();
    void DebugPrint() const;

    // --- session file (clsSeriesXml.cpp)
    // "SeriesPointList": each point of a known type as "SP_" + its position,
    // numbered (Index) in writing order, then "Count" = the points written.
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;
    // Replaces the points by new ones read by element position. On a failure
    // the points read before stay and the failed one is dropped.
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
    // Every point whose id (trimmed) is `from` takes `to`, the series id or
    // the group id; a group id only where no point of the same type holds
    // `to` already. True when any point changed.
    bool RenameIDs(const QString& from, const QString& to, bool group);

    // --- the pre-shear label kept over a rebuild, and hit tests
    // The shown label of the pre-shear point, remembered by ReCreate_Start
    // and given to the pre-shear point that GetPreShearPoint makes next.
    std::shared_ptr<clsGraphLabel> SavedPreShearLabel() const { return m_SavedPreShearLabel; }
    // Line graph: the last shown point whose marker (or, while values are
    // drawn, one of its values: 2051 with the value's index) lies nearer
    // than 1.5 screen units to the page position. Bar graph: the last point
    // whose page rectangle holds the position, edges included (sub-index 0).
    // Nothing found leaves the outs as they were.
    bool FindSeriesPointAt_Line(const ctrlGCanvas& tCanvas, float x, float y, qint32& rPointIndex,
                                qint32& rSubIndex, qint32& rObjectType) const;
    bool FindSeriesPointAt_Bar(const ctrlGCanvas& tCanvas, float x, float y, qint32& rPointIndex,
                               qint32& rSubIndex, qint32& rObjectType) const;

private:
    using Key = QPair<QString, qint32>;
    PointPtr CreateSeriesPoint(const QString& groupId, const QString& seriesId, qint32 pointType, bool calculate);
    void RebuildIndex();
    void IndexPoint(const PointPtr& point);

    clsSeries* m_OwnerSeries = nullptr;
    QList<PointPtr> m_Points;
    // First point in list order for each (group id, type).
    QHash<Key, PointPtr> m_Index;
    std::shared_ptr<clsGraphLabel> m_SavedPreShearLabel;
};

} // namespace sorvala
