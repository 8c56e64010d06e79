/*
 * Sorts series points into bar groups keyed by a group id string. The list keeps groups in display
 * order, plus a hash from id to first place that serves as a lookup shortcut; the hash is rebuilt
 * whenever the order changes or an entry is found stale. An edit runs EditStart to empty every
 * group, then AddSeriesPoint for each point (find or make its group and write that group's place
 * into the point), then EditEnd to drop empty groups, renumber the rest and, for some graphs,
 * reorder them by the graph's parameter names. Each group sets its brush colours only once, unless
 * a brush was given to it from outside.
 */
#include "series/clsSeriesGroupList.h"

#include "settings/ISessionServices.h"
#include "drawing/clsGDIBrush.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "series/clsSeriesPoint.h"

namespace sorvala {

clsSeriesGroup::clsSeriesGroup()
{
    // The group alters its own Clone() rather than the stock brush. When there is no stock brush,
    // m_GroupBrush stays null.
    if (auto stock = Services().StockBrush(6, true)) {
        m_GroupBrush = stock->Clone();
        m_GroupBrush->ShowGradients(false);
        m_GroupBrush->DisableFills(true);
    }
}

void clsSeriesGroup::GroupBrush(std::shared_ptr<clsGDIBrush> value)
{
    m_GroupBrush = std::move(value);
    // Setting this flag makes every later CheckGroupBrush leave this brush as it is.
    m_BrushChosen = true;
}

qint32 clsSeriesGroup::AddSeriesPoint(const PointPtr& point)
{
    // Null points are skipped. Duplicates are found by object address, so two distinct points with
    // equal values are both kept. The count is returned in every case.
    if (point && !m_PointSet.contains(point.get())) {
        m_Points.append(point);
        m_PointSet.insert(point.get());
    }
    return SeriesPointCount();
}

void clsSeriesGroup::ClearSeriesPoints()
{
    // The list and the set are emptied together so that they keep holding the same points.
    m_Points = {};
    m_PointSet.clear();
}

void clsSeriesGroup::UpdateBarGroupIDPos(qint32 index)
{
    for (const auto& point : m_Points)
        point->BarGroupIDPos(index);
}

void clsSeriesGroup::CheckGroupBrush(const clsGraph* graph, qint32 index)
{
    // A null graph leaves the brush unchosen so that a later call can still colour it. The default
    // case also sets the flag, so a later change of the graph's colour choice never recolours the
    // group.
    if (m_BrushChosen || graph == nullptr)
        return;
    switch (graph->BarGraphColoursFrom()) {
    // Example: index 2 gives palette colour 50.
    case 0:
        // Palette 48 onwards holds the series colours: group i takes colour i.
        m_GroupBrush = Services().NewBrush(true, 1, 0, 48 + index, 0);
        m_GroupBrush->ShowGradients(false);
        m_GroupBrush->DisableFills(true);
        break;
    case 1:
        // Every group gets the same gradient brush here, whatever its index.
        m_GroupBrush = Services().NewBrush(true, 2, 0, 7, 47);
        m_GroupBrush->ShowGradients(true);
        m_GroupBrush->DisableColours(true);
        break;
    default:
        break;
    }
    m_BrushChosen = true;
}

void clsSeriesGroupList::RebuildIndex()
{
    m_Index.clear();
    // Only the first group under an id is entered, so a repeated id resolves to the earliest
    // place.
    for (qsizetype i = 0; i < m_Groups.size(); ++i) {
        if (!m_Index.contains(m_Groups[i]->GroupIDStr()))
            m_Index.insert(m_Groups[i]->GroupIDStr(), static_cast<qint32>(i));
    }
}

qint32 clsSeriesGroupList::GroupIndex(const QString& groupId, bool create, GroupPtr& group)
{
    // The alias is checked before trimming, so " BD" is not treated as "CBD".
    const QString id = groupId == QStringLiteral("BD") ? QStringLiteral("CBD") : groupId;
    const QString trimmed = id.trimmed();
    qint32 place = -1;
    auto found = m_Index.constFind(trimmed);
    // A hit in the index is used only if its place is in range and the group at that place still
    // has that id.
    if (found != m_Index.cend() && found.value() < GroupCount()
        && m_Groups[found.value()]->GroupIDStr() == trimmed) {
        place = found.value();
    } else if (found != m_Index.cend()) {
        // A group renamed from outside: look again from a fresh index.
        RebuildIndex();
        found = m_Index.constFind(trimmed);
        if (found != m_Index.cend())
            place = found.value();
    }
    if (place < 0) {
        if (!create) {
            group.reset();
            return -1;
        }
        // A new group goes at the end, and it enters the index only if its id is not there
        // already.
        auto made = std::make_shared<clsSeriesGroup>();
        made->GroupIDStr(id);
        m_Groups.append(made);
        place = GroupCount() - 1;
        if (!m_Index.contains(id))
            m_Index.insert(id, place);
    }
    group = m_Groups[place];
    group->CheckGroupBrush(m_OwnerGraph, GroupCount() - 1);
    return place;
}

bool clsSeriesGroupList::AddSeriesPoint(const PointPtr& point)
{
    // A null point is ignored but still reports success.
    if (!point)
        return true;
    GroupPtr group;
    const qint32 place = GroupIndex(point->GroupIDStr(), true, group);
    const qint32 n = group->AddSeriesPoint(point);
    point->BarGroupIDPos(place);
    // The value kept is the largest group size since EditStart. Example: groups of 3 and 5 points
    // give 5.
    if (n > m_MaxBarGroupWidth)
        m_MaxBarGroupWidth = n;
    return true;
}

void clsSeriesGroupList::UpdateBarGroupIDPos()
{
    for (qint32 i = 0; i < GroupCount(); ++i)
        m_Groups[i]->UpdateBarGroupIDPos(i);
}

void clsSeriesGroupList::CheckAllGroupBrushes()
{
    for (qint32 i = 0; i < GroupCount(); ++i)
        m_Groups[i]->CheckGroupBrush(m_OwnerGraph, i);
}

void clsSeriesGroupList::ClearPlotCounts()
{
    for (const auto& group : m_Groups)
        group->GroupPlotCount(0);
}

void clsSeriesGroupList::EditStart()
{
    // The width starts again from 0 because every group is now empty.
    m_MaxBarGroupWidth = 0;
    for (const auto& group : m_Groups)
        group->ClearSeriesPoints();
}

void clsSeriesGroupList::EditEnd()
{
    // Removing groups shifts the places, which is why the positions are renumbered and the index
    // is rebuilt afterwards.
    m_Groups.removeIf([](const GroupPtr& group) { return group->SeriesPointCount() == 0; });
    for (qint32 i = 0; i < GroupCount(); ++i) {
        m_Groups[i]->GroupPlotCount(0);
        m_Groups[i]->GroupPosition(i);
    }
    RebuildIndex();
    // The reorder happens only in graph data mode 2, with grouping by equation switched on and a
    // parameter-name list present.
    if (m_OwnerGraph && m_OwnerGraph->GraphDataMode() == 2 && m_OwnerGraph->BarGroupByEquation()
        && m_OwnerGraph->ParameterName_StringList())
        ReOrderGroupList(*m_OwnerGraph->ParameterName_StringList());
}

bool clsSeriesGroupList::ReOrderGroupList(const clsStringList& ids)
{
    QList<GroupPtr> ordered;
    QSet<const clsSeriesGroup*> taken;
    for (qint32 i = 0; i < ids.count(); ++i) {
        GroupPtr group;
        // Unknown names and repeated names are skipped, and create is false, so reordering never
        // makes a group. Example: ids [B, A, B] over groups [A, C, B] give [B, A, C].
        if (GroupIndex(ids.ValStr(i), false, group) < 0 || taken.contains(group.get()))
            continue;
        taken.insert(group.get());
        ordered.append(group);
    }
    // Groups the list does not name keep their order behind the named ones.
    for (const auto& group : m_Groups) {
        if (!taken.contains(group.get()))
            ordered.append(group);
    }
    m_Groups = std::move(ordered);
    RebuildIndex();
    return true;
}

void clsSeriesGroupList::Master_ClearSession()
{
    // The groups and their order stay; only their points are emptied.
    for (const auto& group : m_Groups)
        group->Master_ClearSession();
}

} // namespace sorvala
