// How a graph turns its data group's points into series and series points, what
// it takes over from its first typed series, and how it brings every point and
// its automatic axis titles up to date.
#include "graph/clsGraph.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "datafile/clsEqn.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPointList.h"
#include "series/clsSeriesPoint.h"

#include <QHash>

namespace sorvala {

namespace {

// By codes the series building passes itself.
constexpr qint32 kByDataSetTypeNumber = 3;
constexpr qint32 kByDataSetNumber = 4;
constexpr qint32 kByEquationName = 32;

// The point type a line graph gives the points of a series of this analysis type.
qint32 PointTypeForSeries(qint32 analysisType)
{
    switch (analysisType) {
    case 33:
    case 35:
        return clsSeriesPoint::TypeShearTest;
    case 34:
        return clsSeriesPoint::TypeWallFriction;
    default:
        return clsSeriesPoint::TypeNormal;
    }
}

// The automatic text of one axis: every title met, each with its units.
QString TitleListText(const clsStringList& titles, const QString& ifMoreThanOne)
{
    return titles.GraphTitle_List(ifMoreThanOne, QString());
}

// The program-wide count behind every graph's SeriesRevision.
quint64 gSeriesRevisions = 0;

} // namespace

void clsGraph::SeriesRevised()
{
    m_SeriesRevision = ++gSeriesRevisions;
}

QString clsGraph::PointsSettings()
{
    return SettingsKey() + QChar(0) + clsSeries::PointValueSettings();
}

void clsGraph::HandleNewPoints(bool changedSeriesOnly)
{
    ++m_PointsWorkedOutCount;
    RebuildSeries();
    RecalculateSeriesAndTitles(changedSeriesOnly);
    if (m_GraphDrawType == 2 || m_GraphDataMode != 1)
        m_SeriesList->CreatePointGroups();
}

bool clsGraph::PlotsDataPoint(const clsDataPoint& point) const
{
    switch (point.DataPointValueType()) {
    case clsDataPoint::KindDataSet:
        return m_GraphDataMode == 1;
    case clsDataPoint::KindEquation: {
        if (m_GraphDataMode != 2)
            return false;
        const std::shared_ptr<clsEqn> equation = point.Equation();
        qint32 index = -1;
        return equation && ParameterName_Exists(equation->EquName_Current(), index);
    }
    default:
        // User values are never plotted.
        return false;
    }
}

void clsGraph::RebuildSeries()
{
    if (m_GraphIsManual)
        return;
    m_SeriesList->ReCreate_Start();
    // Stored directly: a rebuild always colours the bars from the series.
    m_BarGraphColoursFrom = 1;
    // A graph without a data group (a report graph, a chart of its own) has no
    // main graph to take.
    if (m_MainGraph == nullptr && m_DataGroup != nullptr)
        m_MainGraph = m_DataGroup->GetMainGraph();

    // A draw type or data mode without a point list rebuilds from nothing.
    std::shared_ptr<clsDataPointList> points;
    if (m_GraphDrawType == 1) {
        points = DataPointList();
    } else if (m_GraphDrawType == 2) {
        if (m_MainGraph != nullptr)
            points = m_MainGraph->EquationPointList();
        SetBarSeriesKeys();
    }

    if (points) {
        const bool line = m_GraphDrawType == 1;
        const qint32 groupBy = BarGroupBy();
        const QString groupByStr = BarGroupByStr();
        const QString noText;
        for (const auto& point : points->Collection()) {
            if (!point || !PlotsDataPoint(*point))
                continue;
            const std::shared_ptr<clsSeries> series = FindOrAddSeries(*m_SeriesList, point);
            if (!series)
                continue;
            if (line)
                series->AddSeriesDataPoint(point->SeriesID(kByDataSetTypeNumber, noText), point,
                                           PointTypeForSeries(series->AnalysisTypeID()));
            else
                series->AddSeriesDataPoint(point->SeriesID(groupBy, groupByStr), point, clsSeriesPoint::TypeNormal);
        }
    }

    m_SeriesList->ReCreate_End();
    SeriesRevised();
    // Series and points the rebuild dropped leave the selection.
    SelectedObjects_DropStale();
    raise(3);
    raise(9);
}

void clsGraph::SetBarSeriesKeys()
{
    // Without a main graph the graph's own bar-series choice stands in for the
    // main graph's series choice.
    // The choice's text goes with its code: a user variable is chosen by its
    // name, and each file's value of it splits the bars as it splits the main
    // graph.
    const bool fromMain = m_BarSeriesFromMainGraph && m_MainGraph != nullptr;
    qint32 chosen = fromMain ? m_MainGraph->SeriesBy() : BarSeriesBy();
    const QString chosenText = fromMain ? m_MainGraph->SeriesByStr() : BarSeriesByStr();
    // An equation has no test type of its own: it answers that code with the
    // one point group of a line graph. Its bars take the step number, which
    // an equation answers, like every code that splits a file's steps, with
    // one name for all the series the code splits.
    if (chosen == kByDataSetTypeNumber)
        chosen = kByDataSetNumber;
    ByValue& equationSide = m_By[m_BarGroupByEquation ? ByBarGroup : BySeries];
    ByValue& chosenSide = m_By[m_BarGroupByEquation ? BySeries : ByBarGroup];
    equationSide.Code = kByEquationName;
    chosenSide.Code = chosen;
    chosenSide.Text = chosenText;
}

std::shared_ptr<clsSeries> clsGraph::FindOrAddSeries(clsSeriesList& seriesList,
                                                     const std::shared_ptr<clsDataPoint>& point)
{
    // The list finds the series by the graph's series choice and, for a new one,
    // gives it its type and hidden identity; the graph's own part is to take the
    // type of a series made while it has none, with that type's defaults.
    const bool untyped = m_AnalysisTypeID == 0;
    bool made = false;
    std::shared_ptr<clsSeries> series = seriesList.FindOrAddSeries(point, &made);
    if (series && made && untyped) {
        m_AnalysisTypeID = series->AnalysisTypeID();
        ApplyAnalysisTypeDefaults();
    }
    return series;
}

void clsGraph::ApplyAnalysisTypeDefaults()
{
    const clsApplicationOptions& options = Services().Opts();
    const qint32 type = m_AnalysisTypeID;
    // Stored directly, without change flags.
    m_AveragingMethod = options.GraphDisplayOption(type);
    m_SeriesShowXErrorBars = options.GraphPlottingOption(type, 0);
    m_SeriesShowYErrorBars = options.GraphPlottingOption(type, 1);
    m_SeriesShowDataClusters = options.GraphPlottingOption(type, 2);

    // The shear-cell switches each type takes from its option column, in column
    // order, through their setters.
    struct Row {
        qint32 Column;
        void (clsGraph::*Set)(bool);
        bool ShearCell;     // 33
        bool WallFriction;  // 34
        bool PreShearPair;  // 35
    };
    static const Row rows[] = {
        {3, &clsGraph::SC_ShearTest_ProRatingOn, true, false, false},
        {4, &clsGraph::SC_ShowYieldLoci, true, true, false},
        {5, &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin, true, true, false},
        {6, &clsGraph::SC_ShowAIF_Effective, true, false, false},
        {7, &clsGraph::SC_ShowAIF_Steady, true, false, false},
        {8, &clsGraph::SC_ShowMohr1, true, false, false},
        {9, &clsGraph::SC_ShowMohr2, true, false, false},
        {10, &clsGraph::SC_ShowPreShear, true, false, true},
        {11, &clsGraph::SC_ShowPreShear_ErrorBarX, true, false, true},
        {12, &clsGraph::SC_ShowPreShear_ErrorBarY, true, false, true},
        {13, &clsGraph::SC_PS_Translate, true, false, false},
        {14, &clsGraph::SC_PS_ShowDataClusters, true, false, true},
    };
    for (const Row& row : rows) {
        const bool applies = (type == 33 && row.ShearCell) || (type == 34 && row.WallFriction)
                             || (type == 35 && row.PreShearPair);
        if (applies)
            (this->*row.Set)(options.GraphPlottingOption(type, row.Column));
    }
}

void clsGraph::RecalculateSeriesAndTitles(bool changedSeriesOnly)
{
    SeriesRevised();
    m_TitlesY1 = std::make_shared<clsStringList>();
    m_TitlesY2 = std::make_shared<clsStringList>();
    m_TitlesX1 = std::make_shared<clsStringList>();
    m_TitlesX2 = std::make_shared<clsStringList>();
    m_LabelList = std::make_shared<clsStringList>();

    // A bar graph other than its group's main graph calculates its equation
    // values for the main graph's series. A graph without a group, or in a group
    // without a main graph, keeps that flag but stands in for the main graph.
    clsGraph* groupMain = m_DataGroup != nullptr ? m_DataGroup->GetMainGraph() : nullptr;
    const bool otherGraph = m_GraphDrawType == 2 && groupMain != this;
    const clsGraph* mainGraph = groupMain != nullptr ? groupMain : this;
    QList<qint32> mainSeriesIds;
    QHash<qint32, qint32> mainSeriesPositions;
    for (const auto& series : mainGraph->SeriesList().SeriesCollection()) {
        mainSeriesPositions.insert(series->UIDNumber(), static_cast<qint32>(mainSeriesIds.size()));
        mainSeriesIds.append(series->UIDNumber());
    }

    const bool keepCurrent = changedSeriesOnly && !otherGraph && m_PointsWithoutCategories;
    const QString settings = clsSeries::PointValueSettings();
    m_PointsWorkedOutUnder = PointsSettings();
    const QList<std::shared_ptr<clsSeries>>& seriesList = m_SeriesList->SeriesCollection();
    bool pointsMoved = false;
    for (qsizetype s = 0; s < seriesList.size(); ++s) {
        clsSeries& series = *seriesList[s];
        // Kept points are marked worked out before the analysis reads them.
        const bool current = keepCurrent && series.PointValuesCurrent(settings);
        if (current)
            series.KeepPointValues();
        // The graph's type decides which analysis runs, whatever the series' own
        // type; its results go to the series and its files, not used here.
        // A calculation that runs moves the series' count of them, so the
        // points are worked out below, with its fit: not twice.
        // A line fitted here (by the wall-friction analysis, or the shear
        // line of a graph that runs no analysis) reads the points' measured
        // values: where something they are worked out from moved (an option,
        // a file's values), they are worked out afresh by that read, as the
        // shear-cell analysis does when it runs, not read as worked out under
        // the old inputs.
        const bool fitsHere = m_AnalysisTypeID == 34 || (m_AnalysisTypeID != 33 && series.FitsShearLine());
        if (fitsHere && !series.PointValuesCurrent(settings))
            series.PointList().Dirty(true);
        if (m_AnalysisTypeID == 33) {
            series.MethodCalc_ShearCell(false, false);
        } else if (m_AnalysisTypeID == 34) {
            series.MethodCalc_WallFriction();
        } else if (series.FitsShearLine()) {
            // No analysis runs here, yet its drawing fits the series' line
            // and its points are carried along it: the line is fitted first,
            // as the drawing fits it, not read from an earlier drawing or
            // missing after a session load.
            float xMin = 0.0F;
            float xMax = 0.0F;
            series.FitShearLine(xMin, xMax);
        }
        // An analysis that ran (or fitted another line) makes the points stale.
        if (!current || !series.PointValuesCurrent(settings)) {
            for (qint32 p = 0; p < series.PointCount(); ++p) {
                qint32 averagingMethod = -1;
                series.Point(p)->CalculateSeriesPointValue(averagingMethod, otherGraph, &mainSeriesIds,
                                                           &mainSeriesPositions);
            }
            // Before the new order: a pre-shear point taken by its place reads
            // the order the values were worked out in.
            series.PointValuesCalculated(settings);
        }
        if (series.ReOrderPoints())
            pointsMoved = true;
    }
    // A point that met a category numbers it after the kept points' ones, which
    // it would have met first: the whole graph is worked out again.
    if (keepCurrent && m_LabelList->count() > 0) {
        RecalculateSeriesAndTitles(false);
        return;
    }
    m_PointsWithoutCategories = m_LabelList->count() == 0;
    // Points that came out of their order (a new series, new points) were
    // read by the analysis, and worked out, in the order they came in: the
    // pre-shear point may be taken by its place and the sums follow the
    // order. What that gave is not kept: the series that moved are worked
    // out once more with their points in order, as a session opened afresh
    // works them out; the others keep what they hold. Only once, so that
    // order values placed by text categories, which the graph numbers in
    // the order its points meet them, cannot send it round.
    if (pointsMoved && !m_WorkingOutInPointOrder) {
        m_WorkingOutInPointOrder = true;
        RecalculateSeriesAndTitles(true);
        m_WorkingOutInPointOrder = false;
        return;
    }

    const QString bulkDensityUnits = Services().Opts().BulkDensityUnits();
    const QString bulkDensityTitle = QStringLiteral("CBD");
    for (qsizetype s = 0; s < seriesList.size(); ++s) {
        clsSeries& series = *seriesList[s];
        clsStringList& yTitles = series.PrimaryAxis() ? *m_TitlesY1 : *m_TitlesY2;
        for (qint32 p = 0; p < series.PointCount(); ++p) {
            clsSeriesPoint& point = *series.Point(p);
            if (point.YTitle() == bulkDensityTitle)
                point.YUnits(bulkDensityUnits);
            qint32 position = 0;
            yTitles.GraphTitle_AddValue(point.YTitle(), point.YUnits(), position);
            m_TitlesX1->GraphTitle_AddValue(point.X1Title(), point.X1Units(), position);
            m_TitlesX2->GraphTitle_AddValue(point.X2Title(), point.X2Units(), position);
        }
    }

    switch (m_GraphDataMode) {
    case 1:
        m_Y1TitleText->TextAutoValue(TitleListText(*m_TitlesY1, QString()));
        m_Y2TitleText->TextAutoValue(TitleListText(*m_TitlesY2, QString()));
        m_X1TitleText->TextAutoValue(TitleListText(*m_TitlesX1, QString()));
        m_X2TitleText->TextAutoValue(TitleListText(*m_TitlesX2, QString()));
        break;
    case 2: {
        const QString value = GetLangString(272, QStringLiteral("Value"));
        m_Y1TitleText->TextAutoValue(TitleListText(*m_TitlesY1, value));
        m_Y2TitleText->TextAutoValue(TitleListText(*m_TitlesY2, value));
        m_X1TitleText->TextAutoValue(QString());
        m_X2TitleText->TextAutoValue(QString());
        break;
    }
    default:
        break;
    }
}

bool clsGraph::EditHRanges()
{
    qint32 first = -1;
    qint32 second = -1;
    if (!GetPlotStreamPair(YBy(), first, second))
        return false;
    IGraphDialogs* dialogs = GraphDialogs();
    if (dialogs == nullptr)
        return false;
    KeyedCollection<clsDataPoint> dataSetPoints;
    for (const auto& series : m_SeriesList->SeriesCollection()) {
        for (const auto& point : series->PointCollection()) {
            for (const auto& dataPoint : point->DataPointCollection()) {
                if (dataPoint && dataPoint->DataPointValueType() == clsDataPoint::KindDataSet)
                    dataSetPoints.Add(dataPoint);
            }
        }
    }
    const bool ok = dialogs->EditHeightRanges(dataSetPoints, *this);
    if (ok)
        RebuildSeries();
    return ok;
}

} // namespace sorvala
