#pragma once
#include "foundation/KeyedCollection.h"
#include "graph/IGraphDataGroup.h"
#include "platform/LiveObjectCounter.h"
#include "platform/clsObjectRegistry.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class IDataGroupObjectContent;
class IDataGroupIndexList;
class IIndexGraphsView;
class IObjectTabsView;
class IRawDataView;
class IReportView;
class ITableGridView;
class clsDataFile;
class clsDataFileList;
class clsDataGroupList;
class clsDataGroupObject;
class clsDataPoint;
class clsDataPointList;
class clsGraph;
class ctrlGCanvas;

// One analysis group of the session, shown as one tab of the main window. It
// holds the data points offered to it, the equation points of its data files,
// those data files, and its objects (the main graph first), one of which is
// the current object.
//
// A group is automatic (one per test program, filled at import) or a user
// group (made from chosen files; later imports add nothing to it). Groups are
// made through Create, which runs Initialise on the finished group.
//
// Offering a point costs one hash lookup: beside its data files the group
// keeps their lower-cased test-program names.
class clsDataGroup : public IGraphDataGroup,
                     public RegisteredObject<clsDataGroup>,
                     public LiveCounted<clsDataGroup> {
public:
    static constexpr const char* ClassName = "clsDataGroup";
    using PointPtr = std::shared_ptr<clsDataPoint>;
    using ObjectPtr = std::shared_ptr<clsDataGroupObject>;

    // A new group with its objects (Initialise has run).
    static std::shared_ptr<clsDataGroup> Create();
    ~clsDataGroup() override;
    clsDataGroup(const clsDataGroup&) = delete;
    clsDataGroup& operator=(const clsDataGroup&) = delete;

    // Session clear: both point lists and every object clear their sessions and
    // are released.
    void Master_ClearSession();
    // Breaks every link: a linked group first lets go of its views (no view
    // keeps showing its objects), then lists, objects, the current object, the
    // data files and the pending points are let go; the owner list is forgotten.
    void Destroy();
    // Every object empties its wrapped object; no object is current after.
    void Clear();
    // Writes the group's data files to the debug log; the indent is left as it was.
    void DebugPrint_DataFiles(QString& indent) const;

    qint32 AnalysisTypeID() const { return m_AnalysisTypeID; }
    void AnalysisTypeID(qint32 value) { m_AnalysisTypeID = value; }
    // The removed files leave the group, its point lists and its objects; a
    // graph object left without series is removed. True when the group changed.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files);
    // Whether the last removal took anything of the group's own: a file, a
    // point, a graph's series. Every removal asks every group, so one that
    // held none of the files answers false until the next removal.
    bool HeldRemovedFiles() const { return m_HeldRemovedFiles; }
    bool IsUser() const { return m_IsUser; }
    void IsUser(bool value) { m_IsUser = value; }
    // The tab's image: 25 for a user group, 24 for an automatic one.
    qint32 TabIconIndex() const { return m_IsUser ? 25 : 24; }

    // The object at a 0-based position; false, leaving `object` as it was,
    // outside 0 .. ObjectCount() - 1.
    bool GetDataGroupObject(qint32 index, ObjectPtr& object) const;
    // The object whose Index is `index`: while a session loads, the position
    // it was saved at. False, leaving `object` as it was, when none has it.
    bool GetDataGroupObject_Saved(qint32 index, ObjectPtr& object) const;
    // Removes the current object when the user may remove it; the current
    // index then stays in range. False when it may not be removed.
    bool RemoveSelectedObject();
    // Writes the objects to the debug log.
    void DebugObjects() const;
    // Option changes passed to every graph object's graph.
    void GraphsOptionChanged_SeriesName();
    void GraphsOptionChanged_ColourIndexes();
    void CreateAllColourIndex(qint32 id, const QString& str);
    // The program type (variant bits cleared) and the analysis type as texts.
    QString ProgramTypeText() const;
    QString AnalysisTypeText(bool withProgramType) const;

    // --- IGraphDataGroup
    std::shared_ptr<clsDataPointList> DataPointList() const override { return m_DataPointList; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return m_EquationPointList; }
    clsGraph* GetMainGraph() const override;
    std::shared_ptr<clsDataFileList> DataFileList() const override { return m_DataFiles; }
    void UpdateAfterDataPointsChange() override;
    // The same after points came: a graph keeps the series that did not change.
    void UpdateAfterDataPointsAdded();
    // Run after the graph and data dialogs: the update above.
    void ApplyManageGraph() override;
    void NewPointsAddedComplete_Subscribe(clsGraph* graph) override;
    void NewPointsAddedComplete_Unsubscribe(clsGraph* graph) override;

    // The object shown in the group's object tab. A removed object stays the
    // current one (and stays alive) until the next refresh.
    ObjectPtr CurrentObject() const { return m_CurrentObject; }
    qint32 ObjectCount() const { return static_cast<qint32>(m_Objects.size()); }
    // The object at a 0-based position; null outside the range.
    ObjectPtr Object(qint32 index) const;
    const QList<ObjectPtr>& Objects() const { return m_Objects; }
    // -1 or the position set last. Setting a position outside the objects is
    // ignored; setting the current one again refreshes only after LinkObjects.
    qint32 CurrentObjectIndex() const { return m_CurrentObjectIndex; }
    void CurrentObjectIndex(qint32 value);
    // Makes the object at the current index the current object. Drawing it
    // comes with the page canvas; while the group's tab is not in front
    // (IObjectTabsView::InFront) the drawing waits: ViewOutdated says so.
    void RefreshCurrentObject(bool redraw);
    // A drawing of the current object was left for when the group's tab is in
    // front again; the next RefreshCurrentObject(true) in front makes it.
    bool ViewOutdated() const { return m_ViewOutdated; }
    // The main window shows this group: the next CurrentObjectIndex assignment
    // refreshes even when the index does not change.
    void LinkObjects();

    // --- the page canvas that shows the group's graphs
    // The canvas half of linking the group's views: the canvas is kept (not
    // owned) and each resize of its picture redraws the current object. Null
    // unlinks it.
    void LinkObjects(ctrlGCanvas* canvas);
    ctrlGCanvas* CtrlCanvas() const override;
    // All six views of the main window: kept (not owned) until UnlinkObjects;
    // the next CurrentObjectIndex assignment refreshes.
    void LinkObjects(IObjectTabsView* tabs, ctrlGCanvas* canvas, ITableGridView* table, IReportView* report,
                     IRawDataView* rawData, IIndexGraphsView* indexGraphs);
    // Lets go of every view: the canvas shows no object and a cleared picture,
    // so does the report's canvas. A group without a linked canvas does nothing.
    void UnlinkObjects();
    IObjectTabsView* CtrlGraphsTab() const { return m_CtrlGraphsTab; }
    ITableGridView* CtrlTable() const { return m_CtrlTable; }
    IReportView* CtrlReport() const { return m_CtrlReport; }
    IRawDataView* CtrlRawDataCtrl() const { return m_CtrlRawData; }
    IIndexGraphsView* CtrlIndexGraphsCtrl() const { return m_CtrlIndexGraphs; }

    // Stores the owner list.
    void Init(clsDataGroupList* owner) { m_OwnerList = owner; }
    clsDataGroupList* OwnerList() const { return m_OwnerList; }
    // Makes the group's objects once: the main graph and its index list (unless
    // a session is being loaded).
    void Initialise();
    // The "Series Values Table" object, appended: rows by series, grouping fixed.
    void CreateSeriesValuesTable();
    bool Initialised() const { return m_Initialised; }
    // The main graph object with its default set-up; false (nothing made)
    // while a session is being loaded.
    bool CreateMainGraph(std::shared_ptr<clsGraph>& graph);
    // Adds an object of a type wrapping `content`, directly after the object
    // wrapping `insertAfter` when there is one, else at the end; every object
    // is then renumbered. `index` receives the new object's position.
    ObjectPtr AddObject(qint32 objectType, std::shared_ptr<IDataGroupObjectContent> content, bool canBeRemoved,
                        const IDataGroupObjectContent* insertAfter, qint32& index);
    // A raw-data object (removable) whose model shows the graph's data sets,
    // directly after the graph's object, or at the end when the graph is not
    // in the group. `index` receives its position (-1 when no model could be
    // made).
    void CreateRawData(const std::shared_ptr<clsGraph>& graph, qint32& index);
    // An index-list object (removable) whose index graphs derive from the
    // graph, directly after the graph's object. `index` receives its position
    // (-1 when no list could be made).
    void CreateIndexList(const std::shared_ptr<clsGraph>& graph, qint32& index);
    // A report (removable) of the graph, directly after the graph's object,
    // or at the end when the graph is not in the group. `index` receives its
    // position (-1 when no report could be made).
    void CreateReport(const std::shared_ptr<clsGraph>& graph, qint32& index);
    // The index list of the first index-list object; null when none.
    std::shared_ptr<IDataGroupIndexList> GetIndexList() const;
    // Marks the index graphs of every index list out of date when what they
    // read moved since they were last marked: the group's points, files and
    // file values, its graphs' series and shear-cell results, and the
    // program-wide settings. Each graph is worked out when it is next read.
    // A group without index graphs does nothing. True when the graphs were
    // marked; nothing is worked out or drawn.
    bool UpdateIndexGraphs();
    IGraphDataGroupObject* IndexListGroupObject() const override;
    IGraphDataGroupObject* IndexListGroupObjectOf(const clsGraph* graph) const override;

    qint32 Index() const { return m_Index; }
    void Index(qint32 value) { m_Index = value; }
    qint32 UID() const { return ObjectId(); }
    const QString& DataGroupName() const override { return m_DataGroupName; }
    void DataGroupName(const QString& value) { m_DataGroupName = value; }
    bool AutoImportProgramData() const { return m_AutoImportProgramData; }
    void AutoImportProgramData(bool value) { m_AutoImportProgramData = value; }
    // True when a data file of the group has this test program (file name
    // without folder and extension), compared in lower case.
    bool ProgramNameExists(const QString& programName) const;
    // Whether the point list of the current object's graph holds the point.
    bool ContainsDataPoint(const clsDataPoint* point) const;
    qint32 DataPointCount() const;
    // The point at a 0-based position; null outside the list.
    PointPtr DataPoint(qint32 index) const;
    qint32 DataFileCount() const;
    // The name and the test program of the data file at a 0-based position.
    QString DFName(qint32 index) const;
    QString DataFileProgram(qint32 index) const;

    // Commits the points accepted since the last commit: they join the point
    // list, the files and equation points are rebuilt, subscribed graphs hear
    // of it and the graphs are rebuilt. Nothing pending does nothing.
    void ProcessDataPoints_Added();
    // Drops the pending removed points the same way.
    void ProcessDataPoints_Removed();
    // The UIDs of the series of the group's graphs: the series whose
    // results the group's analyses write onto its files.
    QSet<qint32> GraphSeriesUIDs() const;
    // The equation points of the group's files, in the master list's order;
    // when any were found, the index list hears of it. Always false.
    bool UpdateEquationList();
    // The first object of a type and its position; false, null and -1 when none.
    bool GetDataGroupObject_Type(qint32 objectType, ObjectPtr& object, qint32& index) const;

    // Offers a point: taken (pending until the next commit) when forced, or when
    // the group takes new points and holds a file of the point's test program.
    bool AddDataPoint(const PointPtr& point, bool force);
    // The same with the lower-cased test program of the point's file known.
    bool AddDataPoint(const PointPtr& point, bool force, const QString& programKey);
    // The points waiting for the next removal commit; only the caller fills it.
    QList<PointPtr>& PendingRemovedPoints() { return m_PendingRemoved; }

    void DebugPrint() const;

    // The lower-cased test program of a file, as groups compare it.
    static QString ProgramKey(const clsDataFile& file);

    // --- Session file
    // Writes the group's element: its values, both point lists (references into
    // the master list) and every object, renumbered first. Always true.
    bool XML_Save(pugi::xml_node parent, const QString& name);
    // Reads a group element into a group made for the load: false, with an
    // error line, when the element has no "Idx"; the results of the point-list
    // and object loaders do not change the answer.
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
    // Reads the objects' element: the objects are replaced by those loaded, in
    // saved order, and the data files follow from the loaded points. False,
    // with an error line, when its first attribute is not "Count" (the objects
    // stay) or an object does not load (those before it stay).
    bool XML_Load_GroupObjects(pugi::xml_node element, const QString& name, QString& errorText);

private:
    void UpdateGraphsAfterPointsChange(bool changedSeriesOnly);
    // What the index graphs read, as UpdateIndexGraphs compares it.
    QStringList IndexGraphInputs() const;
    clsDataGroup();
    void RenumberObjects();
    void SetupMainGraphForAnalysisType(clsGraph& graph);
    void RebuildDataFileList();
    void SetGraphsSetupChanged(qint32 flag);
    bool HoldsFile(const clsDataFile* file) const;
    void AddFile(const std::shared_ptr<clsDataFile>& file, const QString& programKey);
    void RebuildProgramKeys();

    clsDataGroupList* m_OwnerList = nullptr;
    bool m_Initialised = false;
    std::shared_ptr<clsDataPointList> m_DataPointList;
    std::shared_ptr<clsDataPointList> m_EquationPointList;
    qint32 m_Index = 0;
    QString m_DataGroupName;
    qint32 m_AnalysisTypeID = 0;
    bool m_AutoImportProgramData = true;
    QList<ObjectPtr> m_Objects;
    ObjectPtr m_CurrentObject;
    qint32 m_CurrentObjectIndex = -1;
    bool m_RefreshPending = false;
    bool m_ViewOutdated = false;
    // The data files, keyed by their UID, and how many of them have each
    // lower-cased test program.
    std::shared_ptr<clsDataFileList> m_DataFiles;
    QHash<QString, qint32> m_ProgramKeys;
    QList<PointPtr> m_PendingAdded;
    QList<PointPtr> m_PendingRemoved;
    bool m_HeldRemovedFiles = false;
    bool m_IsUser = false;
    // IndexGraphInputs when the index graphs were last worked out.
    QStringList m_IndexGraphsBuiltFor;
    // Graphs that hear when new points have been added.
    QList<clsGraph*> m_NewPointsSubscribers;
    // The linked page canvas and the connections to its resize and its end.
    void ReplaceCanvas(ctrlGCanvas* old, ctrlGCanvas* canvas);
    QPointer<ctrlGCanvas> m_CtrlCanvas;
    QMetaObject::Connection m_CanvasResized;
    QMetaObject::Connection m_CanvasDestroyed;
    // The other views, lent by the main window.
    IObjectTabsView* m_CtrlGraphsTab = nullptr;
    ITableGridView* m_CtrlTable = nullptr;
    IReportView* m_CtrlReport = nullptr;
    IRawDataView* m_CtrlRawData = nullptr;
    IIndexGraphsView* m_CtrlIndexGraphs = nullptr;
};

} // namespace sorvala
