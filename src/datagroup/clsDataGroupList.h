#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QList>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsDataGroup;
class clsDataPoint;
class clsGraph;
class clsSeries;
class clsStringList;

// The session's data groups in tab order, each group's Index its 0-based
// position. The list files the points of newly imported files into groups
// (one automatic group per test program that no group takes yet), makes user
// groups from chosen files, removes groups left without files and fills the
// main window's menu of groups.
class clsDataGroupList : public LiveCounted<clsDataGroupList> {
public:
    static constexpr const char* ClassName = "clsDataGroupList";
    using GroupPtr = std::shared_ptr<clsDataGroup>;

    clsDataGroupList();
    ~clsDataGroupList();
    clsDataGroupList(const clsDataGroupList&) = delete;
    clsDataGroupList& operator=(const clsDataGroupList&) = delete;

    // Every group drops what came from the files; groups left without data
    // files are then removed (last to first) and appended to `removedGroups`.
    // True when a group changed.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files,
                                 KeyedCollection<clsDataGroup>& removedGroups);
    // Every group rebuilds its graphs (after the files' user variables changed).
    void ReCreateAllSeries();
    // Writes every group's files to the debug log; the indent is left as it was.
    void DebugPrint_DataFiles(QString& indent) const;
    bool IsMaster() const { return m_IsMaster; }
    void IsMaster(bool value) { m_IsMaster = value; }
    void GraphsOptionChanged_SeriesName();
    void GraphsOptionChanged_ColourIndexes();
    void CreateAllColourIndex(qint32 id, const QString& str);
    qint32 count() const { return static_cast<qint32>(m_Groups.size()); }
    // Destroys the group and takes it out; the groups behind it are renumbered.
    bool Remove_Ptr(const GroupPtr& group);
    // Takes off the group's files what its analyses alone wrote there: the
    // values of its graphs' series, and the equations made for them that no
    // other series holds, with their points, which the master list lets go.
    // The files are then as a session opened without the group gives them.
    // A group the user closes does this first. True when a file changed.
    bool WithdrawResults(const clsDataGroup& group);
    qint32 DataGroupCount() const { return count(); }
    // The group at a 0-based position; null outside the list.
    GroupPtr DataGroup(qint32 position) const;
    const QList<GroupPtr>& DataGroupCollection() const { return m_Groups; }
    // A user group of the named files' auto-import step points, named uniquely;
    // nothing is made (and `group` is left as it was) when the files give no
    // such point. The main window hears of the new group.
    void CreateNewDataGroup(const QString& name, const clsStringList& dataFileUIDs, GroupPtr& group);
    // Fills the main window's menu of groups, one numbered item per name.
    void Master_UpdateMainMenuList();
    // Session clear: every group clears its session; the list is emptied.
    void Master_ClearSession();
    // Every group clears its objects, then the groups are let go.
    void Clear();
    // A group reports that its points changed.
    void DataGroupChanged(clsDataGroup* group);
    // Files the auto-import points among the new points into groups, making a
    // group for each test program no group takes; then every group commits.
    void Master_ProcessDataPointsAdded(const KeyedCollection<clsDataPoint>& newPoints,
                                       KeyedCollection<clsDataGroup>& newGroups);
    // The main graph of every group that has one, in group order.
    QList<clsGraph*> GetAll_MainGraphs_Coll() const;
    // Every graph whose settings can name a user variable: the main graphs
    // and the index graphs of every group, group by group.
    QList<clsGraph*> GetAll_Graphs_Coll() const;
    // Every series of those graphs, graph by graph.
    QList<std::shared_ptr<clsSeries>> GetAll_MainGraphSeries_Coll() const;
    void DebugPrint() const;

    // The name, or the name with " (n)" for the first n that no group's name
    // matches (trimmed, in lower case).
    QString UniqueGroupName(const QString& name) const;

    // --- Session file
    // Writes the list's element with one child per group ("DG_000000" ...).
    bool XML_Save(pugi::xml_node parent, const QString& name);
    // Reads the list's element: false, with an error line and the list
    // unchanged, when it has no "Count". Otherwise the list is emptied (the
    // groups are let go, not destroyed) and each child named after its
    // position loads into a new group; a group whose own load fails stays in
    // the list, and only a loaded group refreshes the group menu.
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
    // A session load that failed puts back the groups it found: every group in
    // the list that is not among them is destroyed, the given groups become the
    // list and are renumbered.
    void RestoreGroups(const QList<GroupPtr>& groups);

private:
    GroupPtr CreateGroup(const QString& name, bool noMenuRefresh);
    GroupPtr CreateGroupForPoint(const std::shared_ptr<clsDataPoint>& point, const QString& programKey);
    void FileNewPoint(const std::shared_ptr<clsDataPoint>& point, const QString& programKey,
                      KeyedCollection<clsDataGroup>& newGroups);
    void RenumberGroups();

    QList<GroupPtr> m_Groups;
    bool m_IsMaster = false;
};

} // namespace sorvala
