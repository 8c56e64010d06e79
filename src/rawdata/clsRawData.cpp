/*
 * Builds the raw-data model of a data group. The constructor takes the view settings from the
 * application options and gives each of the three graphs four unset range records. A static
 * registration lets data groups create the model through a maker function. Graph-indexed accessors
 * pass each index through CheckedIndex before touching the per-graph arrays. File removal rebuilds
 * the step collections without the removed files' steps, and a session clear replaces them with
 * empty ones and releases the graph.
 */
#include "rawdata/clsRawData.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "rawdata/clsRangeSg.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"

#include <QSet>
#include <cmath>
#include <stdexcept>

namespace sorvala {

namespace {

std::shared_ptr<IDataGroupRawData> makeRawDataForGroup()
{
    return std::make_shared<clsRawData>();
}

// The data groups make their raw-data objects through this maker.
const bool gRawDataMakerRegistered = (SetDataGroupRawDataMaker(&makeRawDataForGroup), true);

std::shared_ptr<clsRangeSg> newUnsetRange()
{
    auto range = std::make_shared<clsRangeSg>();
    range->IsSet(false);
    return range;
}

// The collection without the steps of the removed files; true when any went.
bool dropStepsOfFiles(std::shared_ptr<KeyedCollection<clsDataSet>>& collection,
                      const QSet<const clsDataFile*>& removedFiles)
{
    // A first pass only looks, so when no step matches nothing is allocated and the collection
    // object stays the same.
    bool any = false;
    for (const auto& dataSet : *collection) {
        if (removedFiles.contains(dataSet->DataFile())) {
            any = true;
            break;
        }
    }
    if (!any)
        return false;
    // Items and keys count from 1 here; kept steps keep their keys and their order.
    auto kept = std::make_shared<KeyedCollection<clsDataSet>>();
    for (qint32 i = 1; i <= collection->Count(); ++i) {
        const auto& dataSet = collection->Item(i);
        if (!removedFiles.contains(dataSet->DataFile()))
            kept->Add(dataSet, collection->Key(i));
    }
    // The pointer is replaced rather than the collection edited, so any holder of the old
    // collection keeps its contents.
    collection = std::move(kept);
    return true;
}

} // namespace

clsRawData::clsRawData()
    : m_All(std::make_shared<DataSetCollection>()), m_Default(std::make_shared<DataSetCollection>()),
      m_Selected(std::make_shared<DataSetCollection>()), m_VariableListX(std::make_shared<clsStringList>()),
      m_VariableListY(std::make_shared<clsStringList>())
{
    (void)gRawDataMakerRegistered;
    const clsApplicationOptions& options = Services().Opts();
    // Set through the setter, so an option outside 1 to 3 is brought into range.
    GraphCount(options.RawData_DefaultGraphCount());
    m_GraphOrientation = options.RawData_GraphOrientation();
    m_SecondaryY = options.RawData_SecondaryY();
    m_ColourBy = options.RawData_ColourBy();
    m_ShowDataPoints = options.RawData_ShowDataPoints();
    // Each graph gets its own four records from the start, so every range getter has a record to
    // return and none is shared between graphs.
    for (std::size_t i = 0; i < MaxGraphs; ++i) {
        m_RData[i] = newUnsetRange();
        m_RGraph[i] = newUnsetRange();
        m_RZoom[i] = newUnsetRange();
        m_RCurrent[i] = newUnsetRange();
    }
}

clsRawData::~clsRawData() = default;

void clsRawData::Master_ClearSession()
{
    // New empty collections rather than cleared ones, so a holder of an old pointer keeps what it
    // had.
    m_All = std::make_shared<DataSetCollection>();
    m_Default = std::make_shared<DataSetCollection>();
    m_Selected = std::make_shared<DataSetCollection>();
    // The graph is cleared only while something else still owns it; the weak reference is dropped
    // either way.
    if (const std::shared_ptr<clsGraph> graph = m_Graph.lock())
        graph->Master_ClearSession();
    m_Graph.reset();
}

// -1 becomes 4294967295 and 3 equals MaxGraphs, so both throw; only 0, 1 and 2 pass.
std::size_t clsRawData::CheckedIndex(qint32 index)
{
    // Tested as an unsigned number, so a negative index fails too.
    if (static_cast<quint32>(index) >= static_cast<quint32>(MaxGraphs))
        throw std::out_of_range("clsRawData: graph index outside 0 to 2");
    return static_cast<std::size_t>(index);
}

void clsRawData::GraphCount(qint32 value)
{
    // 0 or less gives 1, and 5 gives 3.
    m_GraphCount = value < 1 ? 1 : (value > MaxGraphs ? MaxGraphs : value);
}

qint32 clsRawData::VarY1(qint32 index) const { return m_VarY1[CheckedIndex(index)]; }
void clsRawData::VarY1(qint32 index, qint32 value) { m_VarY1[CheckedIndex(index)] = value; }
qint32 clsRawData::VarY2(qint32 index) const { return m_VarY2[CheckedIndex(index)]; }
void clsRawData::VarY2(qint32 index, qint32 value) { m_VarY2[CheckedIndex(index)] = value; }
bool clsRawData::UseZoom(qint32 index) const { return m_UseZoom[CheckedIndex(index)]; }
void clsRawData::UseZoom(qint32 index, bool value) { m_UseZoom[CheckedIndex(index)] = value; }

std::shared_ptr<clsRangeSg> clsRawData::R_Data(qint32 index) const { return m_RData[CheckedIndex(index)]; }
std::shared_ptr<clsRangeSg> clsRawData::R_Graph(qint32 index) const { return m_RGraph[CheckedIndex(index)]; }
std::shared_ptr<clsRangeSg> clsRawData::R_Zoom(qint32 index) const { return m_RZoom[CheckedIndex(index)]; }
std::shared_ptr<clsRangeSg> clsRawData::R_Current(qint32 index) const { return m_RCurrent[CheckedIndex(index)]; }

void clsRawData::UpdateZoom_ZoomOut(qint32 index)
{
    const std::size_t i = CheckedIndex(index);
    const clsRangeSg& current = *m_RCurrent[i];
    // An unset current range leaves the zoom record as it is.
    if (!current.IsSet())
        return;
    // fabs lets a reversed range widen too. For X 10 to 20 the half is 5, so the zoom becomes 5 to
    // 25; with data 0 to 22, the cut leaves 5 to 22.
    const float halfX = std::fabs(current.RangeX() / 2.0f);
    const float halfY1 = std::fabs(current.RangeY1() / 2.0f);
    const float halfY2 = std::fabs(current.RangeY2() / 2.0f);
    clsRangeSg& zoom = *m_RZoom[i];
    zoom.MinX(current.MinX() - halfX);
    zoom.MaxX(current.MaxX() + halfX);
    zoom.MinY1(current.MinY1() - halfY1);
    zoom.MaxY1(current.MaxY1() + halfY1);
    zoom.MinY2(current.MinY2() - halfY2);
    zoom.MaxY2(current.MaxY2() + halfY2);
    // Cut without keeping the width, so at an edge of the data the zoom grows less than twofold;
    // the zoom record's IsSet is not changed.
    zoom.EnsureWithin(*m_RData[i], false);
}

QString clsRawData::TabCaption() const
{
    return GetLangString(296, QStringLiteral("Raw Data"));
}

void clsRawData::Clear() {}

bool clsRawData::HandleKeyDown(qint32 /*keyCode*/, qint32 /*shift*/)
{
    return false;
}

bool clsRawData::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    // The graph is the group's main graph, which the group passes the removal
    // to through its own object; the model only lets go of the files' steps.
    QSet<const clsDataFile*> removedFiles;
    // Files are matched by object identity, not by name.
    for (const auto& file : files)
        removedFiles.insert(file.get());
    if (removedFiles.isEmpty())
        return false;
    bool changed = dropStepsOfFiles(m_All, removedFiles);
    // The drop call comes before ||, so each collection is cleaned even after an earlier one
    // changed.
    changed = dropStepsOfFiles(m_Default, removedFiles) || changed;
    changed = dropStepsOfFiles(m_Selected, removedFiles) || changed;
    return changed;
}

void clsRawData::SetupShowShadedData(bool showShadedData, float hMin, float hMax)
{
    // Only stored; nothing is redrawn here.
    m_ShowShadedData = showShadedData;
    m_HMin = hMin;
    m_HMax = hMax;
}

void clsRawData::SetAnalysisTypeDefaults(qint32 programType)
{
    // The general defaults, kept for mixed (-1), unknown (0) and unlisted types.
    m_VarX = 3;
    // Set before the switch so that types falling to default keep these values; 16 sets the same
    // ones again.
    m_VarY1 = {5, 4, 7};
    // Only X and the Y1 array change: VarY2 stays, and so does the graph count, except for 512.
    switch (programType) {
    case 16: // Dynamic
        m_VarX = 3;
        m_VarY1 = {5, 4, 7};
        break;
    case 32: // Shear
        m_VarX = 0;
        m_VarY1 = {16, 17, 3};
        break;
    case 64: // Compressibility
        m_VarX = 0;
        m_VarY1 = {17, 3, 23};
        break;
    case 128: // Permeability
        m_VarX = 0;
        m_VarY1 = {17, 12, 3};
        break;
    case 256: // Payoff test
        m_VarX = 0;
        m_VarY1 = {4, 5, 3};
        break;
    case 512: // Stiffness: one graph, set as it is, past the setter
        m_VarX = 22;
        m_VarY1 = {4, 17, 3};
        // Assigned directly, so the setter's clamping is passed over; 1 is in range anyway.
        m_GraphCount = 1;
        break;
    default:
        break;
    }
}

} // namespace sorvala
