// The drawing pass of a graph and its page-object list.
#include "graph/clsGraph.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "drawing/DrawingContext.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphTable.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"

namespace sorvala {

// ---- page-object list

void clsGraph::VectorAdd(std::shared_ptr<IPageObject> object, qint32& rSubIndex1)
{
    if (!object) {
        rSubIndex1 = -1;
        return;
    }
    m_PageObjects.push_back(std::move(object));
    rSubIndex1 = VectorCount() - 1;
}

std::shared_ptr<IPageObject> clsGraph::VectorObject(qint32 tSubIndex1) const
{
    if (tSubIndex1 < 0 || tSubIndex1 >= VectorCount())
        return nullptr;
    return m_PageObjects[static_cast<size_t>(tSubIndex1)];
}

void clsGraph::VectorTables_RequireGraphUpdate(bool value)
{
    for (const auto& object : m_PageObjects)
        if (auto* table = dynamic_cast<IGraphTable*>(object.get()))
            table->RequireGraphUpdate(value);
}

// ---- drawing pass

namespace {
constexpr float kUnplacedSizeMM = 50.0f;
constexpr qint32 kShearCell = 33;
// Flags after which the tables on the graph are rebuilt.
constexpr qint32 kTableFlags[] = {0, 3, 10, 12, 13, 15};

// Clears the pass flag however the pass ends.
class DrawingGuard {
public:
    explicit DrawingGuard(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~DrawingGuard() { m_Flag = false; }
    DrawingGuard(const DrawingGuard&) = delete;
    DrawingGuard& operator=(const DrawingGuard&) = delete;

private:
    bool& m_Flag;
};
} // namespace

bool clsGraph::SetGraphLocation(float left, float top, float width, float height)
{
    clsAreaSg& area = *GraphLocation();
    area.Left(left);
    area.Top(top);
    area.Width(width);
    area.Height(height);
    return true;
}

void clsGraph::SetScales(std::shared_ptr<clsGraphRange> x1, std::shared_ptr<clsGraphRange> y1,
                         std::shared_ptr<clsGraphRange> y2)
{
    m_X1Range = std::move(x1);
    m_Y1Range = std::move(y1);
    m_Y2Range = std::move(y2);
}

void clsGraph::CollectSeriesXLabels()
{
    bool first = true;
    for (const auto& series : m_SeriesList->SeriesCollection()) {
        m_GraphSetup->AddSeriesXLabels(*series, first);
        first = false;
    }
}

void clsGraph::DrawGraph(const DrawingContext& dc, float scaleFactor, bool forceHandleNewPoints)
{
    if (m_DrawingGraph || !m_GraphSetup || !m_SeriesList)
        return;
    const DrawingGuard guard(m_DrawingGraph);
    // Shown as plain text: the name may come from a data file.
    SetStatusPanelText(QStringLiteral("Drawing Graph: ") + m_GraphName);
    Services().PlotCount(Services().PlotCount() + 1);

    WorkOutPendingChanges(forceHandleNewPoints);
    m_GraphSetup->SetLayout(m_GraphDrawType, X2By());
    m_ScaleFactor = scaleFactor;
    SetDataRanges();
    m_GraphSetup->SetScales(X1Range(), Y1Range(), Y2Range());
    if (m_GraphDrawType == 2) {
        // The series list owns its bar groups and outlives the setup's use of them.
        clsSeriesGroupList* groups = &m_SeriesList->SeriesGroupList();
        m_GraphSetup->SetBarValues(std::shared_ptr<clsSeriesGroupList>(std::shared_ptr<void>(), groups));
    }
    const bool equalAspect = m_SeriesList->count() > 0 && m_SeriesList->AnalysisTypeID() == kShearCell
                             && Services().Opts().SC_MaintainAspect_MohrsCircles() && m_SeriesList->SCShowMohr2();
    // Category labels belong to a line graph's second X strip only; a bar
    // graph has no such strip to draw them in.
    const bool categoryLabels = ShowX2Ticks() && m_GraphDrawType == 1;
    if (categoryLabels)
        CollectSeriesXLabels();

    clsAreaSg& location = *GraphLocation();
    if (location.Width() == 0.0f)
        location.Width(kUnplacedSizeMM);
    if (location.Height() == 0.0f)
        location.Height(kUnplacedSizeMM);
    m_GraphSetup->DrawGraph(dc, location.Left(), location.Top(), location.Width(), location.Height(), equalAspect);

    const qint32 seriesCount = m_SeriesList->count();
    for (const auto& series : m_SeriesList->SeriesCollection())
        m_GraphSetup->DrawSeries(dc, scaleFactor, *series, seriesCount);
    if (categoryLabels) {
        CollectSeriesXLabels();
        m_GraphSetup->DrawAllXLabels(dc);
    }
    UpdateVectorTables();
    if (m_GraphLegends && m_GraphLegends->Visible() && m_GCanvas)
        m_GraphLegends->DrawLegend(dc, scaleFactor, *m_GCanvas, *m_SeriesList);
    m_GraphSetup->DrawVectors(dc, scaleFactor, m_PageObjects, m_GCanvas);

    QString done = GetLangString(2224, QStringLiteral("Graph Drawn")) + QStringLiteral(": ") + m_GraphName;
    if (NoDataToPlot())
        done += QStringLiteral("   (") + GetLangString(2225, QStringLiteral("No data to plot")) + QStringLiteral(")");
    SetStatusPanelText(done);
    for (qint32 i = 0; i < kSetupChangedCount; ++i)
        SetupChanged(i, false);
}

void clsGraph::ApplyPendingChanges()
{
    if (!m_DrawingGraph)
        WorkOutPendingChanges(false);
}

void clsGraph::WorkOutPendingChanges(bool forceHandleNewPoints)
{
    // A graph not on show when a setting changed (an option, the fit order,
    // the language) still holds points worked out under the old one: they are
    // worked out again before it is drawn, and series whose inputs did not
    // move keep theirs.
    const bool settingsMoved = !m_PointsWorkedOutUnder.isEmpty() && m_PointsWorkedOutUnder != PointsSettings();
    if (forceHandleNewPoints || m_NewPointsPending || settingsMoved) {
        // New points keep the series they left alone (worked out when the
        // group took them in); a forced pass works out every series.
        HandleNewPoints(!forceHandleNewPoints);
        NewPointsHandled();
    }
    ApplySetupChanges();
}

void clsGraph::ApplySetupChanges()
{
    if (!SetupChanged_Any())
        return;
    if (SetupChanged(16) || SetupChanged(19)) {
        RecalculateSeriesAndTitles();
        // Done once: the pass that follows a reader's call does not work the
        // series out a second time. Nothing else reads these two flags.
        SetupChanged(16, false);
        SetupChanged(19, false);
    }
    const bool namesAsked = SetupChanged(10) || (m_SeriesNameFromDefault ? SetupChanged(3) : SetupChanged(11));
    // Names given by an earlier call for the same flags, series and values
    // (a reader's, before the drawing pass) are the names a call now gives.
    std::optional<SeriesNameInputs> nameInputs;
    if (namesAsked)
        nameInputs = CurrentSeriesNameInputs();
    const bool rename = namesAsked && m_SeriesNamedFrom != nameInputs;
    QString colourStr;
    qint32 colourId = 0;
    SeriesColourBy_Final(colourStr, colourId);
    for (const auto& series : m_SeriesList->SeriesCollection()) {
        const bool isNew = series->SeriesIsNew();
        if (rename || isNew) {
            series->SeriesNameDefault(m_SeriesNameFromDefault ? series->SeriesID(SeriesBy(), SeriesByStr())
                                                              : series->SeriesIDMultiple(*SeriesNameFromStrList()));
        }
        if (isNew) {
            series->SeriesColourIndex(Services().Opts().GetSeriesColourIndex(colourId, series->SeriesID(colourId, colourStr)));
            series->ResetStyles_Colours(false);
        }
        series->ErrorBarsXVisible(m_SeriesShowXErrorBars);
        series->ErrorBarsYVisible(m_SeriesShowYErrorBars);
        series->SeriesIsNew(false);
    }
    m_SeriesNamedFrom = nameInputs;
    m_SeriesList->BarGroupList().CheckAllGroupBrushes();
}

clsGraph::SeriesNameInputs clsGraph::CurrentSeriesNameInputs() const
{
    // A name is the text of its series' points: facts of the group's files
    // and their steps, their user values and their equations' names, read
    // under the settings of the day. No name reads a result a series stored
    // in a file. Which points a series holds moves only with a rebuild or a
    // file's removal, and each raises a change flag, which forgets the
    // record; counters only grow, so equal sums mean nothing moved.
    SeriesNameInputs inputs;
    if (const std::shared_ptr<clsDataFileList> list = m_DataGroup ? m_DataGroup->DataFileList() : nullptr) {
        for (const auto& file : list->FileCollection())
            inputs.FileValues += file->EquationValuesRevision();
    }
    inputs.Settings = PointsSettings();
    return inputs;
}

bool clsGraph::HasVectorTables() const
{
    for (const auto& object : m_PageObjects) {
        const auto* table = dynamic_cast<const IGraphTable*>(object.get());
        if (table && table->ObjectType() == PageObjectType::Table)
            return true;
    }
    return false;
}

namespace {
clsGraph::TableInput gTableInputLeftOut = clsGraph::TableInput::Count;
}

void clsGraph::LeaveOutTableInput(TableInput part) { gTableInputLeftOut = part; }

QStringList clsGraph::TableInputs() const
{
    // Counters only grow: an equal list means nothing a table reads changed.
    // The series revision moves with every rebuild of the series list, so
    // the sums over its series compare the same series; their names may
    // change without a rebuild.
    quint64 shearCellRuns = 0;
    quint64 points = 0;
    QStringList names;
    for (const auto& series : m_SeriesList->SeriesCollection()) {
        shearCellRuns += series->SCCalculationsRun();
        points += series->PointsRevision();
        names << series->SeriesName();
    }
    quint64 fileValues = 0;
    qint32 files = 0;
    if (const std::shared_ptr<clsDataFileList> list = m_DataGroup ? m_DataGroup->DataFileList() : nullptr) {
        for (const auto& file : list->FileCollection()) {
            fileValues += file->ValuesRevision() + file->UserValuesRevision();
            ++files;
        }
    }
    // A table with a row per file shows each file's grouped results as the
    // series that shows the file works them out, which may be a series of
    // another group (the file's automatic group). Such a series stores new
    // results in a fit: within a rebuild of its graph's series, which moves
    // which series show which files (its points let their files go as it
    // starts), or run on its own after an option (the settings).
    const QChar separator = u':';
    QStringList inputs{SettingsKey(),
                       clsSeries::PointValueSettings(),
                       QString::number(m_SeriesRevision) + separator + QString::number(m_SeriesList->count())
                           + separator + QString::number(shearCellRuns) + separator + QString::number(points),
                       QString::number(files) + separator + QString::number(fileValues),
                       names.join(QChar(0)),
                       QString::number(clsSeries::MembershipRevision())};
    static_assert(static_cast<int>(TableInput::Count) == 6);
    if (gTableInputLeftOut != TableInput::Count)
        inputs[static_cast<qsizetype>(gTableInputLeftOut)].clear();
    return inputs;
}

bool clsGraph::PageTablesCurrent() const
{
    return !HasVectorTables() || TableInputs() == m_TablesBuiltFor;
}

void clsGraph::UpdateVectorTables()
{
    if (!HasVectorTables())
        return;
    bool required = false;
    for (qint32 flag : kTableFlags)
        required = required || SetupChanged(flag);
    // Built with cells that a build now would not give: the series were
    // worked out again, their shear-cell results fitted again, a file's
    // values or a setting changed since. Such a table is built as one read
    // from a session is, point-value headers included.
    const bool inputsMoved = TableInputs() != m_TablesBuiltFor;
    if (!required && !inputsMoved)
        return;
    const std::shared_ptr<clsDataFileList> files = m_DataGroup ? m_DataGroup->DataFileList() : nullptr;
    for (const auto& object : m_PageObjects) {
        auto* table = dynamic_cast<IGraphTable*>(object.get());
        if (!table || table->ObjectType() != PageObjectType::Table)
            continue;
        if (inputsMoved)
            table->RequireGraphUpdate(true);
        table->CreateTableContent(*this, files);
    }
    // Taken after the build, which may work out points that were waiting.
    m_TablesBuiltFor = TableInputs();
}

bool clsGraph::NoDataToPlot()
{
    if (!Y1Range()->HasNoData() || !Y2Range()->HasNoData())
        return false;
    // Values that are all exactly 0 leave both ranges looking empty, yet the
    // pass drew their points: only a graph without a point has nothing to plot.
    for (const auto& series : m_SeriesList->SeriesCollection()) {
        float minX = 0.0F;
        float maxX = 0.0F;
        float minY = 0.0F;
        float maxY = 0.0F;
        if (series->MaxMinXY(minX, maxX, minY, maxY, nullptr, nullptr, nullptr, nullptr))
            return false;
    }
    return true;
}

} // namespace sorvala
