/*
 * The list holds the session's groups as shared pointers in tab order, and most members pass the
 * call on to each group in turn. New points reach groups through Master_ProcessDataPointsAdded,
 * which makes one program key per run of points from a file and lets FileNewPoint offer each point
 * to every group. When no group takes a point, an automatic group is made for it, and at the end
 * every group processes its added points. Remove_Ptr destroys a group, takes it out and renumbers
 * the rest, so each group's Index stays its position. WithdrawResults takes a closing group's
 * series values off its files, and removes the points and then the equations left holding no
 * value.
 */
#include "datagroup/clsDataGroupList.h"

#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"
#include "settings/clsMRUList.h"
#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/IDataGroupIndexList.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

#include <QSet>

namespace sorvala {

clsDataGroupList::clsDataGroupList() = default;

clsDataGroupList::~clsDataGroupList()
{
    // Clear and Master_ClearSession empty the list after destroying, so a group is destroyed here
    // only if it is still listed.
    for (const GroupPtr& group : m_Groups)
        group->Destroy();
}

bool clsDataGroupList::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files,
                                               KeyedCollection<clsDataGroup>& removedGroups)
{
    bool changed = false;
    for (const GroupPtr& group : m_Groups) {
        if (group->ProcessDataFilesRemoved(files))
            changed = true;
    }
    // Runs from last to first because Remove_Ptr shifts and renumbers the groups behind the
    // removed one. With groups 0, 1 and 2 where 1 and 2 have no files, 2 goes and then 1 goes, and
    // 0 keeps its index.
    for (qint32 i = count() - 1; i >= 0; --i) {
        // Held by value, so the group outlives its removal from m_Groups and goes on in
        // removedGroups.
        const GroupPtr group = m_Groups.at(i);
        if (group->DataFileCount() == 0) {
            removedGroups.Add(group);
            Remove_Ptr(group);
        }
    }
    return changed;
}

void clsDataGroupList::ReCreateAllSeries()
{
    for (const GroupPtr& group : m_Groups)
        group->UpdateAfterDataPointsChange();
}

void clsDataGroupList::DebugPrint_DataFiles(QString& indent) const
{
    for (const GroupPtr& group : m_Groups)
        group->DebugPrint_DataFiles(indent);
}

void clsDataGroupList::GraphsOptionChanged_SeriesName()
{
    for (const GroupPtr& group : m_Groups)
        group->GraphsOptionChanged_SeriesName();
}

void clsDataGroupList::GraphsOptionChanged_ColourIndexes()
{
    for (const GroupPtr& group : m_Groups)
        group->GraphsOptionChanged_ColourIndexes();
}

void clsDataGroupList::CreateAllColourIndex(qint32 id, const QString& str)
{
    for (const GroupPtr& group : m_Groups)
        group->CreateAllColourIndex(id, str);
}

bool clsDataGroupList::WithdrawResults(const clsDataGroup& group)
{
    const std::shared_ptr<clsDataFileList> files = group.DataFileList();
    // A group without files has nothing to withdraw and reports no change.
    if (!files || files->count() == 0)
        return false;
    // The values its series wrote, and those of series that are gone (an
    // earlier build of its graphs), which nothing reads any more.
    const QSet<qint32> own = group.GraphSeriesUIDs();
    // A value is dropped when a series of this group wrote it, or when its UID no longer finds a
    // live series.
    const auto drop = [&own](qint32 uid) { return own.contains(uid) || !clsSeries::FromObjectId(uid); };
    bool changed = false;
    QList<std::shared_ptr<clsEqn>> gone;
    for (const auto& file : files->FileCollection()) {
        for (const auto& equation : file->EquationList()) {
            // Only grouped equations are touched; a zero count means this equation lost nothing
            // and the file is unchanged for it.
            if (!equation->Grouped() || equation->RemoveSeriesValues(drop) == 0)
                continue;
            changed = true;
            // Made to hold results that no series holds now: neither the file
            // nor the session gives it.
            if (equation->MadeForSeries() && equation->SeriesValueCount() == 0)
                gone.append(equation);
        }
    }
    if (gone.isEmpty())
        return changed;
    // The master list is given raw pointers so it can match points to these equations.
    QSet<const clsEqn*> equations;
    for (const auto& equation : std::as_const(gone))
        equations.insert(equation.get());
    // The points go before their equations: the master list lets them go,
    // and a group's list that still holds one passes over it (a point let go
    // has no equation) until the group gathers its equation points again.
    if (const std::shared_ptr<clsDataPointList> master = Services().DataPointList())
        master->RemoveEquationPoints(equations);
    for (const auto& equation : std::as_const(gone)) {
        // An equation with no data file is left in place, but the result is still true because
        // values were removed.
        if (clsDataFile* file = equation->DataFile())
            file->Equations().RemoveEquation(equation.get());
    }
    return true;
}

bool clsDataGroupList::Remove_Ptr(const GroupPtr& group)
{
    if (!group)
        return false;
    // The local copy keeps the group alive even when the caller's reference is the list's own
    // element, which removeAt releases.
    const GroupPtr keep = group;
    keep->Destroy();
    // The group's Index names its position; a stale one is not trusted.
    qint32 position = keep->Index();
    // An Index outside the list, or one that names another group, falls back to a search. A group
    // not in the list gives -1: nothing is removed, yet the list is renumbered and true is
    // returned.
    if (position < 0 || position >= count() || m_Groups.at(position) != keep)
        position = static_cast<qint32>(m_Groups.indexOf(keep));
    if (position >= 0)
        m_Groups.removeAt(position);
    RenumberGroups();
    return true;
}

void clsDataGroupList::RenumberGroups()
{
    for (qint32 i = 0; i < count(); ++i)
        m_Groups.at(i)->Index(i);
}

clsDataGroupList::GroupPtr clsDataGroupList::DataGroup(qint32 position) const
{
    return position >= 0 && position < count() ? m_Groups.at(position) : nullptr;
}

clsDataGroupList::GroupPtr clsDataGroupList::CreateGroup(const QString& name, bool noMenuRefresh)
{
    GroupPtr group = clsDataGroup::Create();
    // Appended before Index is set, so count() - 1 is the new group's position.
    m_Groups.append(group);
    group->Init(this);
    group->DataGroupName(name);
    group->Index(count() - 1);
    // Callers pass true to skip refreshing the group menu.
    if (!noMenuRefresh)
        Master_UpdateMainMenuList();
    return group;
}

clsDataGroupList::GroupPtr clsDataGroupList::CreateGroupForPoint(const std::shared_ptr<clsDataPoint>& point,
                                                                 const QString& programKey)
{
    const clsDataFile* file = point->DataFile();
    // The automatic group is named after the point file's program name without extension, or gets
    // an empty name when the point has no file.
    GroupPtr group = CreateGroup(file ? file->ProgramNameNoExt() : QString(), false);
    group->AutoImportProgramData(true);
    group->AddDataPoint(point, true, programKey);
    return group;
}

void clsDataGroupList::FileNewPoint(const std::shared_ptr<clsDataPoint>& point, const QString& programKey,
                                    KeyedCollection<clsDataGroup>& newGroups)
{
    const qint32 kind = point->DataPointValueType();
    // Only data set and equation points are filed; any other kind is ignored.
    if (kind != clsDataPoint::KindDataSet && kind != clsDataPoint::KindEquation)
        return;
    bool taken = false;
    // Every group is asked: one point may join several groups.
    for (const GroupPtr& group : std::as_const(m_Groups)) {
        if (group->AddDataPoint(point, false, programKey))
            taken = true;
    }
    // A new group is made only when no existing group took the point.
    if (!taken)
        newGroups.Add(CreateGroupForPoint(point, programKey));
}

void clsDataGroupList::Master_ProcessDataPointsAdded(const KeyedCollection<clsDataPoint>& newPoints,
                                                     KeyedCollection<clsDataGroup>& newGroups)
{
    newGroups.Clear();
    // Points come file by file: the file's program key is made once per file.
    const clsDataFile* lastFile = nullptr;
    QString programKey;
    for (const auto& point : newPoints) {
        if (!point || !point->AutoImport())
            continue;
        const clsDataFile* file = point->DataFile();
        // A new key is made whenever the file differs from the previous point's, so a file whose
        // points are not consecutive has its key made again.
        if (file != lastFile) {
            lastFile = file;
            programKey = file ? clsDataGroup::ProgramKey(*file) : QString();
        }
        FileNewPoint(point, programKey, newGroups);
    }
    // Iterates a snapshot, so groups added to or removed from m_Groups during processing do not
    // disturb the loop.
    const QList<GroupPtr> groups = m_Groups;
    for (const GroupPtr& group : groups)
        group->ProcessDataPoints_Added();
}

QString clsDataGroupList::UniqueGroupName(const QString& name) const
{
    QSet<QString> taken;
    for (const GroupPtr& group : m_Groups)
        taken.insert(group->DataGroupName().trimmed().toLower());
    QString candidate = name;
    qint32 n = 0;
    // The comparison is trimmed and in lower case. If "lot" and "lot (1)" are taken, "Lot" becomes
    // "Lot (2)".
    while (taken.contains(candidate.trimmed().toLower())) {
        ++n;
        candidate = name + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    }
    return candidate;
}

void clsDataGroupList::CreateNewDataGroup(const QString& name, const clsStringList& dataFileUIDs, GroupPtr& group)
{
    const QString groupName = UniqueGroupName(name);
    QSet<qint32> uids;
    for (qint32 i = 0; i < dataFileUIDs.count(); ++i) {
        bool ok = false;
        // Entries that do not parse as integers are skipped, and repeated UIDs collapse in the
        // set.
        const qint32 uid = dataFileUIDs.ValStr(i).trimmed().toInt(&ok);
        if (ok)
            uids.insert(uid);
    }
    QList<std::shared_ptr<clsDataPoint>> collected;
    // Guards against a point that appears twice in the master collection being added twice.
    QSet<const clsDataPoint*> seen;
    for (const auto& point : Services().DataPointList()->Collection()) {
        if (point->DataPointValueType() != clsDataPoint::KindDataSet || !point->AutoImport())
            continue;
        const clsDataFile* file = point->DataFile();
        if (!file || !uids.contains(file->UID()) || seen.contains(point.get()))
            continue;
        seen.insert(point.get());
        collected.append(point);
    }
    // With no matching point, no group is made and the caller's pointer is left as it was.
    if (collected.isEmpty())
        return;
    group = CreateGroup(groupName, false);
    group->AutoImportProgramData(false);
    // Points are added one by one, and the group processes them once after the last.
    for (const auto& point : std::as_const(collected))
        group->AddDataPoint(point, true);
    group->ProcessDataPoints_Added();
    group->IsUser(true);
    if (IApplicationWindows* windows = Services().Windows()) {
        KeyedCollection<clsDataGroup> added;
        added.Add(group);
        windows->Process_DataGroupsAdded(added);
    }
}

void clsDataGroupList::Master_UpdateMainMenuList()
{
    IApplicationWindows* windows = Services().Windows();
    IMenuControlArray* menu = windows ? windows->DataGroupMenu() : nullptr;
    // Without a window or its group menu, nothing is written.
    if (!menu)
        return;
    // One item per group in the order of their tabs, also where two groups
    // share a name: item i selects group i.
    QStringList names;
    names.reserve(m_Groups.size());
    for (const GroupPtr& group : m_Groups)
        names.append(group->DataGroupName());
    clsMRUList::WriteMenu(*menu, windows->DataGroupMenuSeparator(), names, true, false);
}

void clsDataGroupList::Master_ClearSession()
{
    // Every group clears its session before any group is destroyed.
    for (const GroupPtr& group : m_Groups)
        group->Master_ClearSession();
    for (const GroupPtr& group : m_Groups)
        group->Destroy();
    m_Groups.clear();
}

void clsDataGroupList::Clear()
{
    for (const GroupPtr& group : m_Groups)
        group->Clear();
    for (const GroupPtr& group : m_Groups)
        group->Destroy();
    m_Groups.clear();
}

// The report is accepted and ignored.
void clsDataGroupList::DataGroupChanged(clsDataGroup* group) { Q_UNUSED(group); }

QList<clsGraph*> clsDataGroupList::GetAll_MainGraphs_Coll() const
{
    QList<clsGraph*> graphs;
    for (const GroupPtr& group : m_Groups) {
        if (clsGraph* graph = group->GetMainGraph())
            graphs.append(graph);
    }
    return graphs;
}

QList<clsGraph*> clsDataGroupList::GetAll_Graphs_Coll() const
{
    QList<clsGraph*> graphs;
    for (const GroupPtr& group : m_Groups) {
        if (clsGraph* graph = group->GetMainGraph())
            graphs.append(graph);
        // Each group contributes its main graph first, then its index list's graph settings.
        if (const std::shared_ptr<IDataGroupIndexList> indexList = group->GetIndexList())
            graphs.append(indexList->IndexGraphSettings());
    }
    return graphs;
}

QList<std::shared_ptr<clsSeries>> clsDataGroupList::GetAll_MainGraphSeries_Coll() const
{
    QList<std::shared_ptr<clsSeries>> series;
    for (clsGraph* graph : GetAll_MainGraphs_Coll())
        series.append(graph->SeriesList().SeriesCollection());
    return series;
}

void clsDataGroupList::DebugPrint() const
{
    if (!DebugLogActive())
        return;
    // The line gives the group count, with ", master" added for the master list.
    DebugLog(QStringLiteral("DataGroupList: %1 groups%2").arg(count()).arg(m_IsMaster ? QStringLiteral(", master") : QString()));
    for (const GroupPtr& group : m_Groups)
        group->DebugPrint();
}

} // namespace sorvala
