#pragma once
#include "drawing/GdiTypes.h"
#include "drawing/IPageObject.h"
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"
#include "platform/clsObjectRegistry.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace sorvala {

class DrawingContext;
class clsDataFile;
class clsDataPoint;
class clsGDIBrush;
class clsGDIPen;
class clsGraph;
class clsGraphSetup;
class clsGraphLabel;
class clsGraphRange;
class clsSeriesAnalysis_Fit;
class clsSeriesHitRecord;
class clsSeriesPlotRecord;
class clsSeriesPoint;
class clsSeriesPointList;
class ctrlGCanvas;
class clsStringList;

// One plotted series of a graph: its points in order, its styles, its fits and
// its shear-cell settings and results. This is the data form the point
// calculations read; building the points from a graph's data is the graph's.
//
// The series refers to its graph with a plain pointer and owns neither the
// graph nor its legend label. Its pens point back at it (LinkedSeries); the
// destructor clears those links and the points' OwnerSeries, so nothing is
// left pointing at a dead series.
class clsSeries : public RegisteredObject<clsSeries>, public LiveCounted<clsSeries>, public IPageObject
{
public:
    static constexpr const char* ClassName = "clsSeries";
    using PointPtr = std::shared_ptr<clsSeriesPoint>;

    // How the pre-shear point is taken and what it last gave.
    struct SCSetupRecord {
        bool PreShear_FromAverage = true;
        qint32 PreShear_SinglePointIndex = 0;
        float PreShear_ShearStress = 0.0F;
        float PreShear_NormalStress = 0.0F;
        float PreShear_ShearStressSTD = 0.0F;
        float PreShear_NormalStressSTD = 0.0F;
        float PreShear_TargetNormalStress = 0.0F;
    };
    // What the shear-cell drawing shows; while UseDefaults holds, the getters
    // answer with the graph's switches.
    struct SCPlottingOptionsRecord {
        bool UseDefaults = true;
        bool ShearTest_ProRatingOn = true;
        bool Show_PreShear = true;
        bool Show_PreShear_ErrorBarX = false;
        bool Show_PreShear_ErrorBarY = false;
        bool Show_YieldLoci = false;
        bool Show_YieldLoci_ForceThroughOrigin = false;
        bool Show_AIF_Effective = false;
        bool Show_AIF_Steady = false;
        bool Show_Mohr1 = false;
        bool Show_Mohr2 = false;
        bool PS_Translate = false;
        bool PS_ShowDataClusters = false;
    };

    clsSeries();
    ~clsSeries();
    clsSeries(const clsSeries&) = delete;
    clsSeries& operator=(const clsSeries&) = delete;

    // --- identity and place
    // "SERIES_" and the series' id among live objects; fixed at creation.
    const QString& UID() const { return m_UID; }
    // The number in UID: equations keep their per-series values under it.
    qint32 UIDNumber() const { return ObjectId(); }
    qint32 ObjectType() const override { return PageObjectType::Series; }
    clsGraph* OwnerGraph() const { return m_OwnerGraph; }
    void OwnerGraph(clsGraph* value) { m_OwnerGraph = value; }
    qint32 SeriesIndex() const { return m_SeriesIndex; }
    void SeriesIndex(qint32 value) { m_SeriesIndex = value; }
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }
    // Stored as given; an empty text is stored as "(Blank)"; read trimmed.
    QString SeriesIDStr() const { return m_SeriesIDStr.trimmed(); }
    // What an empty id is stored as: "(Blank)" in the current language.
    static QString BlankText();
    void SeriesIDStr(const QString& value);
    QString GroupIDStr() const { return m_GroupIDStr.trimmed(); }
    void GroupIDStr(const QString& value);
    QString SeriesIDStrHidden() const { return m_SeriesIDStrHidden.trimmed(); }
    void SeriesIDStrHidden(const QString& value);
    // The identity text exactly as stored (the point list keys points by it).
    const QString& SeriesIDStrStored() const { return m_SeriesIDStr; }
    QString SeriesName() const;
    bool SeriesNameFromDefault() const { return m_SeriesNameFromDefault; }
    void SeriesNameFromDefault(bool value) { m_SeriesNameFromDefault = value; }
    QString SeriesNameDefault() const { return m_SeriesNameDefault.trimmed(); }
    void SeriesNameDefault(const QString& value) { m_SeriesNameDefault = value; }
    QString SeriesNameUserDefined() const { return m_SeriesNameUserDefined.trimmed(); }
    void SeriesNameUserDefined(const QString& value) { m_SeriesNameUserDefined = value; }
    // The series owns its individual legend label; the legend only refers to it.
    std::shared_ptr<clsGraphLabel> LegendLabel() const { return m_LegendLabel; }
    void LegendLabel(std::shared_ptr<clsGraphLabel> value) { m_LegendLabel = std::move(value); }
    // Lets go of the legend label when it is this very object.
    bool DisconnectLabel(const clsGraphLabel* label);
    // The analysis type's variant text, without the program type.
    QString AnalysisTypeText() const;

    // --- flags
    bool SeriesColourIndexDefault() const { return m_SeriesColourIndexDefault; }
    void SeriesColourIndexDefault(bool value) { m_SeriesColourIndexDefault = value; }
    qint32 SeriesColourIndex() const { return m_SeriesColourIndex; }
    void SeriesColourIndex(qint32 value) { m_SeriesColourIndex = value; }
    bool LinkPensToLinePen() const { return m_LinkPensToLinePen; }
    void LinkPensToLinePen(bool value) { m_LinkPensToLinePen = value; }
    bool SmoothLine() const { return m_SmoothLine; }
    void SmoothLine(bool value) { m_SmoothLine = value; }
    bool PrimaryAxis() const { return m_PrimaryAxis; }
    void PrimaryAxis(bool value) { m_PrimaryAxis = value; }
    bool GroupPointValues() const { return m_GroupPointValues; }
    void GroupPointValues(bool value) { m_GroupPointValues = value; }
    bool SeriesIsNew() const { return m_SeriesIsNew; }
    void SeriesIsNew(bool value) { m_SeriesIsNew = value; }
    bool PointStylesSet() const { return m_PointStylesSet; }
    void PointStylesSet(bool value) { m_PointStylesSet = value; }
    bool ErrorBarsXVisible() const { return m_ErrorBarsXVisible; }
    void ErrorBarsXVisible(bool value) { m_ErrorBarsXVisible = value; }
    bool ErrorBarsYVisible() const { return m_ErrorBarsYVisible; }
    void ErrorBarsYVisible(bool value) { m_ErrorBarsYVisible = value; }
    bool TrendLineShow() const { return m_TrendLineShow; }
    void TrendLineShow(bool value) { m_TrendLineShow = value; }
    qint32 TrendLineOrder() const { return m_TrendLineOrder; }
    void TrendLineOrder(qint32 value) { m_TrendLineOrder = value; }
    qint32 AnalysisTypeID() const { return m_AnalysisTypeID; }
    void AnalysisTypeID(qint32 value) { m_AnalysisTypeID = value; }
    // Something the shear-cell calculation reads changed since it last ran:
    // True from creation on, cleared when that calculation has run, and set
    // again by a change to the series' points or their data points. A new
    // value reaches every point (a point then recalculates when next read);
    // setting it again reaches no point.
    bool Dirty() const { return m_Dirty; }
    void Dirty(bool value);
    bool RecalcPending() const { return m_RecalcPending; }
    void RecalcPending(bool value) { m_RecalcPending = value; }

    // --- styles
    std::shared_ptr<clsGDIPen> LinePen() const { return m_LinePen; }
    std::shared_ptr<clsGDIPen> PointPen() const { return m_PointPen; }
    std::shared_ptr<clsGDIPen> ErrorBarsPen() const { return m_ErrorBarsPen; }
    std::shared_ptr<clsGDIPen> SCMohrPen() const { return m_SCMohrPen; }
    std::shared_ptr<clsGDIPen> FitLinePen() const { return m_FitLinePen; }
    std::shared_ptr<clsGDIBrush> PointFillBrush() const { return m_PointFillBrush; }
    qint32 PointStyle() const { return m_PointStyle; }
    void PointStyle(qint32 value) { m_PointStyle = value; }
    // Marker size in millimetres, kept within 0..20.
    float PointSize() const { return m_PointSize; }
    void PointSize(float value);
    float PointSizeHalf() const { return m_PointSize / 2.0F; }
    // Added to every plotted X of the series. A new value marks the series
    // Dirty; the points follow it when they are next recalculated.
    float XOffSet() const { return m_XOffSet; }
    void XOffSet(float value);

    // --- points (the series' own point list; positions from 0)
    clsSeriesPointList& PointList() const { return *m_PointList; }
    qint32 PointCount() const;
    PointPtr Point(qint32 index) const;
    const QList<PointPtr>& PointCollection() const;
    // Appends the point and makes this series its owner.
    void AppendPoint(const PointPtr& point);
    // Lets go of every point (their owner references are cleared).
    void ClearPoints();
    // Recalculates every point with the series' own averaging method.
    void RecalculatePoints();
    bool RequiresErrorBars() const;
    // Points whose label is shown, and the others.
    void SeriesPointsVisibleCounts(qint32& visible, qint32& hidden) const;

    // --- what a drawing pass reads of the points (clsSeriesRecord.cpp)
    // Moves with every change to one of the series' points or to its list.
    quint64 PointsRevision() const { return m_PointsRevision; }
    void PointsChanged()
    {
        if (m_DeferredAreas)
            PlacePointAreas();
        ++m_PointsRevision;
    }
    // The side-by-side record of the points' values and flags, made again
    // first when a point changed since. Null while the pass must read the
    // points themselves: single values drawn as clusters, or (for a drawing
    // pass) as sub-points.
    const clsSeriesPlotRecord* PlotRecord(bool forDrawing);
    // Whether the record is current; the point list asks before an append
    // and hands the appended point to PointAppended, which keeps a current
    // record current.
    bool PlotRecordCurrent();
    // The record's room for a pass's page positions (see clsSeriesPlotRecord);
    // empty without a record.
    QList<PointF> TakePlotPositions();
    // How often the record was made by reading every point (a probe that
    // appends keep it and other changes remake it).
    quint64 PlotRecordsMade() const { return m_PlotRecordsMade; }
    void PointAppended(clsSeriesPoint& point, bool recordWasCurrent);
    // Page rectangles of the points from a drawing pass through the record:
    // `toPage` converts a point's values to the centre of its rectangle. They
    // are written into the points when one of them is first asked for its
    // rectangle, and before anything about the points changes.
    void DeferPointAreas(QList<PointPtr> points, std::function<PointF(float, float)> toPage, bool showPreShear,
                         float half, float size);
    // Writes the deferred rectangles now (into points the series still owns).
    void PlacePointAreas();
    // Forgets them (the points are going).
    void DropPointAreas();
    // The data-point counts of the normal, shear-test and wall-friction points
    // for the legend: "" when none, "3" when all equal, "2-5" otherwise.
    QString LegendCountStr() const;

    // --- membership and building
    // Files the data point into the point of its group id and type (the
    // stored, untrimmed series id goes to a new point).
    PointPtr AddSeriesDataPoint(const QString& groupId, const std::shared_ptr<clsDataPoint>& dataPoint,
                                qint32 pointType);
    void ReCreate_Start();
    void ReCreate_End();
    // Puts the points in order (clsSeriesPointList::ReOrderPoints); true, and
    // the series Dirty, when any but the pre-shear point moved.
    bool ReOrderPoints();
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles);
    void Master_ClearSession();
    // The distinct files of the data-set values, in the fixed order of files
    // (DataFileComesBefore): a mean over them reads alike whatever order they
    // were imported in.
    KeyedCollection<clsDataFile> DataFileList() const;
    // Moves with every change, in any series, to which data points a point
    // holds or which points a series holds, and to which series a series list
    // holds; an index of files to series is made again after it moves.
    static quint64 MembershipRevision();
    static void MembershipChanged();
    // A point of the series took or lost data points: the series is Dirty
    // (a rebuild decides at its end instead).
    void PointDataChanged();
    bool ContainsDataPoint(const clsDataPoint* dataPoint) const;
    // Adds the distinct files of all data points, in the fixed order of
    // files; files already held stay in front.
    void AddDataFileListToColl(KeyedCollection<clsDataFile>& collection) const;
    // The series id texts of the points for one grouping code, distinct
    // ignoring case: "[None]" for none, the text for one, else joined.
    QString SeriesID(qint32 code, const QString& text) const;
    QString SeriesIDMultiple(const clsStringList& codes) const;
    // Wheel on a selected series: the marker size grows by a quarter of the
    // notches; with Shift the notches move the series along X instead.
    bool MouseScroll(qint32 amount, const QString& ignored = QString());
    void DebugPrint() const;

    // --- what the point calculations read
    // The graph's averaging method; -1 without a graph.
    qint32 AveragingMethod() const;
    // The graph's height range of its current Y choice; -1 without a graph.
    float HMin() const;
    float HMax() const;
    // The fit of the trend line or yield locus; null until made.
    std::shared_ptr<clsSeriesAnalysis_Fit> Trendline() const { return m_Trendline; }
    void Trendline(std::shared_ptr<clsSeriesAnalysis_Fit> value) { m_Trendline = std::move(value); }
    std::shared_ptr<clsSeriesAnalysis_Fit> WallFrictionFit() const { return m_WallFrictionFit; }
    void WallFrictionFit(std::shared_ptr<clsSeriesAnalysis_Fit> value) { m_WallFrictionFit = std::move(value); }
    std::shared_ptr<clsGraphRange> SeriesRangeX();
    std::shared_ptr<clsGraphRange> SeriesRangeY();

    // --- shear cell: setup and pre-shear data
    const SCSetupRecord& SCSetup() const { return m_SCSetup; }
    bool SC_PreShearFromAverage() const { return m_SCSetup.PreShear_FromAverage; }
    void SC_PreShearFromAverage(bool value) { m_SCSetup.PreShear_FromAverage = value; }
    qint32 SC_PreShearSinglePointIndex() const { return m_SCSetup.PreShear_SinglePointIndex; }
    void SC_PreShearSinglePointIndex(qint32 value) { m_SCSetup.PreShear_SinglePointIndex = value; }
    float SCPreShear_ShearStress() const { return m_SCSetup.PreShear_ShearStress; }
    float SCPreShear_NormalStress() const { return m_SCSetup.PreShear_NormalStress; }
    float SCPreShear_TargetNormalStress() const { return m_SCSetup.PreShear_TargetNormalStress; }
    void SCSetPreShearData(float normalStress, float shearStress, float normalStressStd, float shearStressStd,
                           float targetNormalStress);

    // --- shear cell: plotting options
    const SCPlottingOptionsRecord& SCPlottingOptions() const { return m_SCPlot; }
    bool SCUseDefaults() const { return m_SCPlot.UseDefaults; }
    void SCUseDefaults(bool value) { m_SCPlot.UseDefaults = value; }
    bool SCShearTest_ProRatingOn() const;
    void SCShearTest_ProRatingOn(bool value);
    bool SCShowPreShear() const;
    void SCShowPreShear(bool value);
    bool SC_ShowPreShear_ErrorBarX() const;
    void SC_ShowPreShear_ErrorBarX(bool value);
    bool SC_ShowPreShear_ErrorBarY() const;
    void SC_ShowPreShear_ErrorBarY(bool value);
    bool SCShowYieldLoci() const;
    void SCShowYieldLoci(bool value);
    bool SCShowYieldLoci_ForceThroughOrigin() const;
    void SCShowYieldLoci_ForceThroughOrigin(bool value);
    bool SCShowAIF_Effective() const;
    void SCShowAIF_Effective(bool value);
    bool SCShowAIF_Steady() const;
    void SCShowAIF_Steady(bool value);
    bool SCShowMohr1() const;
    void SCShowMohr1(bool value);
    bool SCShowMohr2() const;
    void SCShowMohr2(bool value);
    bool SCPS_Translate() const;
    void SCPS_Translate(bool value);
    bool PS_ShowDataClusters() const { return m_SCPlot.PS_ShowDataClusters; }
    void PS_ShowDataClusters(bool value) { m_SCPlot.PS_ShowDataClusters = value; }

    // --- shear cell: results (filled by the shear-cell calculation)
    bool SCCalcBusy() const { return m_SCCalcBusy; }
    bool SCCalcFailed() const { return m_SCCalcFailed; }
    bool SCMohr1Done() const { return m_SCMohr1Done; }
    bool SCMohr2Done() const { return m_SCMohr2Done; }
    float SCRad1() const { return m_SCRad1; }
    float SCRad2() const { return m_SCRad2; }
    float SCCenterX1() const { return m_SCCenterX1; }
    float SCCenterX2() const { return m_SCCenterX2; }
    float SCAngle_IntFrict_Lin() const { return m_SCAngle_IntFrict_Lin; }
    float SCAngle_EffFrict() const { return m_SCAngle_EffFrict; }
    float SCAngle_IntFrict_SF() const { return m_SCAngle_IntFrict_SF; }
    // The circles as the shear-cell calculation found them.
    void SetMohrCircles(bool mohr1Done, float centre1, float radius1, bool mohr2Done, float centre2, float radius2);

    // --- shear cell: the calculation (clsSeriesShearCell.cpp)
    // Fits the yield locus with gShearCellFitOrder, finds the two Mohr
    // circles, derives the angles and writes the ten results into every data
    // file of the series (one value per series id). False while a
    // calculation of this series runs (nothing changes then), when force is
    // False and the series is not Dirty, and when the calculation failed
    // (every result is then written as unavailable).
    // Besides Dirty, the calculation runs again (force False) when a setting
    // it reads changed since it last ran: the series' pre-shear choice and
    // pro-rating, its graph and the graph's value choices and averaging, the
    // fit order, any option (by the options' revision), the program-wide
    // settings of PointValueSettings, and the values and user values of the
    // files behind the points. A call that does not run still gives the
    // series the pre-shear point a graph rebuild took from it. A call that
    // runs works the points out again with the new fit and circles.
    // A caller that works every point out itself right after (a graph's
    // pass over its series) passes workOutPoints false.
    bool MethodCalc_ShearCell(bool force, bool workOutPoints = true);
    void SC_ReCalculate();
    // Tests make the shear-cell calculations that run fail as an error thrown
    // inside one fails them (before anything is worked out), to show what a
    // failed calculation leaves; false again puts them back.
    static void FailShearCellCalculations(bool fail);
    // A shear-cell or wall-friction series (of either kind, whatever its
    // graph's) has its line fitted by every drawing: at the order of the
    // analysis its graph runs, or of its own kind where the graph runs
    // neither (a user group whose first file is of another kind). The points
    // carried along that line read it, so a graph that runs no analysis
    // fits it through FitShearLine before it works them out.
    bool FitsShearLine() const { return m_AnalysisTypeID == 33 || m_AnalysisTypeID == 34; }
    void FitShearLine(float& xMin, float& xMax);
    // How often the shear-cell calculation of this series has run.
    quint64 SCCalculationsRun() const { return m_SCCalculationsRun; }

    // Whether the points' values are as a calculation would make them now:
    // no point or data point came, went or moved since they were worked out,
    // and nothing they are worked out from changed (the graph's choices, the
    // series' own, the shear-cell results and fit, the files' values, and
    // `settings`, the program-wide settings the values read; see
    // PointValueSettings). A graph keeps such a series' points after files
    // came or went.
    bool PointValuesCurrent(const QString& settings) const;
    // Records that every point's value was just worked out.
    void PointValuesCalculated(const QString& settings);
    // Marks the points' values, found current, as worked out: a point that a
    // rebuild filled again with the same data points is not worked out again
    // when next read.
    void KeepPointValues();
    // The program-wide settings point values read: the units' style, the
    // bulk density's units, the language, the number format and the kind of
    // deviation.
    static QString PointValueSettings();
    // Results derived from the stored fields; they never calculate.
    bool UYS_OK() const;
    float UYS() const;
    bool MPS_OK() const;
    float MPS() const;
    bool MCS_OK() const;
    float MCS() const;
    bool FF_OK() const;
    float FF() const;
    bool Rel_p_OK() const;
    float Rel_p() const;
    float Cohesion() const;
    float SCIntercept() const;
    // The three angle flags answer -1 for true and 0 for false.
    qint32 AIF_Linear_OK() const;
    float AIF_Linear() const;
    qint32 AIF_Effective_OK() const;
    float AIF_Effective() const;
    qint32 AIF_Steady_OK() const;
    float AIF_Steady() const;
    // The yield locus of the last calculation was fitted.
    bool SCFitOK() const { return m_SCFitOK; }
    // The last pre-shear calculation found pre-shear values.
    bool SCPreShearFound() const { return m_SCPreShearFound; }
    bool SCDataCalculated() const;
    // Radii, centres, intercept and angles to the debug log.
    void DebugPrintMohr() const;

    // --- wall friction (clsSeriesWallFriction.cpp)
    // Fits the free wall yield locus (Trendline) and the one through the
    // origin (WallFrictionFit) and writes "WFA" and "WFA(O)" into every data
    // file of the series. True when both fits succeed; otherwise both angles
    // are written as unavailable, as they are for a series without a
    // wall-friction or shear-test point, which measured no shear.
    bool MethodCalc_WallFriction();

    // --- stored time-consolidation results
    float TC_CohesionOffset() const { return m_TC_CohesionOffset; }
    void TC_CohesionOffset(float value) { m_TC_CohesionOffset = value; }
    float TC_Cohesion() const { return m_TC_Cohesion; }
    void TC_Cohesion(float value) { m_TC_Cohesion = value; }
    bool TC_Mohr1OK() const { return m_TC_Mohr1OK; }
    void TC_Mohr1OK(bool value) { m_TC_Mohr1OK = value; }
    float TC_Mohr1Centre() const { return m_TC_Mohr1Centre; }
    void TC_Mohr1Centre(float value) { m_TC_Mohr1Centre = value; }
    float TC_Mohr1Radious() const { return m_TC_Mohr1Radious; }
    void TC_Mohr1Radious(float value) { m_TC_Mohr1Radious = value; }
    float TC_UYS() const { return m_TC_UYS; }
    void TC_UYS(float value) { m_TC_UYS = value; }
    float TC_Seconds() const { return m_TC_Seconds; }
    void TC_Seconds(float value) { m_TC_Seconds = value; }

    // --- session file (clsSeriesXml.cpp)
    // "Series" with "Idx", its "SeriesSetup" and its "PointList".
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;
    // Writes the settings in their fixed order; always True.
    bool XML_Save_GraphSetup(pugi::xml_node setup) const;
    // Reads a series element: a new point list, then the setup and the points.
    // The result is that of the last of the two read (False with neither).
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
    // The settings by name straight into the fields; a missing one keeps its
    // value and makes the result False.
    bool XML_Load_GraphSetup(pugi::xml_node setup, const QString& name, QString& errorText);
    // Every point label takes the label's format (its text and place stay)
    // and is fitted into the graph area at its next drawing.
    void SeriesPointLabelFormatUpdate(const clsGraphLabel& label);

    // --- data behind the series for tables and reports (clsSeriesTableData.cpp)
    // The earliest and latest test date of the files behind the data points;
    // False (both left as given) when no data point has a file.
    bool MinMaxTestDate(QDateTime& earliest, QDateTime& latest) const;
    // Each distinct file's variable text (trimmed; empty ones skipped), added
    // once and counted on repeats, ignoring case.
    void AddInfoToList(clsStringList& list, qint32 code) const;
    // New lists of the files' names, test programs, materials / batches and
    // vessels (one entry per distinct text, empty ones too); the files.
    KeyedCollection<clsDataFile> GetDataFileInformation(std::shared_ptr<clsStringList>& fileNames,
                                                        std::shared_ptr<clsStringList>& programNames,
                                                        std::shared_ptr<clsStringList>& materials,
                                                        std::shared_ptr<clsStringList>& vessels) const;
    // One file variable over the series' files: the average as text (with the
    // distinct non-numeric values after it), the count, average, deviation and
    // kind (0 none, 1 mixed, else the files' kind), and a printable listing in
    // which "#UNITS#" stands for the variable's units. An equation (code 28)
    // is evaluated by the files' own equations only; a file whose equation is
    // in error adds no value, and `errorFlag` is set when files are in error
    // and none has a value.
    QString DFVariable_Idx(qint32 code, const QString& equationText, qint32& kind, qint32& count, float& average,
                           float& stdDev, bool& equationOption, QString& listing, const QString& separator,
                           bool& errorFlag) const;
    // What one file gave for the variable: its text and kind (2 number, 3
    // whole number, 4 text, 5 date), whether its equation failed, its name.
    struct FileVariableValue {
        QString Text;
        qint32 Kind = 0;
        bool InError = false;
        QString FileName;
    };
    // The statistics and listing of DFVariable_Idx over the files' values.
    static QString DFVariable_Summary(const QList<FileVariableValue>& values, const QString& equationText,
                                      qint32& kind, qint32& count, float& average, float& stdDev, QString& listing,
                                      const QString& separator);
    // The point and the value kind (1 X, 0 Y), value code and marker X code of
    // a summary-table column; False for a point index outside the series.
    bool GetTableDataParameters(qint32 analysisTypeId, qint32 pointIndex, qint32 columnIndex, PointPtr& point,
                                qint32& valueKind, qint32& valueCode, qint32& xCode) const;
    // A summary-table column's value of one point, its deviation and count;
    // `available` is False when the point has no Y value to show ("n/a"), the
    // value then reading 0. False for a point index outside the series.
    bool TableData_Value(qint32 pointIndex, qint32 columnIndex, float& value, float& stdDev, qint32& count,
                         bool& available) const;
    // "T3" for a test-number column, else the X value with its units ("9.00kPa");
    // `markerX`, when given, receives the X value the text was made from.
    QString TableData_ColumnMarkerText(qint32 pointIndex, qint32 columnIndex, float* markerX = nullptr) const;
    QString TC_Seconds_Text() const;


    // --- styles, extent, drawing, hit tests and page-object members
    // (clsSeriesStyles.cpp). The pens and the brush are held by reference: a
    // setter stores the given object itself, so one pen can be shared.
    void LinePen(std::shared_ptr<clsGDIPen> value) { m_LinePen = std::move(value); }
    void PointPen(std::shared_ptr<clsGDIPen> value) { m_PointPen = std::move(value); }
    void ErrorBarsPen(std::shared_ptr<clsGDIPen> value) { m_ErrorBarsPen = std::move(value); }
    void SCMohrPen(std::shared_ptr<clsGDIPen> value) { m_SCMohrPen = std::move(value); }
    void FitLinePen(std::shared_ptr<clsGDIPen> value) { m_FitLinePen = std::move(value); }
    void PointFillBrush(std::shared_ptr<clsGDIBrush> value) { m_PointFillBrush = std::move(value); }
    // The marker style, size and fill from the colour index (not in data
    // mode 2); marks the point styles as set.
    void ResetStyles_Point();
    // New pens (and in data mode 2 a new fill) from the colour index and the
    // graph's data mode; in data mode 1 only when forced or while the series
    // keeps its default colour. Runs ResetStyles_Point while the point styles
    // were never set.
    void ResetStyles_Colours(bool force);
    // The data extent of the visible points (shifted values, error bars and
    // clusters as plotted), kept in SeriesRangeX/Y; shear-cell series widen
    // the result by their shown Mohr circles. Refits the trend line. Adds the
    // points' titles to the lists that are given. False (nothing written) for
    // a series without points. Values that are not finite are left out.
    bool MaxMinXY(float& rMinX, float& rMaxX, float& rMinY, float& rMaxY, clsStringList* tX1TitleList,
                  clsStringList* tX2TitleList, clsStringList* tY1TitleList, clsStringList* tY2TitleList);
    // The curves beside the points, drawn in a drawing pass in page
    // millimetres through the graph's setup on the series' axis
    // (clsSeriesDraw.cpp). The shown and found Mohr circles as upper
    // semicircles; the yield locus and the friction-angle lines (shear cell)
    // or the chosen wall yield locus (wall friction); one fitted curve across
    // SeriesRangeX widened to include 0 (null fit: the series' Trendline; a
    // fit without a curve draws nothing). tScale goes to the pen unchanged.
    void SCDrawMohrData(const DrawingContext& dc, float tScale, clsGDIPen& pen, const clsGraphSetup& setup) const;
    void LineDrawMohrData(const DrawingContext& dc, float tScale, clsGDIPen& pen, const clsGraphSetup& setup);
    void DrawTrendLine(const DrawingContext& dc, float tScale, clsGDIPen& pen, const clsGraphSetup& setup,
                       const clsSeriesAnalysis_Fit* tFit, float tWidth);
    // Hit tests at a page position (clsSeriesHit.cpp). A line graph finds a
    // point or one of its values, else a segment between linked points
    // (2049, first point's index) nearer than one screen unit, converted
    // with the canvas given; a bar graph the last bar whose rectangle holds
    // the position. The label test asks each shown point label at the
    // canvas's last mouse position (2052).
    bool FindSeriesPointAt(ctrlGCanvas& tCanvas, float tXPage, float tYPage, qint32& rSubID2, qint32& rSubID3,
                           qint32& tObjectType);
    bool FindSeriesPointLabelAt(ctrlGCanvas& tCanvas, float tXPage, float tYPage, qint32& rSubID2, qint32& rSubID3,
                                qint32& rGrabHandle, qint32& tObjectType);
    // Screen distance of the page position from the segment between two
    // graph positions on the series' axis; -1 without a graph.
    float SegmentScreenDistance(const ctrlGCanvas& tCanvas, float tXPage, float tYPage, float x1, float y1, float x2,
                                float y2) const;
    // Every point's shifted X and Y to the debug log (Dirty points are
    // recalculated by the reading).
    void DebugPrintPoints() const;
    // How often the hit tests' record of the points was made: once, then
    // again only after something it was made from changed.
    quint64 HitRecordBuildCount() const;

private:
    // The points' screen places for the line graph's hit tests, made on
    // first use (clsSeriesHitRecord.h).
    std::unique_ptr<clsSeriesHitRecord> m_HitRecord;
    clsSeriesHitRecord& HitRecord(const ctrlGCanvas& canvas);

public:

    // Page object: selected with its points; never dragged, resized or
    // aligned by the canvas. The selection marks every shown point and,
    // with an ungrouped visible legend, the series' legend label.
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return false; }
    bool CanBeResized() const override { return false; }
    bool CanBeAligned() const override { return false; }
    void DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle) override;
    void DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    void DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    void Draw_Dragged(ctrlGCanvas& canvas) override;
    void Draw_Selected(ctrlGCanvas& canvas) override;
    void Draw_Linked(ctrlGCanvas& canvas) override;
    bool MouseScroll(qint32& notches, QString& text) override;
    float DragStartX() const { return m_DragStartX; }
    float DragStartY() const { return m_DragStartY; }
    float DragLastX() const { return m_DragLastX; }
    float DragLastY() const { return m_DragLastY; }
    float DragDeltaX() const { return m_DragDeltaX; }

private:
    // The distinct files of all data points (equation values too), in the
    // fixed order of files.
    KeyedCollection<clsDataFile> DataFileListAll() const;

private:
    bool FitTrendLine(qint32 order, float& xMin, float& xMax);
    bool ShearCellCalculation();
    void WriteShearCellEquations(bool calculated);
    void WriteWallFrictionEquations(bool fitted);
    bool ShearPointsYRange(float& smallest, float& largest) const;

    bool PlotOption(bool own, bool (clsGraph::*graphGetter)() const) const;
    void SetPlotOption(bool& member, bool value);

    clsGraph* m_OwnerGraph = nullptr;
    qint32 m_SeriesIndex = 0;
    bool m_SeriesColourIndexDefault = true;
    qint32 m_SeriesColourIndex = 0;
    bool m_LinkPensToLinePen = true;
    QString m_SeriesIDStr;
    QString m_GroupIDStr;
    QString m_SeriesIDStrHidden;
    bool m_SeriesNameFromDefault = true;
    QString m_SeriesNameDefault;
    QString m_SeriesNameUserDefined;
    std::unique_ptr<clsSeriesPointList> m_PointList;
    std::shared_ptr<clsGDIPen> m_LinePen;
    qint32 m_PointStyle = 0;
    float m_PointSize = 2.0F;
    std::shared_ptr<clsGDIBrush> m_PointFillBrush;
    std::shared_ptr<clsGDIPen> m_PointPen;
    bool m_ErrorBarsXVisible = false;
    bool m_ErrorBarsYVisible = true;
    std::shared_ptr<clsGDIPen> m_ErrorBarsPen;
    std::shared_ptr<clsGDIPen> m_SCMohrPen;
    std::shared_ptr<clsGDIPen> m_FitLinePen;
    bool m_PrimaryAxis = true;
    float m_XOffSet = 0.0F;
    qint32 m_AnalysisTypeID = 0;
    bool m_GroupPointValues = false;
    std::shared_ptr<clsGraphLabel> m_LegendLabel;
    bool m_SmoothLine = false;
    bool m_PointStylesSet = false;
    bool m_SeriesIsNew = true;
    bool m_Selected = false;
    bool m_TrendLineShow = false;
    qint32 m_TrendLineOrder = 0;
    std::shared_ptr<clsSeriesAnalysis_Fit> m_Trendline;
    std::shared_ptr<clsSeriesAnalysis_Fit> m_WallFrictionFit;
    SCSetupRecord m_SCSetup;
    SCPlottingOptionsRecord m_SCPlot;
    bool m_SCCalcBusy = false;
    bool m_SCCalcFailed = false;
    bool m_SCMohr1Done = false;
    bool m_SCMohr2Done = false;
    float m_SCRad1 = 0.0F;
    float m_SCRad2 = 0.0F;
    float m_SCCenterX1 = 0.0F;
    float m_SCCenterX2 = 0.0F;
    float m_SCAngle_IntFrict_Lin = 0.0F;
    float m_SCAngle_EffFrict = 0.0F;
    float m_SCAngle_IntFrict_SF = 0.0F;
    bool m_SCFitOK = false;
    bool m_SCPreShearFound = false;
    std::shared_ptr<clsGraphRange> m_SeriesRangeX;
    std::shared_ptr<clsGraphRange> m_SeriesRangeY;
    bool m_Dirty = true;
    bool m_RecalcPending = false;
    // What the shear-cell calculation read besides the points' data points
    // when it last ran (see MethodCalc_ShearCell).
    struct SCInputs {
        const clsGraph* Graph = nullptr;
        qint32 X1By = 0;
        QString X1ByStr;
        qint32 YBy = 0;
        qint32 XOrderBy = 0;
        QString XOrderByStr;
        qint32 AveragingMethod = 0;
        bool ProRating = false;
        bool PreShearFromAverage = false;
        qint32 PreShearSinglePointIndex = 0;
        qint32 FitOrder = 0;
        qint32 PreShearsFrom = 0;
        qint32 ShearTestsFrom = 0;
        qint32 ProRatingFrom = 0;
        quint64 FileRevisions = 0;
        // Every option (the kind of deviation, the units, where the values
        // come from …) by the options' revision, and the program-wide
        // settings the points' values and texts read (PointValueSettings).
        quint64 OptionsRevision = 0;
        QString Settings;
        bool operator==(const SCInputs&) const = default;
    };
    SCInputs CurrentSCInputs() const;
    std::unique_ptr<SCInputs> m_SCInputs;
    struct PointInputs {
        SCInputs In;
        qint32 X2By = 0;
        QString X2ByStr;
        qint32 SeriesAveraging = 0;
        float HMin = 0.0F;
        float HMax = 0.0F;
        float XOffSet = 0.0F;
        bool Translate = false;
        QList<float> Fit;
        quint64 SCRuns = 0;
        QString Settings;
        bool operator==(const PointInputs&) const = default;
    };
    PointInputs CurrentPointInputs(const QString& settings) const;
    std::unique_ptr<PointInputs> m_PointsFor;
    // Set by every change that marks the series dirty; cleared only when the
    // points' values were worked out.
    bool m_PointsStale = true;
    quint64 m_SCCalculationsRun = 0;
    // The points and their data points when a rebuild started: a rebuild
    // that files the same data points into the same points in the same
    // order changes nothing the calculation reads.
    struct Membership {
        QList<PointPtr> Points;
        QList<std::shared_ptr<clsDataPoint>> DataPoints;
        bool operator==(const Membership&) const = default;
    };
    Membership CurrentMembership() const;
    std::unique_ptr<Membership> m_RebuildStart;
    // The files a rebuild took out of the series give up its results.
    void WithdrawFromFilesLeft(const Membership& before) const;
    // The extent of the visible points' values as MaxMinXY last walked them,
    // with what the walk read besides the points (whose changes move the
    // points' stamp), so a pass with nothing changed does not walk again.
    struct KeptExtent {
        bool Made = false;
        const void* PointList = nullptr;
        quint64 Stamp = 0;
        qint64 Count = -1;
        qint32 Switches = 0;
        bool XOffered = false;
        bool YOffered = false;
        float XMin = 0.0F;
        float XMax = 0.0F;
        float YMin = 0.0F;
        float YMax = 0.0F;
    };
    KeptExtent m_KeptExtent;
    qint32 keptExtentSwitches() const;
    quint64 m_PointsRevision = 0;
    std::unique_ptr<clsSeriesPlotRecord> m_PlotRecord;
    quint64 m_PlotRecordsMade = 0;
    struct DeferredAreas {
        QList<PointPtr> Points;
        std::function<PointF(float, float)> ToPage;
        bool ShowPreShear = false;
        float Half = 0.0F;
        float Size = 0.0F;
    };
    std::unique_ptr<DeferredAreas> m_DeferredAreas;
    QString m_UID;
    float m_TC_CohesionOffset = 0.0F;
    float m_TC_Cohesion = 0.0F;
    bool m_TC_Mohr1OK = false;
    float m_TC_Mohr1Centre = 0.0F;
    float m_TC_Mohr1Radious = 0.0F;
    float m_TC_UYS = 0.0F;
    float m_TC_Seconds = 0.0F;
    float m_DragStartX = 0.0F;
    float m_DragStartY = 0.0F;
    float m_DragLastX = 0.0F;
    float m_DragLastY = 0.0F;
    float m_DragDeltaX = 0.0F;
};

} // namespace sorvala
