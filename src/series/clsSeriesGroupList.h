#pragma once
#include "platform/LiveObjectCounter.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace sorvala {

class clsGDIBrush;
class clsGraph;
class clsSeriesPoint;
class clsStringList;

// One bar group: the points of all series that share a group id, drawn side
// by side, and the brush of their bars.
class clsSeriesGroup : public LiveCounted<clsSeriesGroup>
{
public:
    static constexpr const char* ClassName = "clsSeriesGroup";
    using PointPtr = std::shared_ptr<clsSeriesPoint>;

    clsSeriesGroup();

    const QString& GroupIDStr() const { return m_GroupIDStr; }
    void GroupIDStr(const QString& value) { m_GroupIDStr = value; }
    qint32 GroupPosition() const { return m_GroupPosition; }
    void GroupPosition(qint32 value) { m_GroupPosition = value; }
    std::shared_ptr<clsGDIBrush> GroupBrush() const { return m_GroupBrush; }
    // A brush set from outside is kept: the group never recolours it.
    void GroupBrush(std::shared_ptr<clsGDIBrush> value);
    qint32 GroupPlotCount() const { return m_GroupPlotCount; }
    void GroupPlotCount(qint32 value) { m_GroupPlotCount = value; }

    // Adds the point unless this very object is held; returns the point count.
    qint32 AddSeriesPoint(const PointPtr& point);
    qint32 SeriesPointCount() const { return static_cast<qint32>(m_Points.size()); }
    PointPtr SeriesPoint(qint32 index) const { return m_Points.at(index); }
    void ClearSeriesPoints();
    void UpdateBarGroupIDPos(qint32 index);
    // Gives the brush its colours once, as the graph's bar colour choice says.
    void CheckGroupBrush(const clsGraph* graph, qint32 index);
    void Master_ClearSession() { ClearSeriesPoints(); }

private:
    QString m_GroupIDStr;
    qint32 m_GroupPosition = 0;
    std::shared_ptr<clsGDIBrush> m_GroupBrush;
    bool m_BrushChosen = false;
    qint32 m_GroupPlotCount = 0;
    QList<PointPtr> m_Points;
    QSet<const clsSeriesPoint*> m_PointSet;
};

// The bar groups of one graph's series, in display order (places from 0).
class clsSeriesGroupList : public LiveCounted<clsSeriesGroupList>
{
public:
    static constexpr const char* ClassName = "clsSeriesGroupList";
    using GroupPtr = std::shared_ptr<clsSeriesGroup>;
    using PointPtr = std::shared_ptr<clsSeriesPoint>;

    void Init(clsGraph* graph) { m_OwnerGraph = graph; }
    // Files the point into the group of its id (made when new).
    bool AddSeriesPoint(const PointPtr& point);
    // The place of the group of the id ("BD" counts as "CBD"); the stored ids
    // are compared with the trimmed id. -1 when none and not to be made.
    qint32 GroupIndex(const QString& groupId, bool create, GroupPtr& group);
    void UpdateBarGroupIDPos();
    void CheckAllGroupBrushes();
    const QList<GroupPtr>& GroupList() const { return m_Groups; }
    qint32 GroupCount() const { return static_cast<qint32>(m_Groups.size()); }
    GroupPtr Group(qint32 index) const { return m_Groups.at(index); }
    qint32 SeriesPointCount(qint32 index) const { return m_Groups.at(index)->SeriesPointCount(); }
    qint32 MaxBarGroupWidth() const { return m_MaxBarGroupWidth; }
    qint32 BarGroupPlotCount(qint32 index) const { return m_Groups.at(index)->GroupPlotCount(); }
    void BarGroupPlotCount(qint32 index, qint32 value) { m_Groups.at(index)->GroupPlotCount(value); }
    void ClearPlotCounts();
    // Empties every group; ids, brushes and order stay.
    void EditStart();
    // Drops empty groups and numbers the others.
    void EditEnd();
    // The named groups first, in the list's order and each once, then the
    // groups the list does not name, in their present order.
    bool ReOrderGroupList(const clsStringList& ids);
    void Master_ClearSession();

private:
    void RebuildIndex();

    QList<GroupPtr> m_Groups;
    qint32 m_MaxBarGroupWidth = 0;
    clsGraph* m_OwnerGraph = nullptr;
    // Place of the first group under each stored id.
    QHash<QString, qint32> m_Index;
};

} // namespace sorvala
