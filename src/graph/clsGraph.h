#pragma once
#include "settings/IGraphDefaultStyle.h"
#include "foundation/KeyedCollection.h"
#include "foundation/ITextLookupGraph.h"
#include "graph/clsGraphStyle.h"
#include "model/IDataGroupObjectContent.h"
#include "drawing/clsMemDC.h"
#include "platform/LiveObjectCounter.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace sorvala {

class IGraphDataGroup;
class IPageObject;
class clsAreaSg;
class clsDataFile;
class clsDataFileList;
class IGraphDataGroupObject;
class clsDataPoint;
class clsDataPointList;
class clsGDIBrush;
class clsGDIPen;
class clsGraphRange;
class clsGraphSetup;
class clsGraphText;
class clsSeries;
class clsSeriesList;
class clsGraphLegend;
class clsStringList;
class ctrlGCanvas;
class DrawingContext;

// One graph on a page: what it plots (its By choices), its style, its shear-cell
// plotting switches and the twenty change flags that tell the next drawing pass
// what to rebuild. Layout and rendering are left to the clsGraphSetup it owns.
//
// Owners create a graph, call Init, name it, set its By choices and (for a main
// graph) its draw type, which applies the stored default style of that type. At
// session clear the owner calls Master_ClearSession; the graph is then only
// released.
//
// Change flags, raised by:
//   0 series lost points when data files were removed     10 SeriesNameFromDefault
//   1, 2, 5 only restored from a session                   11 SeriesNameFromStrList
//   3 series, bar series and bar source choices, height    12 Y choice, height range
//     range, new points, series building                   13 X choice
//   4 bar-group choice, new points                          14 second X choice
//   6, 7 error-bar switches; 8 data clusters               15 order-along-X choice
//   9 colour choice and colour-by-default switch           16 series options
//   17 bar percentages; 18 bar colour scheme               19 axis options
class clsGraph : public IGraphDefaultStyle, public ITextLookupGraph, public IDataGroupObjectContent,
                 public LiveCounted<clsGraph> {
public:
    static constexpr const char* ClassName = "clsGraph";
    static constexpr qint32 kSetupChangedCount = 20;
    // Y choices 0 to 51 keep a height range each.
    static constexpr qint32 kHeightRangeCount = 52;

    clsGraph();
    ~clsGraph() override;
    clsGraph(const clsGraph&) = delete;
    clsGraph& operator=(const clsGraph&) = delete;

    // --- life cycle
    // Stores the four links; data mode 1 plots the group's points, data mode 2
    // gives the graph its own (empty) list of parameter points.
    void Init(IGraphDataGroup* dataGroup, qint32 graphDataMode, IGraphDataGroupObject* ownerDataGroupObject,
              ctrlGCanvas* gCanvas);
    // Breaks every link and releases the owned objects before the session is
    // cleared. Safe on a graph that was never drawn; the graph is unusable after.
    void Master_ClearSession() override;
    // The removed data files leave the series (emptied series go, the bar groups
    // are rebuilt; flag 0 is raised and the points and axis titles are
    // recalculated when a series lost points) and, in data mode 2, the graph's
    // own parameter points. True when a series changed.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files) override;

    // While a graph is restored from a session the loader sets this: writes to the
    // change flags are ignored and setting the draw type applies no stored style.
    bool Loading() const { return m_Loading; }
    void Loading(bool value) { m_Loading = value; }

    // --- links (not owned)
    // Setting the group subscribes the graph to its new-points notification and
    // unsubscribes it from the previous group; null only unsubscribes.
    IGraphDataGroup* DataGroup() const { return m_DataGroup; }
    void DataGroup(IGraphDataGroup* value);
    IGraphDataGroupObject* OwnerDataGroupObject() const { return m_OwnerDataGroupObject; }
    void OwnerDataGroupObject(IGraphDataGroupObject* value) { m_OwnerDataGroupObject = value; }
    ctrlGCanvas* GCanvas() const { return m_GCanvas; }
    void GCanvas(ctrlGCanvas* value) { m_GCanvas = value; }
    // The main graph a parameter graph is derived from. When none is set, the
    // first series rebuild takes the data group's main graph (for the main graph
    // that is the graph itself) and keeps it.
    void MainGraph(clsGraph* value) { m_MainGraph = value; }

    // The group's notification that it has finished adding new points: the next
    // drawing pass rebuilds the series and the bar groups.
    void m_DataGroup_NewPointsAddedComplete();
    // Set by the new-points notification; the drawing pass calls NewPointsHandled
    // once it has taken the new points in.
    bool NewPointsPending() const { return m_NewPointsPending; }
    void NewPointsHandled() { m_NewPointsPending = false; }
    // The program-wide settings a graph's points are worked out under: every
    // option, the fit order, and what the points' values and texts read.
    static QString PointsSettings();
    // Moves whenever the graph rebuilds its series or works out their points:
    // what others read of the series may have changed since. The
    // values are drawn from one program-wide count, so no two graphs, nor a
    // graph and one made after it, ever share one.
    quint64 SeriesRevision() const { return m_SeriesRevision; }
    // How many times the graph has worked its series and points out anew
    // (HandleNewPoints), so that what a change costs can be counted.
    quint64 PointsWorkedOutCount() const { return m_PointsWorkedOutCount; }

    // --- owned objects
    std::shared_ptr<clsGraphSetup> GraphSetup() const { return m_GraphSetup; }
    // Each created when first asked for.
    std::shared_ptr<clsGraphRange> X1Range();
    std::shared_ptr<clsGraphRange> Y1Range();
    std::shared_ptr<clsGraphRange> Y2Range();
    std::shared_ptr<clsAreaSg> GraphLocation();
    std::shared_ptr<clsStringList> ParameterName_StringList() const { return m_ParameterName_StringList; }
    // The graph's series, made with the graph and owned by it.
    clsSeriesList& SeriesList() const { return *m_SeriesList; }
    // Writes the plotted values of every series into a new workbook, one block
    // per series, and opens it; any failure has been shown to the user.
    void ExportAllSeriesDataToExcel();
    // The graph's legend; null only after Master_ClearSession.
    clsGraphLegend* GraphLegends() const { return m_GraphLegends.get(); }
    // True when some series is drawn against the secondary Y axis.
    bool HasSecondaryAxis() const;
    bool ShowY2Ticks() const { return HasSecondaryAxis(); }
    // Distinct pre-shear target normal stresses of the series, by their text.
    qint32 Shear_NumberOfPCs() const;
    // The series-colour tables changed: every series that keeps its default
    // colour takes its index again from the table of the colour choice in force.
    // Series with a colour of the user's own are left alone.
    void GraphsOptionChanged_ColourIndexes();
    // Makes the options' colour table of choice `id` hold every series value of
    // this graph under it; the indexes themselves are not used.
    void CreateAllColourIndex(qint32 id, const QString& str);
    // Opens the series-order dialog on `order` (a copy of the preferred order
    // when null; the preferred order is first made from the series names).
    // True when the user changed it; with `apply` the order becomes the
    // preferred one and the series follow it.
    bool ChangeSeriesOrder(std::shared_ptr<clsStringList>& order, bool apply);
    // The category texts of the point calculation, in the order they were met;
    // created when first asked for, renewed by every recalculation.
    std::shared_ptr<clsStringList> LabelList();
    // The user's series order; null until first needed.
    std::shared_ptr<clsStringList> PreferredSereisOrder() const { return m_PreferredSereisOrder; }
    void PreferredSereisOrder(std::shared_ptr<clsStringList> value) { m_PreferredSereisOrder = std::move(value); }
    // The labels, tables and lines placed on the graph, in drawing order (the
    // last lies on top), and the objects selected on the page canvas.
    std::vector<std::shared_ptr<IPageObject>>& PageObjects() { return m_PageObjects; }
    const std::vector<std::shared_ptr<IPageObject>>& PageObjects() const { return m_PageObjects; }
    std::vector<std::shared_ptr<IPageObject>>& SelectedObjects() { return m_SelectedObjects; }
    const std::vector<std::shared_ptr<IPageObject>>& SelectedObjects() const { return m_SelectedObjects; }

    // --- page-object list and drawing pass
    // Appends the object on top of the others; rSubIndex1 becomes its position
    // (from 0). A null object is not added and gives -1.
    void VectorAdd(std::shared_ptr<IPageObject> object, qint32& rSubIndex1);
    qint32 VectorCount() const { return static_cast<qint32>(m_PageObjects.size()); }
    // The page object at that position; null outside the list.
    std::shared_ptr<IPageObject> VectorObject(qint32 tSubIndex1) const;
    // Every table among the page objects is told whether it must be rebuilt.
    void VectorTables_RequireGraphUpdate(bool value);
    // Writes the rectangle (page millimetres) the next pass draws the graph in.
    bool SetGraphLocation(float left, float top, float width, float height);
    // Replaces the three axis ranges by the given objects.
    void SetScales(std::shared_ptr<clsGraphRange> x1, std::shared_ptr<clsGraphRange> y1,
                   std::shared_ptr<clsGraphRange> y2);
    // Draws the whole graph into an open drawing pass: pending changes are
    // turned into rebuilt series, names, colours and tables, the ranges are
    // computed, then frame, series, category labels, legend and page objects are
    // drawn. A call while a pass of this graph runs returns at once.
    void DrawGraph(const DrawingContext& dc, float scaleFactor, bool forceHandleNewPoints);
    // Turns the pending changes into the series, names and colours the next
    // drawing pass would draw, without drawing: what reads the series outside
    // the graph's own pass (a report's table drawn beside it) reads what the
    // graph shows. Nothing while a pass of this graph runs. The pass that
    // follows gives the names again only where what they read moved since.
    void ApplyPendingChanges();
    // What a table of the graph reads besides the graph's set-up: the series
    // (their membership, points, names and shear-cell results), the values of
    // the group's files, which series show them (a row per file reads a file's
    // grouped result from the series that shows it, in whichever group, and
    // every rebuild of a graph's series, where they fit again, moves it), and
    // the program-wide settings. Equal lists mean a build now would give the
    // cells built then.
    QStringList TableInputs() const;
    // The parts of TableInputs, in their order. Counters that move together
    // on every edit (a fit works the points out again and stores its results)
    // make one part.
    enum class TableInput {
        Settings,           // the options' revision and the fit order
        PointValueSettings, // units, language, number format, deviation kind
        Series,             // this graph's series: which, their fits and points
        Files,              // the group's files and their values
        SeriesNames,
        Membership,         // which series, in whichever graph, show which files
        Count
    };
    // Tests leave one part out (it then reads as empty; Count leaves none
    // out) to prove that an edit of theirs is seen by that part alone.
    static void LeaveOutTableInput(TableInput part);
    // Whether the tables on the page were built from what they read now
    // (true without tables): a graph on show whose tables read another
    // group's results is drawn again only when this is false.
    bool PageTablesCurrent() const;
    // Fills the three axis ranges from the series (data extents and buffers).
    void SetDataRanges();
    // True while a drawing pass of this graph runs.
    bool DrawingGraph() const { return m_DrawingGraph; }
    // The graph's off-screen buffer, made with the graph.
    std::shared_ptr<clsMemDC> MemDC() const { return m_MemDC; }

    // --- kind and identity
    // 1 line graph, 2 bar graph. Setting it applies the options' stored style of
    // that draw type (the built-in one when none is stored), except while loading.
    qint32 GraphDrawType() const override { return m_GraphDrawType; }
    void GraphDrawType(qint32 value);
    // 0 before Init, 1 the group's points, 2 the graph's own parameter points.
    qint32 GraphDataMode() const { return m_GraphDataMode; }
    // A manual graph's series are filled by its caller, never built from points.
    bool GraphIsManual() const { return m_GraphIsManual; }
    void GraphIsManual(bool value) { m_GraphIsManual = value; }
    const QString& GraphName() const { return m_GraphName; }
    void GraphName(const QString& value) { m_GraphName = value; }
    QString TabCaption() const override { return m_GraphName; }
    qint32 AnalysisTypeID() const { return m_AnalysisTypeID; }
    // A graph still without a type takes the type of its first typed series.
    void TakeAnalysisTypeFromSeries(qint32 value)
    {
        if (m_AnalysisTypeID == 0)
            m_AnalysisTypeID = value;
    }
    // The analysis type with its variant bits cleared, and the texts of both.
    qint32 ProgramTypeID() const;
    QString ProgramTypeText() const;
    QString AnalysisTypeText() const;
    bool ParameterSetupDone() const { return m_ParameterSetupDone; }
    void ParameterSetupDone(bool value) { m_ParameterSetupDone = value; }
    bool IndexRequireHandleNewPoints() const { return m_IndexRequireHandleNewPoints; }
    void IndexRequireHandleNewPoints(bool value) { m_IndexRequireHandleNewPoints = value; }
    // -1 until set; 0 none, 1 average only, 2 translate only, 3 average then
    // translate, 4 translate then average.
    qint32 AveragingMethod() const { return m_AveragingMethod; }
    void AveragingMethod(qint32 value) { m_AveragingMethod = value; }
    float ScaleFactor() const { return m_ScaleFactor; }
    bool ScaleToPrinter() const { return m_ScaleToPrinter; }
    bool ShowX2Ticks() const { return X2By() != 0; }

    // --- style: pens, brushes and texts are held by reference and replaced whole
    std::shared_ptr<clsGDIPen> PlotAreaPen() const { return m_Style.GraphPen(clsGraphStyle::PlotAreaPen); }
    void PlotAreaPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::PlotAreaPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> XZeroAxisPen() const { return m_Style.GraphPen(clsGraphStyle::XZeroAxisPen); }
    void XZeroAxisPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::XZeroAxisPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> YZeroAxisPen() const { return m_Style.GraphPen(clsGraphStyle::YZeroAxisPen); }
    void YZeroAxisPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::YZeroAxisPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> XAxisPen() const { return m_Style.GraphPen(clsGraphStyle::XAxisPen); }
    void XAxisPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::XAxisPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> Y1AxisPen() const { return m_Style.GraphPen(clsGraphStyle::Y1AxisPen); }
    void Y1AxisPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::Y1AxisPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> Y2AxisPen() const { return m_Style.GraphPen(clsGraphStyle::Y2AxisPen); }
    void Y2AxisPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::Y2AxisPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> XTickPen() const { return m_Style.GraphPen(clsGraphStyle::XTickPen); }
    void XTickPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::XTickPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> Y1TickPen() const { return m_Style.GraphPen(clsGraphStyle::Y1TickPen); }
    void Y1TickPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::Y1TickPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> Y2TickPen() const { return m_Style.GraphPen(clsGraphStyle::Y2TickPen); }
    void Y2TickPen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::Y2TickPen, std::move(v)); }
    std::shared_ptr<clsGDIPen> XGridlinePen() const { return m_Style.GraphPen(clsGraphStyle::XGridlinePen); }
    void XGridlinePen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::XGridlinePen, std::move(v)); }
    std::shared_ptr<clsGDIPen> Y1GridlinePen() const { return m_Style.GraphPen(clsGraphStyle::Y1GridlinePen); }
    void Y1GridlinePen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::Y1GridlinePen, std::move(v)); }
    std::shared_ptr<clsGDIPen> Y2GridlinePen() const { return m_Style.GraphPen(clsGraphStyle::Y2GridlinePen); }
    void Y2GridlinePen(std::shared_ptr<clsGDIPen> v) { m_Style.GraphPen(clsGraphStyle::Y2GridlinePen, std::move(v)); }
    std::shared_ptr<clsGDIBrush> BorderBrush() const { return m_Style.GraphBrush(clsGraphStyle::BorderBrush); }
    void BorderBrush(std::shared_ptr<clsGDIBrush> v) { m_Style.GraphBrush(clsGraphStyle::BorderBrush, std::move(v)); }
    std::shared_ptr<clsGDIBrush> BackgroundBrush() const { return m_Style.GraphBrush(clsGraphStyle::BackgroundBrush); }
    void BackgroundBrush(std::shared_ptr<clsGDIBrush> v) { m_Style.GraphBrush(clsGraphStyle::BackgroundBrush, std::move(v)); }
    std::shared_ptr<clsGDIBrush> PlotAreaBrush() const { return m_Style.GraphBrush(clsGraphStyle::PlotAreaBrush); }
    void PlotAreaBrush(std::shared_ptr<clsGDIBrush> v) { m_Style.GraphBrush(clsGraphStyle::PlotAreaBrush, std::move(v)); }
    float BorderWidth() const { return m_BorderWidth; }
    void BorderWidth(float value) { m_BorderWidth = value; }
    bool TitleVisible() const { return m_TitleVisible; }
    void TitleVisible(bool value) { m_TitleVisible = value; }
    qint32 TitlePosition() const { return m_TitlePosition; }
    void TitlePosition(qint32 value) { m_TitlePosition = value; }
    bool TitleCentreOnPlotArea() const { return m_TitleCentreOnPlotArea; }
    void TitleCentreOnPlotArea(bool value) { m_TitleCentreOnPlotArea = value; }
    std::shared_ptr<clsGraphText> TitleText() const { return m_TitleText; }
    void TitleText(std::shared_ptr<clsGraphText> value) { m_TitleText = std::move(value); }
    std::shared_ptr<clsGraphText> X1TitleText() const { return m_X1TitleText; }
    void X1TitleText(std::shared_ptr<clsGraphText> value) { m_X1TitleText = std::move(value); }
    std::shared_ptr<clsGraphText> X1TickText() const { return m_X1TickText; }
    void X1TickText(std::shared_ptr<clsGraphText> value) { m_X1TickText = std::move(value); }
    std::shared_ptr<clsGraphText> X2TitleText() const { return m_X2TitleText; }
    void X2TitleText(std::shared_ptr<clsGraphText> value) { m_X2TitleText = std::move(value); }
    std::shared_ptr<clsGraphText> X2TickText() const { return m_X2TickText; }
    void X2TickText(std::shared_ptr<clsGraphText> value) { m_X2TickText = std::move(value); }
    std::shared_ptr<clsGraphText> Y1TitleText() const { return m_Y1TitleText; }
    void Y1TitleText(std::shared_ptr<clsGraphText> value) { m_Y1TitleText = std::move(value); }
    std::shared_ptr<clsGraphText> Y1TickText() const { return m_Y1TickText; }
    void Y1TickText(std::shared_ptr<clsGraphText> value) { m_Y1TickText = std::move(value); }
    std::shared_ptr<clsGraphText> Y2TitleText() const { return m_Y2TitleText; }
    void Y2TitleText(std::shared_ptr<clsGraphText> value) { m_Y2TitleText = std::move(value); }
    std::shared_ptr<clsGraphText> Y2TickText() const { return m_Y2TickText; }
    void Y2TickText(std::shared_ptr<clsGraphText> value) { m_Y2TickText = std::move(value); }
    float TickXSizeMM() const { return m_TickXSizeMM; }
    void TickXSizeMM(float value) { m_TickXSizeMM = value; }
    float TickY1SizeMM() const { return m_TickY1SizeMM; }
    void TickY1SizeMM(float value) { m_TickY1SizeMM = value; }
    float TickY2SizeMM() const { return m_TickY2SizeMM; }
    void TickY2SizeMM(float value) { m_TickY2SizeMM = value; }

    // New copies of the built-in pens, respectively brushes (the graph options
    // return to the built-in style with them).
    void SetupPens() { m_Style.SetupPens(); }
    void SetupBrushs() { m_Style.SetupBrushs(); }

    // The pens and brushes as "Pens" and "Brushes", exactly as the options' stored
    // default styles carry them.
    void XML_Save_Defaults(pugi::xml_node parent) const override { m_Style.XML_Save_Style(parent); }
    void XML_Load_Defaults(pugi::xml_node node) override { m_Style.XML_Load_Style(node); }

    // --- shear-cell plotting switches. A changed value is stored and clears
    // UseDefaults; the stored value changes nothing.
    enum ShearSwitch : qint32 {
        ShearTest_ProRatingOn,
        ShowPreShear,
        ShowPreShear_ErrorBarX,
        ShowPreShear_ErrorBarY,
        ShowYieldLoci,
        ShowYieldLoci_ForceThroughOrigin,
        ShowAIF_Effective,
        ShowAIF_Steady,
        ShowMohr1,
        ShowMohr2,
        PS_Translate,
        PS_ShowDataClusters,
        ShearSwitchCount
    };
    bool SC_ShearTest_ProRatingOn() const { return m_Shear[ShearTest_ProRatingOn]; }
    void SC_ShearTest_ProRatingOn(bool v) { ShearSwitchValue(ShearTest_ProRatingOn, v); }
    bool SC_ShowPreShear() const { return m_Shear[ShowPreShear]; }
    void SC_ShowPreShear(bool v) { ShearSwitchValue(ShowPreShear, v); }
    bool SC_ShowPreShear_ErrorBarX() const { return m_Shear[ShowPreShear_ErrorBarX]; }
    void SC_ShowPreShear_ErrorBarX(bool v) { ShearSwitchValue(ShowPreShear_ErrorBarX, v); }
    bool SC_ShowPreShear_ErrorBarY() const { return m_Shear[ShowPreShear_ErrorBarY]; }
    void SC_ShowPreShear_ErrorBarY(bool v) { ShearSwitchValue(ShowPreShear_ErrorBarY, v); }
    bool SC_ShowYieldLoci() const { return m_Shear[ShowYieldLoci]; }
    void SC_ShowYieldLoci(bool v) { ShearSwitchValue(ShowYieldLoci, v); }
    bool SC_ShowYieldLoci_ForceThroughOrigin() const { return m_Shear[ShowYieldLoci_ForceThroughOrigin]; }
    void SC_ShowYieldLoci_ForceThroughOrigin(bool v) { ShearSwitchValue(ShowYieldLoci_ForceThroughOrigin, v); }
    bool SC_ShowAIF_Effective() const { return m_Shear[ShowAIF_Effective]; }
    void SC_ShowAIF_Effective(bool v) { ShearSwitchValue(ShowAIF_Effective, v); }
    bool SC_ShowAIF_Steady() const { return m_Shear[ShowAIF_Steady]; }
    void SC_ShowAIF_Steady(bool v) { ShearSwitchValue(ShowAIF_Steady, v); }
    bool SC_ShowMohr1() const { return m_Shear[ShowMohr1]; }
    void SC_ShowMohr1(bool v) { ShearSwitchValue(ShowMohr1, v); }
    bool SC_ShowMohr2() const { return m_Shear[ShowMohr2]; }
    void SC_ShowMohr2(bool v) { ShearSwitchValue(ShowMohr2, v); }
    bool SC_PS_Translate() const { return m_Shear[PS_Translate]; }
    void SC_PS_Translate(bool v) { ShearSwitchValue(PS_Translate, v); }
    bool SC_PS_ShowDataClusters() const { return m_Shear[PS_ShowDataClusters]; }
    void SC_PS_ShowDataClusters(bool v) { ShearSwitchValue(PS_ShowDataClusters, v); }
    // False at creation; only a restored session sets it.
    bool UseDefaults() const { return m_UseDefaults; }
    void UseDefaults(bool value) { m_UseDefaults = value; }

    // --- change flags (indexes 0 to 19; any other index reads false and is not kept)
    bool SetupChanged(qint32 index) const;
    void SetupChanged(qint32 index, bool value);
    bool SetupChanged_Any() const;

    // --- By choices. Each setter takes a code and a text; an empty text becomes the
    // vocabulary's text of the code. Equal code and text change nothing; otherwise
    // both are stored and the choice's flag is raised. The Y choice keeps its text
    // trimmed (compared untrimmed).
    void SetSeriesBy(qint32 id, const QString& str);
    qint32 SeriesBy() const { return m_By[BySeries].Code; }
    const QString& SeriesByStr() const { return m_By[BySeries].Text; }
    void SetSeriesColourBy(qint32 id, const QString& str);
    qint32 SeriesColourBy() const { return m_By[BySeriesColour].Code; }
    const QString& SeriesColourByStr() const { return m_By[BySeriesColour].Text; }
    void SetYBy(qint32 id, const QString& str);
    qint32 YBy() const override { return m_By[ByY].Code; }
    const QString& YByStr() const { return m_By[ByY].Text; }
    void SetX1By(qint32 id, const QString& str);
    qint32 X1By() const override { return m_By[ByX1].Code; }
    const QString& X1ByStr() const { return m_By[ByX1].Text; }
    void SetX2By(qint32 id, const QString& str);
    qint32 X2By() const { return m_By[ByX2].Code; }
    const QString& X2ByStr() const { return m_By[ByX2].Text; }
    void SetXOrderBy(qint32 id, const QString& str);
    qint32 XOrderBy() const { return m_By[ByXOrder].Code; }
    const QString& XOrderByStr() const { return m_By[ByXOrder].Text; }
    void SetBarSeriesBy(qint32 id, const QString& str);
    qint32 BarSeriesBy() const { return m_By[ByBarSeries].Code; }
    const QString& BarSeriesByStr() const { return m_By[ByBarSeries].Text; }
    void SetBarGroupBy(qint32 id, const QString& str);
    qint32 BarGroupBy() const { return m_By[ByBarGroup].Code; }
    const QString& BarGroupByStr() const { return m_By[ByBarGroup].Text; }

    // The bar set-up of a new index graph in one go, raising no flag. A text "-1"
    // becomes the plain name of its code.
    void SetBarParameters(qint32 barSeriesBy, qint32 barGroupBy, bool barSeriesFromMainGraph, bool barGroupByEquation,
                          const QString& barSeriesByStr, const QString& barGroupByStr);
    // The colour choice in force: the series choice while SeriesColourByDefault is
    // set, else the series-colour choice.
    void SeriesColourBy_Final(QString& str, qint32& id) const;
    // A graph whose series its caller fills: X and Y choices -1 with the given
    // titles, stored without raising a flag.
    void SetupManualGraph(const QString& xTitle, const QString& yTitle);

    // Switches and percentages: a changed value is stored and raises its flag.
    bool SeriesColourByDefault() const { return m_SeriesColourByDefault; }
    void SeriesColourByDefault(bool value);
    bool SeriesNameFromDefault() const { return m_SeriesNameFromDefault; }
    void SeriesNameFromDefault(bool value);
    bool SeriesShowXErrorBars() const { return m_SeriesShowXErrorBars; }
    void SeriesShowXErrorBars(bool value);
    bool SeriesShowYErrorBars() const { return m_SeriesShowYErrorBars; }
    void SeriesShowYErrorBars(bool value);
    bool SeriesShowDataClusters() const { return m_SeriesShowDataClusters; }
    void SeriesShowDataClusters(bool value);
    bool BarSeriesFromMainGraph() const { return m_BarSeriesFromMainGraph; }
    void BarSeriesFromMainGraph(bool value);
    bool BarGroupByEquation() const { return m_BarGroupByEquation; }
    void BarGroupByEquation(bool value);
    float BarGroupPercent() const { return m_BarGroupPercent; }
    void BarGroupPercent(float value);
    float BarSeriesPercent() const { return m_BarSeriesPercent; }
    void BarSeriesPercent(float value);
    qint32 BarGraphColoursFrom() const { return m_BarGraphColoursFrom; }
    void BarGraphColoursFrom(qint32 value);
    // The choices whose values name each series. The getter makes an empty list when
    // there is none; setting a list of equal content keeps the current object, a
    // different one is taken as it is (not copied).
    std::shared_ptr<clsStringList> SeriesNameFromStrList();
    // A copy of the name parts (an empty list with the default separator while
    // there is none), without making the graph's own list.
    std::shared_ptr<clsStringList> SeriesNameFromStrList_Copy() const;
    void SeriesNameFromStrList(std::shared_ptr<clsStringList> value);

    // The height range kept for the current Y choice (-1 = not set). Only Y choices
    // 0 to 51 have one: any other reads -1 and keeps nothing. A changed value raises
    // flags 12 and 3.
    float HMin() const;
    void HMin(float value);
    float HMax() const;
    void HMax(float value);

    // --- data the graph draws from
    // Data mode 1: the group's data points; 2: the graph's own parameter points;
    // otherwise null.
    std::shared_ptr<clsDataPointList> DataPointList() const;
    // Data modes 1 and 2: the group's equation points; otherwise null.
    std::shared_ptr<clsDataPointList> EquationPointList() const;
    // The group's data files (null without a group or files).
    std::shared_ptr<clsDataFileList> FileList() const;

    // Parameter names of a parameter graph, compared without regard to case.
    bool ParameterName_Exists(const QString& name, qint32& index) const;
    // Adds the name with its units unless present; true either way.
    bool PerameterName_Add(const QString& name, const QString& units);
    // Whether the user's series order applies when the series are rebuilt: always
    // for line graphs, with BarGroupByEquation for bar graphs.
    bool PreferredOrder_UserSeries() const;

    // The data-set user variables of the group's data files: one item per distinct
    // name with its units, its number of occurrences as count and 256 + its slot as
    // ValID. Returns the number of items; list is replaced.
    qint32 DSUserVariable_Count(std::shared_ptr<clsStringList>& list) const;
    // For the user-variable code (256 + slot): appends every distinct name with
    // units to the result, every distinct name to names and every distinct units
    // text to units, entries separated by " | ". Without data files: "" and names
    // and units as they were.
    QString DSUserVariable_NameAndUnits(qint32 code, QString& names, QString& units) const override;

    // --- the set-up dialogs
    // The data-management dialog; when it reports a change the group updates
    // itself. Returns the dialog's result (false when no dialog is available).
    bool ManageData();
    // Line graphs: the line-graph dialog, then the group's update when it applied
    // changes. Bar graphs: the index-graph dialog on the index list of the
    // owning group object (else of the main graph's group), then the list's
    // zoomed graph takes its points anew and the object redraws. Returns the
    // dialog's result, else false.
    bool ManageGraph();
    // The Apply button of the line-graph dialog.
    void ApplyManageGraph();

    // --- series building
    // Rebuilds the series from the group's points (not on a manual graph),
    // recalculates every point and the automatic axis titles and, for bar graphs
    // and data mode 2, regroups the points into bar groups.
    // Rebuilds the series from the group's points and works out their values;
    // with `changedSeriesOnly` (files came or went) a series whose points'
    // values are current keeps them (see RecalculateSeriesAndTitles).
    void HandleNewPoints(bool changedSeriesOnly = false);
    // The height-range dialog over the data-set values of every series point, for
    // a Y choice computed from a pair of recorded channels. OK rebuilds the
    // series. Returns the dialog's result; false (nothing opens) for any other Y
    // choice or without a dialog.
    bool EditHRanges();

    // --- conversions of the last layout (graph units <-> page millimetres)
    float PageToGraphX(float px) const;
    float PageToGraphY(float py, bool primary) const;
    float GraphToPageX(float x) const;
    float GraphToPageY(float y, bool primary) const;

    // Writes the graph's configuration to the debug log.
    void DebugPrint() const;

    // --- set-up listing for the page canvas's debug item
    // Writes the By choices, draw type, data mode, the saved settings (one line
    // each), the page objects, the selection and each series' name and point
    // count to the debug log; changes nothing.
    void DebugPrint_Setup() const;

    // --- hit testing, selection and page objects (clsGraphSelection.cpp)
    // The legend as the page canvas selects it; null only after Master_ClearSession.
    std::shared_ptr<clsGraphLegend> GraphLegendObject() const { return m_GraphLegends; }
    // What lies under the canvas's last mouse page position: the page objects
    // from the top down, the shown legend, then (inside GraphLocation) the
    // graph's parts, its series points and point labels; 256 for nothing.
    // Always true; objectType carries the answer.
    bool FindObjectAt(ctrlGCanvas& canvas, qint32& objectType, qint32& subID1, qint32& subID2, qint32& subID3,
                      qint32& grabHandle);
    // The selection keeps objects by identity, in the order they were added.
    // Counts the deletable selected objects and, unless countOnly, deletes them:
    // tables, labels and lines leave the page, a point label is hidden, the
    // legend is hidden; series and points stay selected.
    void SelectedObjects_DeleteFromGraph(bool countOnly, qint32& count);
    // Unselects everything, then holds addObj (when given) with its flag as is.
    void SelectedObjects_Clear(const std::shared_ptr<IPageObject>& addObj);
    // Counts the selected labels and lines and, unless countOnly, copies them
    // 2 mm right and 4 mm down on top of the page and selects the copies.
    void SelectedObjects_Clone(bool countOnly, qint32& count);
    // Adds or removes; the new state.
    bool SelectedObjects_Toggle(const std::shared_ptr<IPageObject>& object);
    // Adds once and marks it selected; true.
    bool SelectedObjects_Add(const std::shared_ptr<IPageObject>& object);
    // Removes it and marks it unselected; true when it was held.
    bool SelectedObjects_Remove(const IPageObject* object);
    bool SelectedObjects_Remove(const std::shared_ptr<IPageObject>& object)
    {
        return SelectedObjects_Remove(object.get());
    }
    // Removes every selected object of the type, leaving their flags; true when
    // one or more went.
    bool SelectedObjects_RemoveObjType(qint32 objectType);
    // Whether it is held; marks it selected in every case.
    bool SelectedObjects_Present(const std::shared_ptr<IPageObject>& object);
    qint32 SelectedObjects_TypeCount(qint32 objectType) const;
    qint32 SelectedObjects_Count() const { return static_cast<qint32>(m_SelectedObjects.size()); }
    // Drawing order of the selected page objects: 0 to the back, 1 to the front,
    // 2 one place back, 3 one place forward.
    void ShuffleSelectedObjects(qint32 mode);
    // The Delete key (46) asks before deleting the selection, unless a label is
    // being edited in place; true when something was deleted.
    bool HandleKeyDown(qint32 keyCode, qint32 shift) override;
    // The question before deleting; true when the user said Yes and the
    // selection was deleted.
    bool SelectedObjects_ConfirmDelete();
    // Prepares the graph for release: the data group's notification, the canvas
    // and the setup object go and the page objects are emptied.
    void Clear() override;
    // Takes out of the selection every series, series point and point label
    // that is no longer part of the graph, marking each unselected.
    void SelectedObjects_DropStale();

    // --- the session element (clsGraphXml.cpp)
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const override;
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText) override;
    bool XML_Load_Setup(pugi::xml_node node, const QString& name, QString& errorText);
    bool XML_Load_Pens(pugi::xml_node node, const QString& name, QString& errorText);
    bool XML_Load_Brushes(pugi::xml_node node, const QString& name, QString& errorText);
    bool XML_Load_Fonts(pugi::xml_node node, const QString& name, QString& errorText);
    bool XML_Load_SetupChanged(pugi::xml_node node, const QString& name, QString& errorText);
    bool XML_Load_Vectors(pugi::xml_node node, const QString& name, QString& errorText);
    // The parameter points of data mode 2 (and of a loaded graph); null otherwise.
    std::shared_ptr<clsDataPointList> ParameterPoints() const { return m_ParameterPoints; }

private:
    // Hit testing, selection and persistence helpers.
    bool FindVectorAt(ctrlGCanvas& canvas, qint32& objectType, qint32& subID1, qint32& subID2, qint32& subID3,
                      qint32& grabHandle);
    bool XML_Load_SCPlottingOptions(pugi::xml_node node, const QString& name, QString& errorText);
    // The bar settings of the set-up, each only where the element holds it.
    void XML_Load_BarSettings(pugi::xml_node setup);
    // A series or bar group a session of an earlier version keyed by "-" (the
    // user-variable editor's mark for a file without a value) is read as the
    // "(Blank)" one that such files make now, where a user variable splits it.
    void XML_Load_NoValueAsBlank();
    void XML_Save_SCPlottingOptions(pugi::xml_node graphElement) const;
    void XML_Save_Pens(pugi::xml_node graphElement) const;
    void XML_Save_Brushes(pugi::xml_node graphElement) const;
    void XML_Save_Fonts(pugi::xml_node graphElement) const;

    enum ByChoice : qint32 { BySeries, BySeriesColour, ByY, ByX1, ByX2, ByXOrder, ByBarSeries, ByBarGroup, ByCount };
    struct ByValue {
        qint32 Code = 0;
        QString Text;
    };

    void SetupTexts();
    void ShearSwitchValue(ShearSwitch which, bool value);
    void setBy(ByChoice which, qint32 id, const QString& str);
    QString defaultByText(ByChoice which, qint32 id) const;
    void raise(qint32 flag) { SetupChanged(flag, true); }
    bool heightRangeIndex(qint32& index) const;

    // Series building (clsGraphSeriesBuilding.cpp).
    void RebuildSeries();
    // Gives SeriesRevision its next value.
    void SeriesRevised();
    void SetBarSeriesKeys();
    bool ManageIndexGraph();
    std::shared_ptr<clsSeries> FindOrAddSeries(clsSeriesList& seriesList, const std::shared_ptr<clsDataPoint>& point);
    void ApplyAnalysisTypeDefaults();
    // Works out every series' points and the automatic axis titles. With
    // `changedSeriesOnly` a series whose points' values are current
    // (clsSeries::PointValuesCurrent) keeps them, where each point's values
    // come from its own series alone: not in a graph whose values are read for
    // its main graph's series, nor where points are placed by text categories,
    // which the graph numbers in the order all its points meet them.
    void RecalculateSeriesAndTitles(bool changedSeriesOnly = false);
    bool PlotsDataPoint(const clsDataPoint& point) const;

    // Drawing pass (clsGraphDraw.cpp, clsGraphDataRanges.cpp).
    void ApplySetupChanges();
    // Rebuilds the tables on the page when a change flag says so or what they
    // read moved since their last build (TableInputs).
    void UpdateVectorTables();
    // The pending new points, settings and set-up changes worked out.
    void WorkOutPendingChanges(bool forceHandleNewPoints);
    bool HasVectorTables() const;
    bool NoDataToPlot();
    void CollectSeriesXLabels();
    bool m_DrawingGraph = false;
    std::shared_ptr<clsMemDC> m_MemDC = std::make_shared<clsMemDC>();

    // Links.
    IGraphDataGroup* m_DataGroup = nullptr;
    IGraphDataGroupObject* m_OwnerDataGroupObject = nullptr;
    ctrlGCanvas* m_GCanvas = nullptr;
    clsGraph* m_MainGraph = nullptr;

    // Owned objects.
    std::shared_ptr<clsGraphSetup> m_GraphSetup;
    std::shared_ptr<clsGraphRange> m_X1Range;
    std::shared_ptr<clsGraphRange> m_Y1Range;
    std::shared_ptr<clsGraphRange> m_Y2Range;
    std::shared_ptr<clsAreaSg> m_GraphLocation;
    std::shared_ptr<clsStringList> m_ParameterName_StringList;
    std::unique_ptr<clsSeriesList> m_SeriesList;
    std::shared_ptr<clsGraphLegend> m_GraphLegends;
    std::shared_ptr<clsStringList> m_SeriesNameFromStrList;
    std::shared_ptr<clsStringList> m_PreferredSereisOrder;
    std::vector<std::shared_ptr<IPageObject>> m_PageObjects;
    std::vector<std::shared_ptr<IPageObject>> m_SelectedObjects;
    std::shared_ptr<clsStringList> m_LabelList;
    // The automatic axis titles of the last recalculation: each title once
    // (letter case ignored) with the units it was last met with.
    std::shared_ptr<clsStringList> m_TitlesY1;
    std::shared_ptr<clsStringList> m_TitlesY2;
    std::shared_ptr<clsStringList> m_TitlesX1;
    std::shared_ptr<clsStringList> m_TitlesX2;
    std::shared_ptr<clsDataPointList> m_ParameterPoints;

    // Style.
    clsGraphStyle m_Style;
    float m_BorderWidth = 1.0f;
    bool m_TitleVisible = false;
    qint32 m_TitlePosition = 0;
    bool m_TitleCentreOnPlotArea = false;
    std::shared_ptr<clsGraphText> m_TitleText;
    std::shared_ptr<clsGraphText> m_X1TitleText;
    std::shared_ptr<clsGraphText> m_X1TickText;
    std::shared_ptr<clsGraphText> m_X2TitleText;
    std::shared_ptr<clsGraphText> m_X2TickText;
    std::shared_ptr<clsGraphText> m_Y1TitleText;
    std::shared_ptr<clsGraphText> m_Y1TickText;
    std::shared_ptr<clsGraphText> m_Y2TitleText;
    std::shared_ptr<clsGraphText> m_Y2TickText;
    float m_TickXSizeMM = 2.0f;
    float m_TickY1SizeMM = 2.0f;
    float m_TickY2SizeMM = 2.0f;

    // Kind and identity.
    qint32 m_GraphDrawType = 1;
    qint32 m_GraphDataMode = 0;
    bool m_GraphIsManual = false;
    QString m_GraphName;
    qint32 m_AnalysisTypeID = 0;
    bool m_ParameterSetupDone = false;
    bool m_IndexRequireHandleNewPoints = false;
    // The last working out of the points met no text category.
    bool m_PointsWithoutCategories = false;
    // The points are being worked out again because some came out of their
    // order (RecalculateSeriesAndTitles).
    bool m_WorkingOutInPointOrder = false;
    qint32 m_AveragingMethod = -1;
    float m_ScaleFactor = 1.0f;
    bool m_ScaleToPrinter = true;

    // Configuration.
    std::array<ByValue, ByCount> m_By{};
    bool m_SeriesColourByDefault = true;
    bool m_SeriesNameFromDefault = true;
    bool m_SeriesShowXErrorBars = true;
    bool m_SeriesShowYErrorBars = true;
    bool m_SeriesShowDataClusters = false;
    bool m_BarSeriesFromMainGraph = true;
    bool m_BarGroupByEquation = true;
    float m_BarGroupPercent = 80.0f;
    float m_BarSeriesPercent = 80.0f;
    qint32 m_BarGraphColoursFrom = 0;
    std::array<std::array<float, 2>, kHeightRangeCount> m_HeightRanges{};

    // Shear-cell switches, change flags and state.
    std::array<bool, ShearSwitchCount> m_Shear{};
    bool m_UseDefaults = false;
    std::array<bool, kSetupChangedCount> m_SetupChanged{};
    bool m_NewPointsPending = false;
    // The settings the series' points were last worked out under (PointsSettings);
    // empty until they first were.
    QString m_PointsWorkedOutUnder;
    bool m_Loading = false;
    quint64 m_SeriesRevision = 0;
    quint64 m_PointsWorkedOutCount = 0;
    // TableInputs at the tables' last build.
    QStringList m_TablesBuiltFor;
    // What the series' names were last given from while the change flags
    // asked for names (ApplySetupChanges): a reader's call gives them, and
    // the drawing pass that follows with nothing raised (a rebuild raises) or
    // changed in between would give the same names again.
    struct SeriesNameInputs {
        quint64 FileValues = 0;
        QString Settings;
        bool operator==(const SeriesNameInputs&) const = default;
    };
    SeriesNameInputs CurrentSeriesNameInputs() const;
    std::optional<SeriesNameInputs> m_SeriesNamedFrom;
};

} // namespace sorvala
