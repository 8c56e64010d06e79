/*
 * Holds a graph's settings: its By choices, switches, percentages, height ranges and shear
 * switches, plus the lazily made ranges, texts and lists it draws with. Setters compare with the
 * stored value and raise a numbered change flag only on a real change. While m_Loading is set, the
 * flags cannot be written through SetupChanged. Points come from the subscribed data group or from
 * the graph's own parameter list, depending on the data mode, and the group's new-points event
 * only marks them pending. Dialogs are reached through the registered IGraphDialogs, and nothing
 * opens when none is registered.
 */
#include "graph/clsGraph.h"
#include "graph/clsGraphLegend.h"

#include "drawing/IPageObject.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "platform/modBrintelDebugLogger.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPointList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"

#include <QSet>

namespace sorvala {

namespace {

// Separates the parts of a series name in the name-from list, and the parts of the analysis-type
// text.
const QString kSeriesNameSeparator = QStringLiteral(" - ");
// Joins the distinct entries that DSUserVariable_NameAndUnits collects into its result, names and
// units.
const QString kEntrySeparator = QStringLiteral(" | ");

// The change flag of each By choice, in the order of clsGraph::ByChoice.
constexpr qint32 kByFlag[] = {3, 9, 12, 13, 14, 15, 3, 4};

// A negative hAlign or vAlign keeps the font's own alignment, and bold is only ever switched on
// here, never off.
std::shared_ptr<clsGraphText> newText(float fontSize, qint32 hAlign, qint32 vAlign, bool bold)
{
    auto text = std::make_shared<clsGraphText>();
    clsGDIFont& font = *text->FontGDI();
    font.FontSize(fontSize);
    if (hAlign >= 0)
        font.HAlign(hAlign);
    if (vAlign >= 0)
        font.VAlign(vAlign);
    if (bold)
        font.IsBold(true);
    return text;
}

// Appends an entry to a " | "-separated text unless it is empty or already one of
// the entries (whole entries: "Batch" is not taken as part of "Batch Code").
void appendDistinct(QString& text, const QString& entry)
{
    // Empty entries are dropped, so a variable without units adds no stray separator.
    if (entry.isEmpty())
        return;
    if (text.isEmpty()) {
        text = entry;
        return;
    }
    // Matching is on whole split entries: with text "kg | m", the entry "m" is skipped, while "mm"
    // gives "kg | m | mm".
    if (text.split(kEntrySeparator).contains(entry))
        return;
    text += kEntrySeparator + entry;
}

// Names printed by DebugPrint, indexed by ShearSwitch; the array must keep the enum's order and
// have ShearSwitchCount entries.
const char* const kShearSwitchNames[] = {
    "SC_ShearTest_ProRatingOn", "SC_ShowPreShear",    "SC_ShowPreShear_ErrorBarX",
    "SC_ShowPreShear_ErrorBarY", "SC_ShowYieldLoci",  "SC_ShowYieldLoci_ForceThroughOrigin",
    "SC_ShowAIF_Effective",      "SC_ShowAIF_Steady", "SC_ShowMohr1",
    "SC_ShowMohr2",              "SC_PS_Translate",   "SC_PS_ShowDataClusters"};

// The words DebugPrint writes for boolean members.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

clsGraph::clsGraph()
{
    m_GraphSetup = std::make_shared<clsGraphSetup>();
    m_GraphSetup->Initialise(this);
    // The pens and brushes are the built-in ones from m_Style's construction.
    SetupTexts();

    // Default codes for the series, colour, bar-series and bar-group choices; their Text stays
    // empty until a setter fills it.
    m_By[BySeries].Code = 9;
    m_By[BySeriesColour].Code = 9;
    m_By[ByBarSeries].Code = 2;
    m_By[ByBarGroup].Code = 32;
    m_SeriesNameFromStrList = std::make_shared<clsStringList>();
    m_SeriesNameFromStrList->ListSeparator(kSeriesNameSeparator);

    // Every change flag starts raised, so a new graph counts as changed in every respect until its
    // flags are cleared.
    m_SetupChanged.fill(true);

    m_Shear.fill(false);
    // Among the shear switches, only pro-rating and pre-shear start on.
    m_Shear[ShearTest_ProRatingOn] = true;
    m_Shear[ShowPreShear] = true;
    m_ParameterName_StringList = std::make_shared<clsStringList>();
    m_SeriesList = std::make_unique<clsSeriesList>();
    m_SeriesList->OwnerGraph(this);
    // Every height range starts as -1 for both min and max.
    for (auto& pair : m_HeightRanges)
        pair = {-1.0f, -1.0f};
    m_GraphLegends = std::make_shared<clsGraphLegend>();
    m_GraphLegends->Init(this);
}

clsGraph::~clsGraph()
{
    // The series refer to this graph; they go first.
    m_GraphLegends.reset();
    m_SeriesList.reset();
    // Unsubscribing last stops the group from calling back into a graph that is being destroyed.
    if (m_DataGroup)
        m_DataGroup->NewPointsAddedComplete_Unsubscribe(this);
}

// Replaces all nine text objects, so calling it again discards any earlier font changes. The title
// is 16 pt bold with horizontal alignment 1, the Y titles use alignment 1 both ways, and the rest
// are 14 pt with the font's default alignment. The title position is reset as well.
void clsGraph::SetupTexts()
{
    m_TitleText = newText(16.0f, 1, -1, true);
    m_X1TitleText = newText(14.0f, -1, -1, false);
    m_X2TitleText = newText(14.0f, -1, -1, false);
    m_X1TickText = newText(14.0f, -1, -1, false);
    m_X2TickText = newText(14.0f, -1, -1, false);
    m_Y1TitleText = newText(14.0f, 1, 1, false);
    m_Y2TitleText = newText(14.0f, 1, 1, false);
    m_Y1TickText = newText(14.0f, -1, -1, false);
    m_Y2TickText = newText(14.0f, -1, -1, false);
    m_TitlePosition = 0;
    m_TitleCentreOnPlotArea = false;
}

// --- life cycle

void clsGraph::Init(IGraphDataGroup* dataGroup, qint32 graphDataMode, IGraphDataGroupObject* ownerDataGroupObject,
                    ctrlGCanvas* gCanvas)
{
    // Going through DataGroup moves the new-points subscription from any previous group to the new
    // one.
    DataGroup(dataGroup);
    m_GraphDataMode = graphDataMode;
    m_OwnerDataGroupObject = ownerDataGroupObject;
    m_GCanvas = gCanvas;
    // Only data mode 2 gets its own parameter point list; in mode 1, DataPointList reads the
    // group's list instead.
    if (graphDataMode == 2)
        m_ParameterPoints = std::make_shared<clsDataPointList>();
}

// Detaches the group (unsubscribing), drops page objects, selection and parameter points, and lets
// the legends and set-up clear themselves before releasing them. Afterwards m_GraphSetup is null,
// so the page/graph conversions return 0.
void clsGraph::Master_ClearSession()
{
    DataGroup(nullptr);
    m_OwnerDataGroupObject = nullptr;
    m_GCanvas = nullptr;
    m_ParameterPoints.reset();
    m_SelectedObjects.clear();
    m_PageObjects.clear();
    if (m_GraphLegends) {
        m_GraphLegends->Master_ClearSession();
        m_GraphLegends.reset();
    }
    if (m_GraphSetup) {
        m_GraphSetup->Master_ClearSession();
        m_GraphSetup.reset();
    }
    // The list object stays (the graph's accessors hand it out by reference);
    // its series and groups let go of their points.
    m_SeriesList->Master_ClearSession();
}

// Reports a change only when the series list reports one. In that case it raises flag 0,
// recalculates series and titles, updates the vector tables, tells the legends and drops stale
// selections, in that order.
bool clsGraph::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    bool changed = false;
    if (m_SeriesList && m_SeriesList->ProcessDataFilesRemoved(files)) {
        raise(0);
        RecalculateSeriesAndTitles(true);
        UpdateVectorTables();
        changed = true;
    }
    // The parameter points follow the files whatever the series did; the
    // list's own answer is not needed here.
    if (m_GraphDataMode == 2 && m_ParameterPoints)
        m_ParameterPoints->ProcessDataFilesRemoved(files);
    if (changed && m_GraphLegends)
        m_GraphLegends->ProcessDataFilesRemoved();
    if (changed)
        SelectedObjects_DropStale();
    return changed;
}

void clsGraph::DataGroup(IGraphDataGroup* value)
{
    // Setting the same group again returns here, so the graph is never subscribed twice.
    if (value == m_DataGroup)
        return;
    if (m_DataGroup)
        m_DataGroup->NewPointsAddedComplete_Unsubscribe(this);
    m_DataGroup = value;
    if (m_DataGroup)
        m_DataGroup->NewPointsAddedComplete_Subscribe(this);
}

// Handles the group's new-points event: it raises flags 3 and 4 and marks points as pending, but
// does not fetch the points here.
void clsGraph::m_DataGroup_NewPointsAddedComplete()
{
    raise(3);
    raise(4);
    m_NewPointsPending = true;
}

// --- owned objects

std::shared_ptr<clsGraphRange> clsGraph::X1Range()
{
    // Range objects are made on first request and then shared, so a caller that keeps the returned
    // pointer changes the graph's own range.
    if (!m_X1Range)
        m_X1Range = std::make_shared<clsGraphRange>();
    return m_X1Range;
}

std::shared_ptr<clsGraphRange> clsGraph::Y1Range()
{
    if (!m_Y1Range)
        m_Y1Range = std::make_shared<clsGraphRange>();
    return m_Y1Range;
}

std::shared_ptr<clsGraphRange> clsGraph::Y2Range()
{
    if (!m_Y2Range)
        m_Y2Range = std::make_shared<clsGraphRange>();
    return m_Y2Range;
}

std::shared_ptr<clsAreaSg> clsGraph::GraphLocation()
{
    // Made on first request, like the ranges.
    if (!m_GraphLocation)
        m_GraphLocation = std::make_shared<clsAreaSg>();
    return m_GraphLocation;
}

std::shared_ptr<clsStringList> clsGraph::LabelList()
{
    // Made on first request, like the ranges.
    if (!m_LabelList)
        m_LabelList = std::make_shared<clsStringList>();
    return m_LabelList;
}

// --- kind and identity

void clsGraph::GraphDrawType(qint32 value)
{
    // Outside loading, setting the draw type reloads the application defaults into this graph, so
    // set-up values made earlier may be overwritten. While loading, the stored values stay.
    m_GraphDrawType = value;
    if (!m_Loading)
        Services().Opts().GraphDafault_LoadDafaults(*this);
}

qint32 clsGraph::ProgramTypeID() const
{
    // Derived from the analysis type through its type group.
    return AnalysisTypeGroup(m_AnalysisTypeID);
}

QString clsGraph::ProgramTypeText() const
{
    return ProgramTypeName(ProgramTypeID());
}

QString clsGraph::AnalysisTypeText() const
{
    // The analysis-type text, with " - " between its parts.
    return sorvala::AnalysisTypeText(m_AnalysisTypeID, false, kSeriesNameSeparator, QString());
}

// --- shear-cell switches

void clsGraph::ShearSwitchValue(ShearSwitch which, bool value)
{
    // Out-of-range switches and unchanged values are ignored; a real change turns m_UseDefaults
    // off.
    if (which < 0 || which >= ShearSwitchCount || m_Shear[which] == value)
        return;
    m_Shear[which] = value;
    m_UseDefaults = false;
}

// --- change flags

bool clsGraph::SetupChanged(qint32 index) const
{
    // An out-of-range index reads as false.
    return index >= 0 && index < kSetupChangedCount && m_SetupChanged[index];
}

void clsGraph::SetupChanged(qint32 index, bool value)
{
    // Writes are ignored while loading and for out-of-range indexes, so reading a session never
    // changes the flags through this setter.
    if (m_Loading || index < 0 || index >= kSetupChangedCount)
        return;
    m_SetupChanged[index] = value;
    // Whatever was raised, the series' names are given again.
    if (value)
        m_SeriesNamedFrom.reset();
}

bool clsGraph::SetupChanged_Any() const
{
    // True as soon as any flag is raised; false only when every entry is clear.
    for (const bool flag : m_SetupChanged) {
        if (flag)
            return true;
    }
    return false;
}

// --- By choices

QString clsGraph::defaultByText(ByChoice which, qint32 id) const
{
    // The default name used when a By setter gets an empty string. Y uses the Y naming, the three
    // X choices use the X naming, and every other choice uses the series naming.
    switch (which) {
    case ByY:
        return YByNameWithUnits(id, this);
    case ByX1:
    case ByX2:
    case ByXOrder:
        return XByNameWithUnits(id, QString(), this);
    default:
        return SeriesByNameWithUnits(id, this);
    }
}

void clsGraph::setBy(ByChoice which, qint32 id, const QString& str)
{
    // An empty str takes the default name for the id; for example, SetYBy(5, "") stores the Y name
    // of code 5 with units, trimmed.
    const QString text = str.isEmpty() ? defaultByText(which, id) : str;
    ByValue& choice = m_By[which];
    // When both the code and the text match the stored choice, nothing is raised or stored.
    if (choice.Code == id && choice.Text == text)
        return;
    // kByFlag maps the choice to its change flag; for example, the Y choice raises 12, the flag
    // that HMin and HMax also raise.
    raise(kByFlag[which]);
    choice.Code = id;
    // Only the Y choice is stored trimmed.
    choice.Text = which == ByY ? text.trimmed() : text;
}

void clsGraph::SetSeriesBy(qint32 id, const QString& str) { setBy(BySeries, id, str); }
void clsGraph::SetSeriesColourBy(qint32 id, const QString& str) { setBy(BySeriesColour, id, str); }
void clsGraph::SetYBy(qint32 id, const QString& str) { setBy(ByY, id, str); }
void clsGraph::SetX1By(qint32 id, const QString& str) { setBy(ByX1, id, str); }
void clsGraph::SetX2By(qint32 id, const QString& str) { setBy(ByX2, id, str); }
void clsGraph::SetXOrderBy(qint32 id, const QString& str) { setBy(ByXOrder, id, str); }
void clsGraph::SetBarSeriesBy(qint32 id, const QString& str) { setBy(ByBarSeries, id, str); }
void clsGraph::SetBarGroupBy(qint32 id, const QString& str) { setBy(ByBarGroup, id, str); }

// Stores the bar choices directly, without comparing or raising flags. A text of "-1" stands for
// the plain series name of the code.
void clsGraph::SetBarParameters(qint32 barSeriesBy, qint32 barGroupBy, bool barSeriesFromMainGraph,
                                bool barGroupByEquation, const QString& barSeriesByStr, const QString& barGroupByStr)
{
    const QString minusOne = QStringLiteral("-1");
    m_By[ByBarSeries].Code = barSeriesBy;
    m_By[ByBarSeries].Text = barSeriesByStr == minusOne ? SeriesByName(barSeriesBy, this) : barSeriesByStr;
    m_By[ByBarGroup].Code = barGroupBy;
    m_By[ByBarGroup].Text = barGroupByStr == minusOne ? SeriesByName(barGroupBy, this) : barGroupByStr;
    m_BarSeriesFromMainGraph = barSeriesFromMainGraph;
    m_BarGroupByEquation = barGroupByEquation;
}

void clsGraph::SeriesColourBy_Final(QString& str, qint32& id) const
{
    // With SeriesColourByDefault, the colour follows the series choice; otherwise it follows its
    // own choice.
    const ByValue& choice = m_SeriesColourByDefault ? m_By[BySeries] : m_By[BySeriesColour];
    str = choice.Text;
    id = choice.Code;
}

void clsGraph::SetupManualGraph(const QString& xTitle, const QString& yTitle)
{
    // A manual graph gives X1 and Y code -1 with the given titles as their texts, without raising
    // change flags.
    m_GraphIsManual = true;
    m_By[ByX1] = {-1, xTitle};
    m_By[ByY] = {-1, yTitle};
}

// --- switches and percentages

namespace {
// Stores the value and reports true only on a real change, which is what lets the setters below
// raise their flag only then. Floats are compared exactly.
template <class T>
bool changeValue(T& stored, T value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}
} // namespace

void clsGraph::SeriesColourByDefault(bool value)
{
    if (changeValue(m_SeriesColourByDefault, value))
        raise(9);
}

void clsGraph::SeriesNameFromDefault(bool value)
{
    if (changeValue(m_SeriesNameFromDefault, value))
        raise(10);
}

void clsGraph::SeriesShowXErrorBars(bool value)
{
    if (changeValue(m_SeriesShowXErrorBars, value))
        raise(6);
}

void clsGraph::SeriesShowYErrorBars(bool value)
{
    if (changeValue(m_SeriesShowYErrorBars, value))
        raise(7);
}

void clsGraph::SeriesShowDataClusters(bool value)
{
    if (changeValue(m_SeriesShowDataClusters, value))
        raise(8);
}

void clsGraph::BarSeriesFromMainGraph(bool value)
{
    // Bar-series-from-main and bar-group-by-equation both raise flag 3.
    if (changeValue(m_BarSeriesFromMainGraph, value))
        raise(3);
}

void clsGraph::BarGroupByEquation(bool value)
{
    if (changeValue(m_BarGroupByEquation, value))
        raise(3);
}

void clsGraph::BarGroupPercent(float value)
{
    // Both bar percentages share flag 17.
    if (changeValue(m_BarGroupPercent, value))
        raise(17);
}

void clsGraph::BarSeriesPercent(float value)
{
    if (changeValue(m_BarSeriesPercent, value))
        raise(17);
}

void clsGraph::BarGraphColoursFrom(qint32 value)
{
    if (changeValue(m_BarGraphColoursFrom, value))
        raise(18);
}

std::shared_ptr<clsStringList> clsGraph::SeriesNameFromStrList()
{
    // Recreated with the " - " separator if it was released, so callers always get a list.
    if (!m_SeriesNameFromStrList) {
        m_SeriesNameFromStrList = std::make_shared<clsStringList>();
        m_SeriesNameFromStrList->ListSeparator(kSeriesNameSeparator);
    }
    return m_SeriesNameFromStrList;
}

std::shared_ptr<clsStringList> clsGraph::SeriesNameFromStrList_Copy() const
{
    // Never null: without a list, an empty one with the separator is returned.
    if (m_SeriesNameFromStrList)
        return m_SeriesNameFromStrList->Copy();
    auto copy = std::make_shared<clsStringList>();
    copy->ListSeparator(kSeriesNameSeparator);
    return copy;
}

void clsGraph::SeriesNameFromStrList(std::shared_ptr<clsStringList> value)
{
    // A null list counts as an empty one.
    const clsStringList empty;
    const clsStringList& current = m_SeriesNameFromStrList ? *m_SeriesNameFromStrList : empty;
    // Flag 11 is raised only when the contents differ. The caller's pointer is stored as is, so a
    // null value leaves the accessor to make a fresh list later, and later edits through the
    // caller's pointer raise nothing.
    if (!current.IsDifferentFrom(value ? *value : empty))
        return;
    m_SeriesNameFromStrList = std::move(value);
    raise(11);
}

// --- height ranges

bool clsGraph::heightRangeIndex(qint32& index) const
{
    // The range in use is chosen by the Y-by code; codes outside 0 to kHeightRangeCount-1 have
    // none.
    index = m_By[ByY].Code;
    return index >= 0 && index < kHeightRangeCount;
}

float clsGraph::HMin() const
{
    qint32 index = 0;
    // For example, with a Y-by code of -1 this returns -1 whatever the stored ranges hold.
    return heightRangeIndex(index) ? m_HeightRanges[index][0] : -1.0f;
}

void clsGraph::HMin(float value)
{
    qint32 index = 0;
    // Ignored without a valid Y-by code or when unchanged; a change raises flag 12 and then flag
    // 3.
    if (!heightRangeIndex(index) || !changeValue(m_HeightRanges[index][0], value))
        return;
    raise(12);
    raise(3);
}

float clsGraph::HMax() const
{
    qint32 index = 0;
    return heightRangeIndex(index) ? m_HeightRanges[index][1] : -1.0f;
}

void clsGraph::HMax(float value)
{
    qint32 index = 0;
    if (!heightRangeIndex(index) || !changeValue(m_HeightRanges[index][1], value))
        return;
    raise(12);
    raise(3);
}

// --- data the graph draws from

std::shared_ptr<clsDataPointList> clsGraph::DataPointList() const
{
    // Mode 1 reads the group's points (null without a group), mode 2 reads the graph's own
    // parameter points, and any other mode has none.
    if (m_GraphDataMode == 1)
        return m_DataGroup ? m_DataGroup->DataPointList() : nullptr;
    if (m_GraphDataMode == 2)
        return m_ParameterPoints;
    return nullptr;
}

std::shared_ptr<clsDataPointList> clsGraph::EquationPointList() const
{
    // Equation points come from the group in both mode 1 and mode 2.
    if ((m_GraphDataMode == 1 || m_GraphDataMode == 2) && m_DataGroup)
        return m_DataGroup->EquationPointList();
    return nullptr;
}

std::shared_ptr<clsDataFileList> clsGraph::FileList() const
{
    return m_DataGroup ? m_DataGroup->DataFileList() : nullptr;
}

bool clsGraph::ParameterName_Exists(const QString& name, qint32& index) const
{
    // The index is -1 when the name is missing or there is no list.
    index = m_ParameterName_StringList ? m_ParameterName_StringList->StrIndex(name, false) : -1;
    return index >= 0;
}

bool clsGraph::PerameterName_Add(const QString& name, const QString& units)
{
    qint32 index = -1;
    // Adds the name with its units only if it is absent. The method returns true in every case,
    // even without a list.
    if (!ParameterName_Exists(name, index) && m_ParameterName_StringList) {
        qint32 position = 0;
        m_ParameterName_StringList->AddStr(name, false, position, false, 0, nullptr, units);
    }
    return true;
}

bool clsGraph::HasSecondaryAxis() const
{
    // True as soon as one series is off the primary axis; false when there are no series.
    for (const auto& series : m_SeriesList->SeriesCollection()) {
        if (!series->PrimaryAxis())
            return true;
    }
    return false;
}

qint32 clsGraph::Shear_NumberOfPCs() const
{
    // Counts distinct target normal stresses by their text, so values that format the same count
    // once.
    QSet<QString> stresses;
    for (const auto& series : m_SeriesList->SeriesCollection())
        stresses.insert(SingleToText(series->SCPreShear_TargetNormalStress()));
    return static_cast<qint32>(stresses.size());
}

// Only series still on the default colour index are recoloured. Each gets the options' index for
// its ID under the final colour choice, and then its colours are reset.
void clsGraph::GraphsOptionChanged_ColourIndexes()
{
    QString str;
    qint32 id = 0;
    SeriesColourBy_Final(str, id);
    clsApplicationOptions& options = Services().Opts();
    for (const auto& series : m_SeriesList->SeriesCollection()) {
        if (!series->SeriesColourIndexDefault())
            continue;
        series->SeriesColourIndex(options.GetSeriesColourIndex(id, series->SeriesID(id, str)));
        series->ResetStyles_Colours(false);
    }
}

void clsGraph::CreateAllColourIndex(qint32 id, const QString& str)
{
    clsApplicationOptions& options = Services().Opts();
    // The returned indexes are discarded; the loop is there only for what GetSeriesColourIndex
    // does inside the options.
    for (const auto& series : m_SeriesList->SeriesCollection())
        options.GetSeriesColourIndex(id, series->SeriesID(id, str));
}

bool clsGraph::ChangeSeriesOrder(std::shared_ptr<clsStringList>& order, bool apply)
{
    // The preferred order is built once from the current series names and then kept, so series
    // added later are not put into it here.
    if (!m_PreferredSereisOrder) {
        m_PreferredSereisOrder = std::make_shared<clsStringList>();
        for (const auto& series : m_SeriesList->SeriesCollection())
            m_PreferredSereisOrder->AddStr(series->SeriesName());
    }
    // A null order is replaced by a copy of the preferred order, and the caller's pointer then
    // refers to that copy.
    if (!order)
        order = m_PreferredSereisOrder->Copy();
    IGraphDialogs* dialogs = GraphDialogs();
    // False when no dialogs are registered or the order was left unchanged; nothing is applied in
    // that case.
    if (dialogs == nullptr || !dialogs->ChangeSeriesOrder(*order))
        return false;
    // Without apply, the edited order reaches only the caller. With it, the graph keeps that very
    // list, reorders the series and marks the vector tables for rebuilding.
    if (apply) {
        m_PreferredSereisOrder = order;
        m_SeriesList->ReOrderSeriesList(m_PreferredSereisOrder.get());
        // Points placed by text categories (X by file name) number them in
        // the order the series meet them: they are worked out again in the
        // new order, as a session read from a file works them out.
        if (!m_PointsWithoutCategories)
            RecalculateSeriesAndTitles();
        VectorTables_RequireGraphUpdate(true);
    }
    return true;
}

bool clsGraph::PreferredOrder_UserSeries() const
{
    // Draw type 2 follows BarGroupByEquation; every other type uses the user's series order.
    return m_GraphDrawType == 2 ? m_BarGroupByEquation : true;
}

qint32 clsGraph::DSUserVariable_Count(std::shared_ptr<clsStringList>& list) const
{
    // The caller's list is always replaced with a new one, even when there are no files.
    list = std::make_shared<clsStringList>();
    const std::shared_ptr<clsDataFileList> files = FileList();
    if (!files)
        return 0;
    for (qint32 f = 0; f < files->count(); ++f) {
        const std::shared_ptr<clsDataFile> file = files->DataFile(f);
        const KeyedCollection<clsDataSet>& dataSets = file->DSList();
        // Data sets are numbered from 1 in the KeyedCollection, while data files are numbered from
        // 0.
        for (qint32 d = 1; d <= dataSets.Count(); ++d) {
            const clsDataSet& dataSet = *dataSets.Item(d);
            for (qint32 j = 0; j < dataSet.DSUserVariable_Count(); ++j) {
                qint32 position = 0;
                // Each user variable is given code 256 plus its slot, the form that
                // DSUserVariable_NameAndUnits decodes.
                list->AddStr(dataSet.DSUserVariable_Name(j), true, position, false, 256 + j, nullptr,
                             dataSet.DSUserVariable_Units(j));
            }
        }
    }
    return list->count();
}

QString clsGraph::DSUserVariable_NameAndUnits(qint32 code, QString& names, QString& units) const
{
    const std::shared_ptr<clsDataFileList> files = FileList();
    if (!files)
        return QString();
    // For example, code 258 reads slot 2 of each data set; sets with fewer variables are skipped.
    const qint32 slot = code - 256;
    QString result;
    for (qint32 f = 0; f < files->count(); ++f) {
        const std::shared_ptr<clsDataFile> file = files->DataFile(f);
        const KeyedCollection<clsDataSet>& dataSets = file->DSList();
        for (qint32 d = 1; d <= dataSets.Count(); ++d) {
            const clsDataSet& dataSet = *dataSets.Item(d);
            if (slot < 0 || slot >= dataSet.DSUserVariable_Count())
                continue;
            const QString name = dataSet.DSUserVariable_Name(slot);
            const QString unitsText = dataSet.DSUserVariable_Units(slot);
            // names and units are appended to without being cleared first, so they build on
            // whatever text the caller passes in.
            appendDistinct(result, TitleWithUnits(name, unitsText));
            appendDistinct(names, name);
            appendDistinct(units, unitsText);
        }
    }
    // Empty when no data set has that slot.
    return result;
}

// --- the set-up dialogs

bool clsGraph::ManageData()
{
    IGraphDialogs* dialogs = GraphDialogs();
    if (!dialogs)
        return false;
    // After a change, the group is told so that its points refresh; the dialog gets a null group
    // when there is none.
    const bool changed = dialogs->ManageData(*this, m_DataGroup);
    if (changed && m_DataGroup)
        m_DataGroup->UpdateAfterDataPointsChange();
    return changed;
}

bool clsGraph::ManageGraph()
{
    // Draw type 2 opens the index-graph dialog and type 1 the line set-up; any other type opens
    // nothing.
    if (m_GraphDrawType == 2)
        return ManageIndexGraph();
    if (m_GraphDrawType != 1)
        return false;
    IGraphDialogs* dialogs = GraphDialogs();
    if (!dialogs)
        return false;
    const bool applied = dialogs->ManageGraph(*this);
    if (applied && m_DataGroup)
        m_DataGroup->UpdateAfterDataPointsChange();
    return applied;
}

bool clsGraph::ManageIndexGraph()
{
    // A bar graph is an index graph: its dialog works on the index list of the
    // group object that shows it, else on the index list of its main graph's
    // group that holds it (a group may hold several). Without one there is
    // nothing to open.
    if (!m_OwnerDataGroupObject) {
        IGraphDataGroup* group = m_MainGraph ? m_MainGraph->DataGroup() : m_DataGroup;
        if (group)
            m_OwnerDataGroupObject = group->IndexListGroupObjectOf(this);
    }
    if (!m_OwnerDataGroupObject)
        return false;
    clsIndexList* indexList = m_OwnerDataGroupObject->IndexListObject();
    IGraphDialogs* dialogs = GraphDialogs();
    if (!indexList || !dialogs)
        return false;
    const bool applied = dialogs->ManageIndexGraph(*indexList, *this);
    // The dialog may have changed the graph's indices or bars whatever it
    // reports: the zoomed graph takes its points anew and the tab redraws.
    if (m_OwnerDataGroupObject) {
        if (const std::shared_ptr<clsGraph> zoomed = m_OwnerDataGroupObject->IndexListZoomedGraph())
            zoomed->HandleNewPoints();
        m_OwnerDataGroupObject->UpdateScreen();
    }
    return applied;
}

void clsGraph::ApplyManageGraph()
{
    // Forwards to the group; does nothing without one.
    if (m_DataGroup)
        m_DataGroup->ApplyManageGraph();
}

// --- conversions

float clsGraph::PageToGraphX(float px) const
{
    // Each of the four conversions returns 0 once the set-up is gone, as after
    // Master_ClearSession.
    return m_GraphSetup ? m_GraphSetup->PageToGraphX(px) : 0.0f;
}

float clsGraph::PageToGraphY(float py, bool primary) const
{
    return m_GraphSetup ? m_GraphSetup->PageToGraphY(py, primary) : 0.0f;
}

float clsGraph::GraphToPageX(float x) const
{
    return m_GraphSetup ? m_GraphSetup->GraphXToPage(x) : 0.0f;
}

float clsGraph::GraphToPageY(float y, bool primary) const
{
    return m_GraphSetup ? m_GraphSetup->GraphYToPage(y, primary) : 0.0f;
}

// --- diagnostics

void clsGraph::DebugPrint() const
{
    // Returns before building any text when the debug log is off.
    if (!DebugLogActive())
        return;
    const QString indent = QStringLiteral("  ");
    DebugLog(QStringLiteral("clsGraph \"") + m_GraphName + QStringLiteral("\""));
    DebugLog(indent + QStringLiteral("GraphDrawType=") + QString::number(m_GraphDrawType)
             + QStringLiteral(" GraphDataMode=") + QString::number(m_GraphDataMode)
             + QStringLiteral(" GraphIsManual=") + boolText(m_GraphIsManual)
             + QStringLiteral(" AnalysisTypeID=") + QString::number(m_AnalysisTypeID));
    // Names in ByChoice order, one for each of the ByCount choices.
    static const char* const byNames[] = {"SeriesBy", "SeriesColourBy", "YBy",        "X1By",
                                          "X2By",     "XOrderBy",       "BarSeriesBy", "BarGroupBy"};
    for (qint32 i = 0; i < ByCount; ++i)
        DebugLog(indent + QString::fromLatin1(byNames[i]) + QStringLiteral("=") + QString::number(m_By[i].Code)
                 + QStringLiteral(" \"") + m_By[i].Text + QStringLiteral("\""));
    DebugLog(indent + QStringLiteral("BarGroupPercent=") + SingleToText(m_BarGroupPercent)
             + QStringLiteral(" BarSeriesPercent=") + SingleToText(m_BarSeriesPercent)
             + QStringLiteral(" BarGraphColoursFrom=") + QString::number(m_BarGraphColoursFrom));
    for (qint32 i = 0; i < ShearSwitchCount; ++i)
        DebugLog(indent + QString::fromLatin1(kShearSwitchNames[i]) + QStringLiteral("=") + boolText(m_Shear[i]));
    QString flags;
    // One character per change flag, with '1' for a raised flag; flag 0 is the leftmost character.
    for (qint32 i = 0; i < kSetupChangedCount; ++i)
        flags += m_SetupChanged[i] ? QLatin1Char('1') : QLatin1Char('0');
    DebugLog(indent + QStringLiteral("SetupChanged=") + flags + QStringLiteral(" NewPointsPending=")
             + boolText(m_NewPointsPending));
}

} // namespace sorvala
