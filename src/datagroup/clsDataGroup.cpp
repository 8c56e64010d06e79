/*
 * A data group holds three things: a list of data points taken from session files, the files
 * behind those points (keyed by UID and counted per lower-case program name), and an ordered list
 * of wrapped objects shown on tabs (graphs, table, raw data, report, index list). Points are
 * queued by AddDataPoint and enter the point list in ProcessDataPoints_Added. That call rebuilds
 * the file and equation-point lists, notifies subscribed graphs, then rebuilds each graph; file
 * removal goes through ProcessDataFilesRemoved. Apart from the main graph, the objects come from
 * makers that higher layers register, so any of them may be absent. Views attach through
 * LinkObjects, and the canvas signal connections, which capture the group, are dropped in
 * ReplaceCanvas and the destructor. Index graphs are marked out of date only when a fingerprint of
 * their inputs changes.
 */
#include "datagroup/clsDataGroup.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "platform/modBrintelDebugLogger.h"
#include "drawing/clsGDIPen.h"
#include "canvas/ctrlGCanvas.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/IDataGroupTable.h"
#include "datagroup/IDataGroupRawData.h"
#include "datagroup/IDataGroupReport.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "model/IDataGroupViews.h"
#include "datafile/clsEqn.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "settings/modGlobals.h"

#include <QSet>

namespace sorvala {

namespace {

// The UID as decimal text keys the group's file collection. HoldsFile, AddFile and removal all use
// this key, so a UID is held at most once.
QString FileKey(const clsDataFile& file) { return QString::number(file.UID()); }

// The shared file object behind a file of the session.
std::shared_ptr<clsDataFile> SessionFile(const clsDataFile* file)
{
    std::shared_ptr<clsDataFile> shared;
    if (file && Services().DataFileList()->GetDataFileFromUID(file->UID(), shared) && shared.get() == file)
        return shared;
    return nullptr;
}

} // namespace

std::shared_ptr<clsDataGroup> clsDataGroup::Create()
{
    // Initialise runs only after the shared pointer owns the group, because it hands `this` to the
    // new graph and objects.
    std::shared_ptr<clsDataGroup> group(new clsDataGroup());
    group->Initialise();
    return group;
}

// The three lists start empty. Master_ClearSession and Destroy set them to null, which is why
// every reader checks them before use.
clsDataGroup::clsDataGroup()
    : m_DataPointList(std::make_shared<clsDataPointList>()),
      m_EquationPointList(std::make_shared<clsDataPointList>()),
      m_DataFiles(std::make_shared<clsDataFileList>())
{
}

clsDataGroup::~clsDataGroup()
{
    // The canvas connections' lambdas capture `this`, so they must be cut before the group's
    // memory goes.
    for (QMetaObject::Connection* connection : {&m_CanvasResized, &m_CanvasDestroyed})
        if (*connection)
            QObject::disconnect(*connection);
    // No graph may keep pointing at a group that is gone.
    const QList<clsGraph*> subscribers = m_NewPointsSubscribers;
    for (clsGraph* graph : subscribers)
        graph->DataGroup(nullptr);
    for (const ObjectPtr& object : m_Objects)
        object->Destroy();
}

// Unlike Destroy, this leaves the linked views, the subscribers and the file list untouched. It
// empties and drops the point lists and every object.
void clsDataGroup::Master_ClearSession()
{
    if (m_DataPointList)
        m_DataPointList->Master_ClearSession();
    if (m_EquationPointList)
        m_EquationPointList->Master_ClearSession();
    m_DataPointList.reset();
    m_EquationPointList.reset();
    for (const ObjectPtr& object : m_Objects)
        object->Master_ClearSession();
    m_Objects.clear();
    m_CurrentObject.reset();
}

// Objects stay in the list with their content cleared. No object is current afterwards.
void clsDataGroup::Clear()
{
    for (const ObjectPtr& object : m_Objects)
        object->Clear();
    m_CurrentObjectIndex = -1;
    m_CurrentObject.reset();
}

void clsDataGroup::Destroy()
{
    // A group destroyed while shown (its files removed, its tab closed) must not
    // leave the views drawing its objects.
    UnlinkObjects();
    ReplaceCanvas(m_CtrlCanvas.data(), nullptr);
    m_CtrlGraphsTab = nullptr;
    m_CtrlTable = nullptr;
    m_CtrlReport = nullptr;
    m_CtrlRawData = nullptr;
    m_CtrlIndexGraphs = nullptr;
    if (m_DataPointList)
        m_DataPointList->Destroy();
    m_OwnerList = nullptr;
    m_DataPointList.reset();
    m_EquationPointList.reset();
    const QList<clsGraph*> subscribers = m_NewPointsSubscribers;
    for (clsGraph* graph : subscribers)
        graph->DataGroup(nullptr);
    for (const ObjectPtr& object : m_Objects)
        object->Destroy();
    m_Objects.clear();
    m_CurrentObject.reset();
    m_DataFiles.reset();
    m_ProgramKeys.clear();
    m_PendingAdded.clear();
    m_PendingRemoved.clear();
}

void clsDataGroup::DebugPrint_DataFiles(QString& indent) const
{
    if (!DebugLogActive() || !m_DataFiles)
        return;
    DebugLog(indent + QStringLiteral("DataGroup: ") + m_DataGroupName);
    for (const auto& file : m_DataFiles->FileCollection())
        DebugLog(indent + QStringLiteral("  DataFile: ") + file->DFNameFull());
}

// ---------------------------------------------------------------------------
// Objects

bool clsDataGroup::GetDataGroupObject(qint32 index, ObjectPtr& object) const
{
    // Looks the object up by position. GetDataGroupObject_Saved instead matches the stored Index,
    // the one a session refers to.
    if (index < 0 || index >= ObjectCount())
        return false;
    object = m_Objects.at(index);
    return true;
}

// RenumberObjects keeps Index equal to position after each AddObject. The removals in
// RemoveSelectedObject and ProcessDataFilesRemoved do not renumber, so until the next add the two
// lookups can disagree.
bool clsDataGroup::GetDataGroupObject_Saved(qint32 index, ObjectPtr& object) const
{
    for (const ObjectPtr& candidate : m_Objects) {
        if (candidate->Index() == index) {
            object = candidate;
            return true;
        }
    }
    return false;
}

clsDataGroup::ObjectPtr clsDataGroup::Object(qint32 index) const
{
    return index >= 0 && index < ObjectCount() ? m_Objects.at(index) : nullptr;
}

// Removes the entry at m_CurrentObjectIndex, but m_CurrentObject keeps pointing at the removed
// object until the next refresh.
bool clsDataGroup::RemoveSelectedObject()
{
    if (!m_CurrentObject || !m_CurrentObject->CanBeRemoved())
        return false;
    if (m_CurrentObjectIndex < 0 || m_CurrentObjectIndex >= ObjectCount())
        return false;
    m_Objects.removeAt(m_CurrentObjectIndex);
    // The index is clamped to the new last entry: with 4 objects and index 3, it becomes 2. When
    // the list empties it becomes -1.
    if (m_CurrentObjectIndex > ObjectCount() - 1)
        m_CurrentObjectIndex = ObjectCount() - 1;
    return true;
}

void clsDataGroup::DebugObjects() const
{
    if (!DebugLogActive())
        return;
    for (const ObjectPtr& object : m_Objects) {
        DebugLog(QStringLiteral("  Object %1: type %2, \"%3\"%4")
                     .arg(object->Index())
                     .arg(object->ObjectType())
                     .arg(object->TabCaption(), object == m_CurrentObject ? QStringLiteral(" (current)") : QString()));
    }
}

void clsDataGroup::SetGraphsSetupChanged(qint32 flag)
{
    for (const ObjectPtr& object : m_Objects) {
        if (object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
            object->Graph()->SetupChanged(flag, true);
    }
}

void clsDataGroup::GraphsOptionChanged_SeriesName() { SetGraphsSetupChanged(16); }

void clsDataGroup::GraphsOptionChanged_ColourIndexes()
{
    for (const ObjectPtr& object : m_Objects) {
        if (object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
            object->Graph()->GraphsOptionChanged_ColourIndexes();
    }
}

void clsDataGroup::CreateAllColourIndex(qint32 id, const QString& str)
{
    for (const ObjectPtr& object : m_Objects) {
        if (object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
            object->Graph()->CreateAllColourIndex(id, str);
    }
}

// The low four bits are masked off the analysis type, so 35 and 33 both give the name of 32.
QString clsDataGroup::ProgramTypeText() const { return ProgramTypeName(m_AnalysisTypeID & ~15); }

QString clsDataGroup::AnalysisTypeText(bool withProgramType) const
{
    return sorvala::AnalysisTypeText(m_AnalysisTypeID, withProgramType, QStringLiteral(" - "), QString());
}

// The main graph is the first graph-type object in list order. It may be null if that object holds
// no graph.
clsGraph* clsDataGroup::GetMainGraph() const
{
    for (const ObjectPtr& object : m_Objects) {
        if (object->ObjectType() == clsDataGroupObject::TypeGraph)
            return object->Graph().get();
    }
    return nullptr;
}

void clsDataGroup::ApplyManageGraph() { UpdateAfterDataPointsChange(); }

void clsDataGroup::NewPointsAddedComplete_Subscribe(clsGraph* graph)
{
    // A graph is listed once however often it subscribes, so each completed add notifies it once.
    if (graph && !m_NewPointsSubscribers.contains(graph))
        m_NewPointsSubscribers.append(graph);
}

void clsDataGroup::NewPointsAddedComplete_Unsubscribe(clsGraph* graph) { m_NewPointsSubscribers.removeAll(graph); }

void clsDataGroup::CurrentObjectIndex(qint32 value)
{
    // An out-of-range index is ignored. The same index is skipped unless LinkObjects has set a
    // pending refresh.
    if (value < 0 || value >= ObjectCount())
        return;
    if (value == m_CurrentObjectIndex && !m_RefreshPending)
        return;
    m_CurrentObjectIndex = value;
    // Passing false only re-points m_CurrentObject; nothing is drawn here.
    RefreshCurrentObject(false);
    m_RefreshPending = false;
}

void clsDataGroup::RefreshCurrentObject(bool redraw)
{
    // A session file may hold any index: one outside the objects shows none.
    if (m_CurrentObjectIndex >= 0 && m_CurrentObjectIndex < ObjectCount()) {
        m_CurrentObject = m_Objects.at(m_CurrentObjectIndex);
        if (!redraw || !m_CurrentObject)
            return;
        // Nobody sees the group's views while another page of the window is in
        // front: the object is drawn once when its tab shows again, with every
        // change made meanwhile, not once per change.
        if (m_CtrlGraphsTab && !m_CtrlGraphsTab->InFront()) {
            m_ViewOutdated = true;
            return;
        }
        m_ViewOutdated = false;
        m_CurrentObject->UpdateScreen();
    }
}

void clsDataGroup::LinkObjects()
{
    // Makes the next CurrentObjectIndex call re-point the object even when the index is unchanged.
    m_RefreshPending = true;
    // Whoever links the group's views draws its current object next.
    m_ViewOutdated = false;
}

void clsDataGroup::LinkObjects(ctrlGCanvas* canvas)
{
    ReplaceCanvas(m_CtrlCanvas.data(), canvas);
    LinkObjects();
}

void clsDataGroup::ReplaceCanvas(ctrlGCanvas* old, ctrlGCanvas* canvas)
{
    // Old connections are cut before the new canvas is stored, so a resize of the old canvas can
    // no longer redraw this group.
    for (QMetaObject::Connection* connection : {&m_CanvasResized, &m_CanvasDestroyed}) {
        if (*connection)
            QObject::disconnect(*connection);
        *connection = {};
    }
    m_CtrlCanvas = canvas;
    // The group's graphs draw their legends, point labels and page objects on
    // the canvas that shows them; none keeps a canvas that is gone.
    for (const ObjectPtr& object : std::as_const(m_Objects)) {
        if (const std::shared_ptr<clsGraph> graph = object->Graph()) {
            // Only graphs with no canvas or the old canvas are moved. A graph drawn on some other
            // canvas keeps it.
            if (!graph->GCanvas() || graph->GCanvas() == old)
                graph->GCanvas(canvas);
        }
    }
    if (!canvas)
        return;
    m_CanvasResized = QObject::connect(canvas, &ctrlGCanvas::PictureResized, [this] { RefreshCurrentObject(true); });
    // When the canvas is destroyed, ReplaceCanvas runs with it as the old canvas, so every graph
    // on it drops to null.
    m_CanvasDestroyed = QObject::connect(canvas, &QObject::destroyed, [this, canvas] { ReplaceCanvas(canvas, nullptr); });
}

ctrlGCanvas* clsDataGroup::CtrlCanvas() const { return m_CtrlCanvas.data(); }

void clsDataGroup::LinkObjects(IObjectTabsView* tabs, ctrlGCanvas* canvas, ITableGridView* table,
                               IReportView* report, IRawDataView* rawData, IIndexGraphsView* indexGraphs)
{
    m_CtrlGraphsTab = tabs;
    m_CtrlTable = table;
    m_CtrlReport = report;
    m_CtrlRawData = rawData;
    m_CtrlIndexGraphs = indexGraphs;
    LinkObjects(canvas);
}

// With no canvas linked this returns at once, leaving the other view pointers set. Destroy clears
// them itself afterwards.
void clsDataGroup::UnlinkObjects()
{
    ctrlGCanvas* canvas = m_CtrlCanvas.data();
    if (!canvas)
        return;
    std::shared_ptr<clsGraph> none;
    canvas->LinkDataGroupObject(nullptr, none);
    canvas->ClearPicture();
    m_CtrlGraphsTab = nullptr;
    ReplaceCanvas(canvas, nullptr);
    m_CtrlTable = nullptr;
    if (m_CtrlReport) {
        if (ctrlGCanvas* reportCanvas = m_CtrlReport->CtrlCanvas())
            reportCanvas->ClearPicture();
        m_CtrlReport = nullptr;
    }
    m_CtrlRawData = nullptr;
    m_CtrlIndexGraphs = nullptr;
}

void clsDataGroup::Initialise()
{
    if (m_Initialised)
        return;
    std::shared_ptr<clsGraph> graph;
    // CreateMainGraph does nothing while a session imports, so a loading group gets its graph from
    // the session. The table is made either way.
    CreateMainGraph(graph);
    if (ctrlGCanvas* canvas = CtrlCanvas()) {
        std::shared_ptr<clsGraph> none;
        canvas->LinkDataGroupObject(m_CurrentObject, none);
    }
    // Also while a session loads: a session that holds no table loads without it.
    CreateSeriesValuesTable();
    m_Initialised = true;
}

void clsDataGroup::CreateSeriesValuesTable()
{
    std::shared_ptr<IDataGroupTable> table = MakeDataGroupTable();
    if (!table)
        return;
    qint32 index = -1;
    // The table is appended at the end and can be removed. Made after CreateMainGraph, it lands
    // behind the graph's companion objects.
    AddObject(clsDataGroupObject::TypeTable, table, true, nullptr, index);
    table->TabCaption(GetLangString(2117, QStringLiteral("Series Values Table")));
    table->SeriesValuesTableSetup(true, false, false, false);
}

bool clsDataGroup::CreateMainGraph(std::shared_ptr<clsGraph>& graph)
{
    // Returning false here also skips the raw-data, report and index-list objects, which all hang
    // off the graph.
    if (Services().Session_Importing())
        return false;
    graph = std::make_shared<clsGraph>();
    qint32 index = -1;
    const ObjectPtr object = AddObject(clsDataGroupObject::TypeGraph, graph, false, nullptr, index);
    graph->Init(this, 1, object.get(), CtrlCanvas());
    graph->GraphDrawType(1);
    graph->SetSeriesBy(9, QString());
    graph->SetSeriesColourBy(9, QString());
    graph->SetYBy(2, QString());
    graph->SetX1By(3, QString());
    graph->SetX2By(4, QString());
    graph->SetXOrderBy(2, QString());
    graph->GraphName(GetLangString(95, QStringLiteral("Main Graph")));
    graph->TitleVisible(Services().Opts().GraphAutoAddTitle());
    graph->Y1TitleText()->TextAuto(true);
    graph->Y2TitleText()->TextAuto(true);
    graph->X1TitleText()->TextAuto(true);
    graph->X2TitleText()->TextAuto(true);
    // Each object below goes right after the graph, so the last made stands first.
    if (Services().Opts().Import_AutoCreateRawDataTab()) {
        qint32 rawDataIndex = -1;
        CreateRawData(graph, rawDataIndex);
    }
    if (Services().Opts().Import_AutoCreateReportTab()) {
        qint32 reportIndex = -1;
        CreateReport(graph, reportIndex);
    }
    qint32 indexListIndex = -1;
    CreateIndexList(graph, indexListIndex);
    return true;
}

clsDataGroup::ObjectPtr clsDataGroup::AddObject(qint32 objectType, std::shared_ptr<IDataGroupObjectContent> content,
                                                bool canBeRemoved, const IDataGroupObjectContent* insertAfter,
                                                qint32& index)
{
    auto object = std::make_shared<clsDataGroupObject>();
    object->Init(objectType, this, canBeRemoved);
    bool placed = false;
    // An insertAfter that matches no object's content falls through to an append, as does a null
    // insertAfter.
    if (insertAfter) {
        for (qint32 i = 0; i < ObjectCount(); ++i) {
            if (m_Objects.at(i)->GetObject() == insertAfter) {
                m_Objects.insert(i + 1, object);
                index = i + 1;
                placed = true;
                break;
            }
        }
    }
    if (!placed) {
        m_Objects.append(object);
        index = ObjectCount() - 1;
    }
    // The content is set after placement, so the report's Init below sees an object already in the
    // group.
    object->SetContent(std::move(content));
    // The report learns the object that holds it.
    if (const std::shared_ptr<IDataGroupReport> report = object->Report())
        report->Init(object.get());
    // Renumbering after every add keeps each object's Index equal to its position, including
    // objects shifted by an insert.
    RenumberObjects();
    return object;
}

void clsDataGroup::CreateRawData(const std::shared_ptr<clsGraph>& graph, qint32& index)
{
    std::shared_ptr<IDataGroupRawData> rawData = MakeDataGroupRawData();
    // A missing maker adds nothing and reports index -1. CreateIndexList and CreateReport do the
    // same.
    if (!rawData) {
        index = -1;
        return;
    }
    rawData->Graph(graph);
    AddObject(clsDataGroupObject::TypeRawData, std::move(rawData), true, graph.get(), index);
}

void clsDataGroup::CreateIndexList(const std::shared_ptr<clsGraph>& graph, qint32& index)
{
    std::shared_ptr<IDataGroupIndexList> indexList = MakeDataGroupIndexList();
    if (!indexList) {
        index = -1;
        return;
    }
    indexList->MainGraph(graph.get());
    AddObject(clsDataGroupObject::TypeIndexList, std::move(indexList), true, graph.get(), index);
}

void clsDataGroup::CreateReport(const std::shared_ptr<clsGraph>& graph, qint32& index)
{
    std::shared_ptr<IDataGroupReport> report = MakeDataGroupReport();
    if (!report) {
        index = -1;
        return;
    }
    report->Graph(graph);
    AddObject(clsDataGroupObject::TypeReport, std::move(report), true, graph.get(), index);
}

std::shared_ptr<IDataGroupIndexList> clsDataGroup::GetIndexList() const
{
    ObjectPtr object;
    qint32 index = -1;
    // Only the first index-list object in list order is returned.
    if (!GetDataGroupObject_Type(clsDataGroupObject::TypeIndexList, object, index))
        return nullptr;
    return object->IndexList();
}

IGraphDataGroupObject* clsDataGroup::IndexListGroupObject() const
{
    ObjectPtr object;
    qint32 index = -1;
    if (!GetDataGroupObject_Type(clsDataGroupObject::TypeIndexList, object, index))
        return nullptr;
    return object.get();
}

// Returns the index-list object holding the graph. Failing that it returns the first index-list
// object, and with none, null.
IGraphDataGroupObject* clsDataGroup::IndexListGroupObjectOf(const clsGraph* graph) const
{
    IGraphDataGroupObject* first = nullptr;
    for (qint32 i = 0; i < ObjectCount(); ++i) {
        const ObjectPtr& object = m_Objects.at(i);
        if (object->ObjectType() != clsDataGroupObject::TypeIndexList)
            continue;
        const std::shared_ptr<IDataGroupIndexList> list = object->IndexList();
        if (list && list->HoldsGraph(graph))
            return object.get();
        if (!first)
            first = object.get();
    }
    return first;
}

void clsDataGroup::RenumberObjects()
{
    for (qint32 i = 0; i < ObjectCount(); ++i)
        m_Objects.at(i)->Index(i);
}

bool clsDataGroup::GetDataGroupObject_Type(qint32 objectType, ObjectPtr& object, qint32& index) const
{
    for (qint32 i = 0; i < ObjectCount(); ++i) {
        if (m_Objects.at(i)->ObjectType() == objectType) {
            object = m_Objects.at(i);
            index = i;
            return true;
        }
    }
    object.reset();
    index = -1;
    return false;
}

// ---------------------------------------------------------------------------
// Points and files

QString clsDataGroup::ProgramKey(const clsDataFile& file) { return file.ProgramNameNoExt().toLower(); }

bool clsDataGroup::ProgramNameExists(const QString& programName) const
{
    // The lookup is case-insensitive because keys are stored lower-case. A program counts as
    // present while at least one of its files is held.
    return m_ProgramKeys.value(programName.toLower(), 0) > 0;
}

bool clsDataGroup::HoldsFile(const clsDataFile* file) const
{
    if (!file || !m_DataFiles)
        return false;
    // Compares the stored object with the pointer, so a file object that merely shares the UID is
    // not held.
    const auto held = m_DataFiles->FileCollection().Item(FileKey(*file));
    return held.get() == file;
}

void clsDataGroup::AddFile(const std::shared_ptr<clsDataFile>& file, const QString& programKey)
{
    if (!file || !m_DataFiles)
        return;
    // The program count rises only when the collection accepts the file; a null file, such as from
    // a failed SessionFile, changes nothing.
    if (m_DataFiles->FileCollection().Add(file, FileKey(*file)))
        ++m_ProgramKeys[programKey];
}

void clsDataGroup::RebuildProgramKeys()
{
    m_ProgramKeys.clear();
    if (!m_DataFiles)
        return;
    for (const auto& file : m_DataFiles->FileCollection())
        ++m_ProgramKeys[ProgramKey(*file)];
}

bool clsDataGroup::ContainsDataPoint(const clsDataPoint* point) const
{
    if (!m_CurrentObject || !m_CurrentObject->Graph())
        return false;
    const auto list = m_CurrentObject->Graph()->DataPointList();
    return list && list->ContainsDataPoint(point);
}

qint32 clsDataGroup::DataPointCount() const { return m_DataPointList ? m_DataPointList->count() : 0; }

clsDataGroup::PointPtr clsDataGroup::DataPoint(qint32 index) const
{
    if (index < 0 || index >= DataPointCount())
        return nullptr;
    return m_DataPointList->Item(index);
}

qint32 clsDataGroup::DataFileCount() const { return m_DataFiles ? m_DataFiles->count() : 0; }

QString clsDataGroup::DFName(qint32 index) const
{
    if (index < 0 || index >= DataFileCount())
        return QString();
    // The file collection is read one-based, so position 0 is Item(1).
    return m_DataFiles->FileCollection().Item(index + 1)->DFName();
}

QString clsDataGroup::DataFileProgram(qint32 index) const
{
    if (index < 0 || index >= DataFileCount())
        return QString();
    return m_DataFiles->FileCollection().Item(index + 1)->ProgramName();
}

bool clsDataGroup::AddDataPoint(const PointPtr& point, bool force)
{
    if (!point || (!force && !m_AutoImportProgramData))
        return false;
    const clsDataFile* file = point->DataFile();
    // A point without a file goes on with an empty program key. Without force it is then taken
    // only if that empty key has a count.
    return AddDataPoint(point, force, file ? ProgramKey(*file) : QString());
}

bool clsDataGroup::AddDataPoint(const PointPtr& point, bool force, const QString& programKey)
{
    if (!point || (!force && !m_AutoImportProgramData))
        return false;
    // Without force, a point is taken only when auto-import is on and a file of its program is
    // already in the group.
    if (!force && m_ProgramKeys.value(programKey, 0) <= 0)
        return false;
    m_PendingAdded.append(point);
    const clsDataFile* file = point->DataFile();
    // The file is added at once, before the point is processed, so ProgramNameExists and HoldsFile
    // see it straight away.
    if (file && !HoldsFile(file))
        AddFile(SessionFile(file), programKey);
    return true;
}

void clsDataGroup::ProcessDataPoints_Added()
{
    if (m_PendingAdded.isEmpty() || !m_DataPointList)
        return;
    // Pending points enter the list only here. UpdateEquationList rebuilds the file list once more
    // from the points just added.
    for (const PointPtr& point : std::as_const(m_PendingAdded))
        m_DataPointList->Add(point, false);
    RebuildDataFileList();
    UpdateEquationList();
    // The queue is cleared before the subscribers run, so points they queue stay pending for the
    // next call.
    m_PendingAdded.clear();
    const QList<clsGraph*> subscribers = m_NewPointsSubscribers;
    for (clsGraph* graph : subscribers)
        graph->m_DataGroup_NewPointsAddedComplete();
    UpdateAfterDataPointsAdded();
}

void clsDataGroup::ProcessDataPoints_Removed()
{
    if (m_PendingRemoved.isEmpty() || !m_DataPointList)
        return;
    QSet<const clsDataPoint*> removed;
    for (const PointPtr& point : std::as_const(m_PendingRemoved))
        removed.insert(point.get());
    // Points are matched by identity and removed from the back, so a removal never shifts an index
    // still to be visited.
    for (qint32 i = m_DataPointList->count() - 1; i >= 0; --i) {
        if (removed.contains(m_DataPointList->Item(i).get()))
            m_DataPointList->Remove(i);
    }
    RebuildDataFileList();
    UpdateEquationList();
    m_PendingRemoved.clear();
    UpdateAfterDataPointsChange();
}

// Replaces the file list with one built from the points of data-set or equation kind, each file
// once. Files no point refers to drop out, and with no point list the group ends with no files or
// program keys.
void clsDataGroup::RebuildDataFileList()
{
    // The files held before are reused; only a new file is looked up in the session.
    QHash<const clsDataFile*, std::shared_ptr<clsDataFile>> before;
    if (m_DataFiles) {
        for (const auto& file : m_DataFiles->FileCollection())
            before.insert(file.get(), file);
    }
    m_DataFiles = std::make_shared<clsDataFileList>();
    m_ProgramKeys.clear();
    if (!m_DataPointList)
        return;
    QSet<const clsDataFile*> seen;
    for (const PointPtr& point : m_DataPointList->Collection()) {
        const qint32 kind = point->DataPointValueType();
        if (kind != clsDataPoint::KindDataSet && kind != clsDataPoint::KindEquation)
            continue;
        const clsDataFile* file = point->DataFile();
        if (!file || seen.contains(file))
            continue;
        seen.insert(file);
        std::shared_ptr<clsDataFile> shared = before.value(file);
        if (!shared)
            shared = SessionFile(file);
        AddFile(shared, ProgramKey(*file));
    }
}

bool clsDataGroup::UpdateEquationList()
{
    // The equation points are gathered from the whole session, keeping those whose equation
    // belongs to one of the group's files.
    m_EquationPointList = std::make_shared<clsDataPointList>();
    RebuildDataFileList();
    QSet<const clsDataFile*> files;
    if (m_DataFiles) {
        for (const auto& file : m_DataFiles->FileCollection())
            files.insert(file.get());
    }
    // With no files the equation list stays empty and the index graphs are not rebuilt. The method
    // returns false on every path.
    if (files.isEmpty())
        return false;
    for (const PointPtr& point : Services().DataPointList()->Collection()) {
        if (point->DataPointValueType() != clsDataPoint::KindEquation)
            continue;
        const clsEqn* equation = point->EquationObject();
        if (equation && files.contains(equation->DataFile()))
            m_EquationPointList->Add(point, true);
    }
    // Parameter graphs are created only when there is at least one equation point, and only on the
    // first index-list object.
    if (m_EquationPointList->count() > 0) {
        if (const std::shared_ptr<IDataGroupIndexList> indexList = GetIndexList())
            indexList->CreateAllParameterGraphs(GetMainGraph());
    }
    return false;
}

QSet<qint32> clsDataGroup::GraphSeriesUIDs() const
{
    // The union of series UIDs across every graph-type object; a UID shared by two graphs appears
    // once.
    QSet<qint32> uids;
    for (const ObjectPtr& object : m_Objects) {
        const std::shared_ptr<clsGraph> graph =
            object->ObjectType() == clsDataGroupObject::TypeGraph ? object->Graph() : nullptr;
        if (!graph)
            continue;
        for (const auto& series : graph->SeriesList().SeriesCollection())
            uids.insert(series->UIDNumber());
    }
    return uids;
}

void clsDataGroup::UpdateAfterDataPointsChange()
{
    UpdateGraphsAfterPointsChange(false);
}

void clsDataGroup::UpdateAfterDataPointsAdded()
{
    UpdateGraphsAfterPointsChange(true);
}

void clsDataGroup::UpdateGraphsAfterPointsChange(bool changedSeriesOnly)
{
    // A rebuild never adds or removes objects; the copy keeps the walk safe anyway.
    const QList<ObjectPtr> objects = m_Objects;
    for (const ObjectPtr& object : objects) {
        if (object->ObjectType() != clsDataGroupObject::TypeGraph)
            continue;
        const std::shared_ptr<clsGraph> graph = object->Graph();
        if (!graph)
            continue;
        // SetupMainGraphForAnalysisType returns at once for a graph already set up, so the type is
        // chosen from the points only once per graph.
        if (graph->GraphDataMode() == 1)
            SetupMainGraphForAnalysisType(*graph);
        graph->HandleNewPoints(changedSeriesOnly);
        if (object == m_CurrentObject && m_CtrlCanvas)
            RefreshCurrentObject(true);
        // The owner list is notified and the equation list rebuilt once per graph object, not once
        // per call.
        if (m_OwnerList)
            m_OwnerList->DataGroupChanged(this);
        UpdateEquationList();
    }
    // The index graphs read the rebuilt series of the main graph; a list on
    // show is drawn again with them.
    if (UpdateIndexGraphs() && m_CurrentObject && m_CurrentObject->ObjectType() == clsDataGroupObject::TypeIndexList
        && m_CtrlCanvas)
        RefreshCurrentObject(true);
}

QStringList clsDataGroup::IndexGraphInputs() const
{
    // Counters only grow: equal lists mean nothing an index graph reads
    // changed. A graph's series revision is its own and moves with every
    // rebuild of its series, so the sums over its series compare the same
    // series.
    // The bars read the results the series of the group's graphs stored in
    // the files, each written by one of those series' fits: a fit run moves
    // its series' count of them, and a fit within a rebuild of its graph's
    // series moves the graph's series revision.
    QStringList inputs{SettingsKey(), clsSeries::PointValueSettings(),
                       QString::number(m_EquationPointList ? m_EquationPointList->count() : 0)};
    for (const ObjectPtr& object : m_Objects) {
        const std::shared_ptr<clsGraph> graph =
            object->ObjectType() == clsDataGroupObject::TypeGraph ? object->Graph() : nullptr;
        if (!graph)
            continue;
        quint64 shearCellRuns = 0;
        for (const auto& series : graph->SeriesList().SeriesCollection())
            shearCellRuns += series->SCCalculationsRun();
        // One entry per graph, revision, series count and fit runs: revision 7 with 3 series and 2
        // runs gives "7:3:2".
        inputs << QString::number(graph->SeriesRevision()) + QLatin1Char(':')
                      + QString::number(graph->SeriesList().count()) + QLatin1Char(':')
                      + QString::number(shearCellRuns);
    }
    quint64 fileValues = 0;
    if (m_DataFiles) {
        for (const auto& file : m_DataFiles->FileCollection())
            fileValues += file->ValuesRevision() + file->UserValuesRevision();
    }
    inputs << QString::number(DataFileCount()) << QString::number(fileValues);
    return inputs;
}

// The lists marked are those with at least one index graph whose main graph is still a graph
// object of the group.
bool clsDataGroup::UpdateIndexGraphs()
{
    // A list whose main graph has left the group has nothing to read.
    QSet<const clsGraph*> graphs;
    for (const ObjectPtr& object : std::as_const(m_Objects)) {
        if (object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
            graphs.insert(object->Graph().get());
    }
    QList<std::shared_ptr<IDataGroupIndexList>> lists;
    for (const ObjectPtr& object : std::as_const(m_Objects)) {
        if (object->ObjectType() != clsDataGroupObject::TypeIndexList)
            continue;
        const std::shared_ptr<IDataGroupIndexList> list = object->IndexList();
        if (list && list->IndexGraphCount() > 0 && graphs.contains(list->MainGraph()))
            lists.append(list);
    }
    // With no such list the fingerprint is cleared, so the next list to appear is marked whatever
    // its inputs.
    if (lists.isEmpty()) {
        m_IndexGraphsBuiltFor.clear();
        return false;
    }
    QStringList inputs = IndexGraphInputs();
    if (inputs == m_IndexGraphsBuiltFor)
        return false;
    // Marked only: a graph is worked out when it is read (drawn on show,
    // saved), once, however many changes came before.
    for (const std::shared_ptr<IDataGroupIndexList>& list : std::as_const(lists))
        list->IndexGraphsOutOfDate();
    m_IndexGraphsBuiltFor = std::move(inputs);
    return true;
}

bool clsDataGroup::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    // The group's files are those of its points, and its series, steps and
    // equation points are made from them: a group that holds none of the files
    // has nothing of them, and only its tables and reports, which answer that
    // they changed whatever the files, are asked. Its files, points and graphs
    // are not walked: a large session's other groups cost nothing.
    bool holdsOne = !m_DataFiles || !m_PendingAdded.isEmpty();
    for (const auto& file : files) {
        if (holdsOne)
            break;
        holdsOne = HoldsFile(file.get());
    }
    if (!holdsOne) {
        bool answered = false;
        for (const ObjectPtr& object : std::as_const(m_Objects)) {
            if ((object->ObjectType() == clsDataGroupObject::TypeTable
                 || object->ObjectType() == clsDataGroupObject::TypeReport)
                && object->ProcessDataFilesRemoved(files))
                answered = true;
        }
        if (answered && m_OwnerList)
            m_OwnerList->DataGroupChanged(this);
        m_PendingRemoved.clear();
        // m_HeldRemovedFiles stays false when only tables and reports answered.
        m_HeldRemovedFiles = false;
        return answered;
    }
    bool changed = false;
    // Tables and reports answer that they changed whatever the files; what
    // they show comes from graphs and files that answer for themselves.
    bool held = false;
    if (m_DataFiles) {
        for (const auto& file : files) {
            if (!HoldsFile(file.get()))
                continue;
            held = true;
            // Held files are removed by UID key; the program counts are then rebuilt from the
            // files left.
            if (m_DataFiles->FileCollection().Remove(FileKey(*file)))
                changed = true;
        }
        RebuildProgramKeys();
    }
    if (m_DataPointList && m_DataPointList->ProcessDataFilesRemoved(files))
        changed = held = true;
    // Walking from the back lets removeAt drop a graph without skipping the next object.
    for (qint32 i = ObjectCount() - 1; i >= 0; --i) {
        const ObjectPtr object = m_Objects.at(i);
        if (!object->ProcessDataFilesRemoved(files))
            continue;
        changed = true;
        // held records a change to the group's own points, files or graphs; a table or report
        // answering alone does not set it.
        if (object->ObjectType() != clsDataGroupObject::TypeTable
            && object->ObjectType() != clsDataGroupObject::TypeReport)
            held = true;
        // A graph left without series goes, whether the user may remove it or
        // not; a current object that goes stays current until the next refresh.
        if (object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph()
            && object->Graph()->SeriesList().count() == 0)
            m_Objects.removeAt(i);
    }
    if (m_EquationPointList && m_EquationPointList->ProcessDataFilesRemoved(files))
        changed = held = true;
    if (changed && m_OwnerList)
        m_OwnerList->DataGroupChanged(this);
    m_PendingRemoved.clear();
    m_HeldRemovedFiles = held;
    return changed;
}

void clsDataGroup::DebugPrint() const
{
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("DataGroup %1 \"%2\": type %3, %4 points, %5 equation points, %6 files, %7 objects%8")
                 .arg(m_Index)
                 .arg(m_DataGroupName)
                 .arg(m_AnalysisTypeID)
                 .arg(DataPointCount())
                 .arg(m_EquationPointList ? m_EquationPointList->count() : 0)
                 .arg(DataFileCount())
                 .arg(ObjectCount())
                 .arg(m_IsUser ? QStringLiteral(", user group") : QString()));
}

// ---------------------------------------------------------------------------
// The main graph's set-up for the group's analysis type

void clsDataGroup::SetupMainGraphForAnalysisType(clsGraph& graph)
{
    if (graph.ParameterSetupDone())
        return;
    // The analysis type is taken from the first point's file and falls back to 16 when there are
    // no points or no file.
    const clsDataFile* firstFile = DataPointCount() > 0 ? m_DataPointList->Item(0)->DataFile() : nullptr;
    m_AnalysisTypeID = DataPointCount() == 0 ? 16 : (firstFile ? firstFile->AnalysisTypeID() : 16);
    const clsApplicationOptions& options = Services().Opts();
    const qint32 seriesBy = options.Graph_DefaultSeriesBy();

    qint32 y = 2;
    qint32 x1 = 3;
    qint32 x2 = 0;
    QString x2Text;
    // The shear choices by the option: incipient, kinematic, kinematic peaks.
    const auto shear = [&](qint32 option, bool wallFriction) {
        switch (option) {
        case 0: y = 17; x1 = 16; break;
        case 1: y = 18; x1 = 18; break;
        case 2: y = 41; x1 = 40; break;
        default:
            y = wallFriction ? 18 : 17;
            x1 = wallFriction ? 18 : 16;
            break;
        }
    };
    switch (m_AnalysisTypeID) {
    case 17: {
        float velocity = 0.0F;
        // A file with a constant air velocity keeps x1 at 3; otherwise, and with no first file, x1
        // becomes 34.
        x1 = firstFile && firstFile->ConstantAirVelocity(velocity) ? 3 : 34;
        break;
    }
    case 18:
        x2 = 256;
        x2Text = QStringLiteral("De-aeration Cycles");
        break;
    case 19:
        x1 = 2;
        break;
    case 33:
    case 35:
        shear(options.SC_ST_DerivedFrom(), false);
        break;
    case 34:
        shear(options.WF_DerivedFrom(), true);
        break;
    case 64: y = 22; x1 = 18; break;
    case 128: y = 27; x1 = 18; break;
    case 256: y = 16; x1 = 3; break;
    case 512: y = 43; x1 = 3; break;
    default:
        // Dynamic tests and every other type.
        x2 = 4;
        break;
    }
    graph.SetYBy(y, QString());
    graph.SetX1By(x1, QString());
    graph.SetX2By(x2, x2Text);
    graph.SetXOrderBy(2, QString());
    graph.SetSeriesBy(seriesBy, QString());
    graph.SetSeriesColourBy(10, QString());
    if (m_AnalysisTypeID == 17) {
        graph.Y1Range()->BufferMinValue(0.0F);
        graph.YZeroAxisPen()->NoLine(true);
    }
    // Marked done last, so every later points change keeps whatever axes the user set on this
    // graph.
    graph.ParameterSetupDone(true);
}

} // namespace sorvala
