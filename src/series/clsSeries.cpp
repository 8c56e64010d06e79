/*
 * Holds one plotted series: its points in a clsSeriesPointList it owns, its pens and fill brush,
 * its ID texts, and its shear-cell plot options and results. Changes mark the series dirty, except
 * during a rebuild. There, ReCreate_Start snapshots which points hold which data points, and
 * ReCreate_End compares against that snapshot. Only a real change marks the series dirty and takes
 * its values off the equations of files it let go, so Start must come before End. File lists are
 * gathered from the points' data points and resolved against the session's master file list. Most
 * shear-cell options read the owning graph's value until the series is given one of its own.
 */
#include "series/clsSeries.h"

#include "settings/ISessionServices.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsEqn.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "platform/modDesktopApi.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTextOrder.h"
#include "model/clsDataPoint.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "series/clsSeriesHitRecord.h"
#include "series/clsSeriesPlotRecord.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"

#include <algorithm>
#include <atomic>

namespace sorvala {

namespace {

// An empty ID is stored as the bracketed blank text (with the English fallback, "(Blank)"), so a
// stored ID is never empty.
QString StoredIdText(const QString& value) { return value.isEmpty() ? clsSeries::BlankText() : value; }

} // namespace

QString clsSeries::BlankText()
{
    return QStringLiteral("(") + GetLangString(2238, QStringLiteral("Blank")) + QStringLiteral(")");
}

clsSeries::clsSeries()
    : m_PointList(std::make_unique<clsSeriesPointList>())
    , m_UID(QStringLiteral("SERIES_") + QString::number(ObjectId()))
{
    // The back-link to this series is set before any point is added.
    m_PointList->OwnerSeries(this);
    ISessionServices& app = Services();
    m_LinePen = app.NewPen(0, 0.6F, 0, 0, 0);
    m_PointPen = app.NewPen(0, 0.6F, 0, 0, 0);
    m_ErrorBarsPen = app.NewPen(0, 0.6F, 0, 0, 0);
    m_SCMohrPen = app.NewPen(0, 0.6F, 0, 0, 0);
    m_FitLinePen = app.NewPen(0, 0.6F, 0, 0, 0);
    // Each pen is linked back to this series; the destructor undoes only the links that still
    // point here.
    for (const auto& pen : {m_LinePen, m_PointPen, m_ErrorBarsPen, m_SCMohrPen, m_FitLinePen})
        pen->LinkedSeries(this);
    m_PointFillBrush = app.NewBrush(true, 0, 1, 1, 5);
}

clsSeries::~clsSeries()
{
    // A pen may outlive the series (a style dialog or a copy holds it).
    for (const auto& pen : {m_LinePen, m_PointPen, m_ErrorBarsPen, m_SCMohrPen, m_FitLinePen}) {
        // A pen that has since been linked to another series is left alone.
        if (pen && pen->LinkedSeries() == this)
            pen->LinkedSeries(nullptr);
    }
    DropPointAreas();
    ClearPoints();
}

void clsSeries::SeriesIDStr(const QString& value) { m_SeriesIDStr = StoredIdText(value); }
void clsSeries::GroupIDStr(const QString& value) { m_GroupIDStr = StoredIdText(value); }
void clsSeries::SeriesIDStrHidden(const QString& value) { m_SeriesIDStrHidden = StoredIdText(value); }

QString clsSeries::SeriesName() const
{
    return m_SeriesNameFromDefault ? SeriesNameDefault() : SeriesNameUserDefined();
}

void clsSeries::Dirty(bool value)
{
    // Dirty(true) sets the stale flag even when the series is already dirty; Dirty(false) leaves
    // that flag as it is. The point list is told only on a real change.
    if (value)
        m_PointsStale = true;
    if (value == m_Dirty)
        return;
    m_Dirty = value;
    m_PointList->Dirty(value);
}

void clsSeries::PointSize(float value)
{
    // Clamps the size to [0, 20]. Because the test is written as !(value >= 0), NaN becomes 0 too.
    // For example, -3 gives 0, 25 gives 20, and 7.5 is kept.
    if (!(value >= 0.0F))
        value = 0.0F;
    else if (value > 20.0F)
        value = 20.0F;
    m_PointSize = value;
}

void clsSeries::XOffSet(float value)
{
    // Setting the same offset again does not mark the series dirty.
    if (value == m_XOffSet)
        return;
    m_XOffSet = value;
    Dirty(true);
}

qint32 clsSeries::PointCount() const { return m_PointList->count(); }
clsSeries::PointPtr clsSeries::Point(qint32 index) const { return m_PointList->Point(index); }
const QList<clsSeries::PointPtr>& clsSeries::PointCollection() const { return m_PointList->PointCollection(); }

void clsSeries::AppendPoint(const PointPtr& point)
{
    // The owner is set again on every append, not only in the constructor.
    m_PointList->OwnerSeries(this);
    m_PointList->AppendPoint(point);
    Dirty(true);
}

void clsSeries::ClearPoints()
{
    // The points keep the rectangles of the last pass, as if written then.
    PlacePointAreas();
    // Only points this series still owns lose their owner.
    for (const auto& point : m_PointList->PointCollection()) {
        if (point->OwnerSeries() == this)
            point->OwnerSeries(nullptr);
    }
    m_PointList->Clear();
    // The flags are set directly rather than through Dirty(true), so the point list's Dirty is not
    // called here.
    m_Dirty = true;
    m_PointsStale = true;
}

void clsSeries::RecalculatePoints() { m_PointList->RecalculateAllPoints(); }

bool clsSeries::RequiresErrorBars() const { return m_PointList->RequiresErrorBars(); }

void clsSeries::SeriesPointsVisibleCounts(qint32& visible, qint32& hidden) const
{
    visible = 0;
    hidden = 0;
    for (const auto& point : m_PointList->PointCollection()) {
        if (point->PointLabel_Visible())
            ++visible;
        else
            ++hidden;
    }
}

QString clsSeries::LegendCountStr() const
{
    bool first = true;
    qint32 smallest = 0;
    qint32 largest = 0;
    for (const auto& point : m_PointList->PointCollection()) {
        // Only normal, shear-test and wall-friction points count; a pre-shear point, for one, is
        // skipped.
        const qint32 type = point->SeriesPointType();
        if (type != clsSeriesPoint::TypeNormal && type != clsSeriesPoint::TypeShearTest
            && type != clsSeriesPoint::TypeWallFriction)
            continue;
        const qint32 n = point->DataPointCount();
        if (first) {
            smallest = largest = n;
            first = false;
        } else {
            smallest = std::min(smallest, n);
            largest = std::max(largest, n);
        }
    }
    // Returns empty when no point counts, or when every counted point has 0 data points. Counts 3,
    // 5 and 4 give "3-5", all 4 gives "4", and 0 with 5 gives "0-5".
    if (smallest == 0 && largest == 0)
        return QString();
    if (smallest == largest)
        return QString::number(smallest);
    return QString::number(smallest) + QStringLiteral("-") + QString::number(largest);
}

bool clsSeries::DisconnectLabel(const clsGraphLabel* label)
{
    // The label is cleared only when it is this series' own legend label.
    if (m_LegendLabel == nullptr || m_LegendLabel.get() != label)
        return false;
    m_LegendLabel.reset();
    return true;
}

QString clsSeries::AnalysisTypeText() const
{
    return sorvala::AnalysisTypeText(m_AnalysisTypeID, false, QStringLiteral(" - "), QString());
}

clsSeries::PointPtr clsSeries::AddSeriesDataPoint(const QString& groupId, const std::shared_ptr<clsDataPoint>& dataPoint,
                                                  qint32 pointType)
{
    PointPtr point = m_PointList->GetSeriesPoint(m_SeriesIDStr, groupId, dataPoint, pointType);
    // PointDataChanged decides whether this addition marks the series dirty.
    PointDataChanged();
    return point;
}

void clsSeries::PointDataChanged()
{
    // A rebuild decides at its end whether the series changed; the shear-cell
    // calculation's own pre-shear point is no change.
    if (!m_RebuildStart && !m_SCCalcBusy)
        Dirty(true);
}

clsSeries::Membership clsSeries::CurrentMembership() const
{
    // The pre-shear point is left out: every rebuild drops it and the
    // shear-cell calculation makes it again from the other points.
    Membership m;
    for (const auto& point : m_PointList->PointCollection()) {
        if (point->SeriesPointType() == clsSeriesPoint::TypePreShear)
            continue;
        // A null after each point's data points keeps the grouping in the comparison. A{d1,d2},
        // B{d3} gives [d1,d2,null,d3,null]; moving d2 to B gives [d1,null,d2,d3,null], which does
        // not compare equal.
        m.Points.append(point);
        m.DataPoints.append(point->DataPointCollection());
        m.DataPoints.append(nullptr);
    }
    return m;
}

void clsSeries::ReCreate_Start()
{
    // The snapshot is taken before the point list starts its rebuild, and while it exists it also
    // keeps PointDataChanged from marking the series dirty.
    m_RebuildStart = std::make_unique<Membership>(CurrentMembership());
    m_PointList->ReCreate_Start();
}

void clsSeries::ReCreate_End()
{
    // The point list ends first, so the membership compared is the final one. Without a matching
    // Start, only the point list is ended.
    m_PointList->ReCreate_End();
    if (!m_RebuildStart)
        return;
    if (!(CurrentMembership() == *m_RebuildStart)) {
        Dirty(true);
        WithdrawFromFilesLeft(*m_RebuildStart);
    }
    // Dropping the snapshot lets later point changes mark the series dirty again.
    m_RebuildStart.reset();
}

void clsSeries::WithdrawFromFilesLeft(const Membership& before) const
{
    // A series writes its results into each of its files, and every reader of
    // a file's result (an index graph's bar, a table's row per file, an
    // equation point) takes the values of the series that file holds. A
    // series that stays but lets a file go (the file's split value typed or
    // changed) must take its values off that file, or the file would go on
    // giving the results of files it no longer shares a series with, and the
    // same files would read differently by the order the edits came in.
    QSet<const clsDataFile*> held;
    // held collects the files still referenced after the rebuild; a file from the snapshot that is
    // not among them has been let go.
    for (const auto& point : m_PointList->PointCollection()) {
        for (const auto& dataPoint : point->DataPointCollection()) {
            if (dataPoint && dataPoint->DataFile())
                held.insert(dataPoint->DataFile());
        }
    }
    QSet<const clsDataFile*> left;
    const qint32 uid = UIDNumber();
    const auto mine = [uid](qint32 seriesUID) { return seriesUID == uid; };
    for (const auto& dataPoint : before.DataPoints) {
        clsDataFile* file = dataPoint ? dataPoint->DataFile() : nullptr;
        // Each file that was let go is handled once, however many of its data points the snapshot
        // lists.
        if (!file || held.contains(file) || left.contains(file))
            continue;
        left.insert(file);
        for (const auto& equation : file->EquationList()) {
            if (equation->Grouped())
                equation->RemoveSeriesValues(mine);
        }
    }
}

bool clsSeries::ReOrderPoints()
{
    // The pre-shear point may be taken from one shear point by its place, and
    // the fit sums the points in their order, so a new order is a change. The
    // pre-shear point's own place is none: the calculation makes it again
    // from the other points and the fit leaves it out (a series of
    // wall-friction points, sorted after it, would otherwise change at every
    // pass).
    const auto others = [](const QList<PointPtr>& points) {
        QList<PointPtr> kept;
        kept.reserve(points.size());
        for (const auto& point : points) {
            if (point->SeriesPointType() != clsSeriesPoint::TypePreShear)
                kept.append(point);
        }
        return kept;
    };
    const QList<PointPtr> before = others(m_PointList->PointCollection());
    m_PointList->ReOrderPoints();
    // Points are compared by pointer, so only a real change of order returns true and marks the
    // series dirty.
    if (before == others(m_PointList->PointCollection()))
        return false;
    Dirty(true);
    return true;
}

bool clsSeries::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles)
{
    const bool changed = m_PointList->ProcessDataFilesRemoved(removedFiles);
    // The series is marked dirty only when the point list reports that it removed something.
    if (changed)
        Dirty(true);
    return changed;
}

void clsSeries::Master_ClearSession()
{
    DropPointAreas();
    m_PointList->Master_ClearSession();
    m_Dirty = true;
    m_PointsStale = true;
    // The flags are set directly and the points-for record is dropped, so the next use starts from
    // nothing.
    m_PointsFor.reset();
}

namespace {

// One counter shared by every series, starting at 1. Relaxed ordering makes the count atomic but
// orders no other memory with it.
std::atomic<quint64> gMembershipRevision{1};

} // namespace

quint64 clsSeries::MembershipRevision() { return gMembershipRevision.load(std::memory_order_relaxed); }
void clsSeries::MembershipChanged() { gMembershipRevision.fetch_add(1, std::memory_order_relaxed); }

namespace {

// The shared file objects behind distinct raw file pointers, found once each
// in the master file list, in the fixed order of files; a file the
// collection holds already is not added again. The files held are looked up
// in a set, not by reading the collection for each file: a series may hold
// thousands.
void AddFiles(KeyedCollection<clsDataFile>& collection, QList<const clsDataFile*> files)
{
    // A stable sort keeps the collecting order among files that DataFileComesBefore ranks as
    // equal.
    std::stable_sort(files.begin(), files.end(),
                     [](const clsDataFile* a, const clsDataFile* b) { return DataFileComesBefore(*a, *b); });
    QSet<const clsDataFile*> held;
    held.reserve(collection.Count());
    for (const auto& file : collection)
        held.insert(file.get());
    for (const clsDataFile* file : files) {
        if (held.contains(file))
            continue;
        std::shared_ptr<clsDataFile> shared;
        // A file is added only when the master list finds its UID with this very object, so a file
        // that is gone, or another object under the same UID, is skipped.
        if (Services().DataFileList()->GetDataFileFromUID(file->UID(), shared) && shared.get() == file) {
            held.insert(file);
            collection.Add(std::move(shared));
        }
    }
}

} // namespace

KeyedCollection<clsDataFile> clsSeries::DataFileList() const
{
    QList<const clsDataFile*> files;
    QSet<const clsDataFile*> seen;
    for (const auto& point : m_PointList->PointCollection()) {
        for (const auto& dataPoint : point->DataPointCollection()) {
            // Only data-set data points that have a data set count here, and the file is taken
            // through that data set.
            if (dataPoint->DataPointValueType() != clsDataPoint::KindDataSet || !dataPoint->DataSet())
                continue;
            const clsDataFile* file = dataPoint->DataSet()->DataFile();
            if (file && !seen.contains(file)) {
                seen.insert(file);
                files.append(file);
            }
        }
    }
    KeyedCollection<clsDataFile> result;
    AddFiles(result, std::move(files));
    return result;
}

bool clsSeries::ContainsDataPoint(const clsDataPoint* dataPoint) const
{
    for (const auto& point : m_PointList->PointCollection()) {
        if (point->DataPointExists(dataPoint))
            return true;
    }
    return false;
}

void clsSeries::AddDataFileListToColl(KeyedCollection<clsDataFile>& collection) const
{
    QList<const clsDataFile*> files;
    QSet<const clsDataFile*> seen;
    for (const auto& point : m_PointList->PointCollection()) {
        for (const auto& dataPoint : point->DataPointCollection()) {
            // Unlike DataFileList, this takes every data point's own file and adds to the caller's
            // collection, skipping files it already holds.
            const clsDataFile* file = dataPoint->DataFile();
            if (file && !seen.contains(file)) {
                seen.insert(file);
                files.append(file);
            }
        }
    }
    AddFiles(collection, std::move(files));
}

// The points' texts, each once (equal ignoring case), in the one listing
// order: a series' name and colour key are the same whatever order its files
// came in.
QString clsSeries::SeriesID(qint32 code, const QString& text) const
{
    DistinctTextList texts;
    for (const auto& point : m_PointList->PointCollection())
        texts.Add(point->SeriesID(code, text));
    return clsSeriesPoint::SeriesIDText(texts);
}

QString clsSeries::SeriesIDMultiple(const clsStringList& codes) const
{
    const QString separator = codes.ListSeparator();
    DistinctTextList texts;
    for (const auto& point : m_PointList->PointCollection()) {
        QString one;
        for (qint32 j = 0; j < codes.count(); ++j) {
            // Each point's IDs are joined with the list separator, but an empty leading value adds
            // no separator: "" then "B" gives "B", while "A" then "B" gives "A", the separator,
            // then "B".
            if (!one.isEmpty())
                one += separator;
            one += point->SeriesID(codes.ValID(j), QString());
        }
        texts.Add(one);
    }
    return clsSeriesPoint::SeriesIDText(texts);
}

bool clsSeries::MouseScroll(qint32 amount, const QString& /*ignored*/)
{
    constexpr qint32 kShiftKey = 16;
    // With Shift held, the scroll moves the X offset directly and flags a recalculation, bypassing
    // the XOffSet setter and its Dirty. Otherwise the point size changes by a quarter of the
    // amount and is clamped, so size 5 with amount 2 gives 5.5. Either way the scroll counts as
    // handled.
    if (IsKeyDown(kShiftKey)) {
        m_XOffSet += static_cast<float>(amount);
        m_RecalcPending = true;
    } else {
        PointSize(m_PointSize + static_cast<float>(amount) / 4.0F);
    }
    return true;
}

void clsSeries::DebugPrint() const
{
    DebugLog(QStringLiteral("clsSeries ") + m_UID + QStringLiteral(" '") + SeriesIDStr() + QStringLiteral("' ")
             + SeriesName());
    m_PointList->DebugPrint();
}

// Without an owning graph these return -1.
qint32 clsSeries::AveragingMethod() const { return m_OwnerGraph ? m_OwnerGraph->AveragingMethod() : -1; }
float clsSeries::HMin() const { return m_OwnerGraph ? m_OwnerGraph->HMin() : -1.0F; }
float clsSeries::HMax() const { return m_OwnerGraph ? m_OwnerGraph->HMax() : -1.0F; }

std::shared_ptr<clsGraphRange> clsSeries::SeriesRangeX()
{
    // Each range is made on first request and kept for later calls.
    if (!m_SeriesRangeX)
        m_SeriesRangeX = std::make_shared<clsGraphRange>();
    return m_SeriesRangeX;
}

std::shared_ptr<clsGraphRange> clsSeries::SeriesRangeY()
{
    if (!m_SeriesRangeY)
        m_SeriesRangeY = std::make_shared<clsGraphRange>();
    return m_SeriesRangeY;
}

void clsSeries::SCSetPreShearData(float normalStress, float shearStress, float normalStressStd, float shearStressStd,
                                  float targetNormalStress)
{
    m_SCSetup.PreShear_NormalStress = normalStress;
    m_SCSetup.PreShear_ShearStress = shearStress;
    m_SCSetup.PreShear_NormalStressSTD = normalStressStd;
    m_SCSetup.PreShear_ShearStressSTD = shearStressStd;
    m_SCSetup.PreShear_TargetNormalStress = targetNormalStress;
}

void clsSeries::SetMohrCircles(bool mohr1Done, float centre1, float radius1, bool mohr2Done, float centre2,
                               float radius2)
{
    m_SCMohr1Done = mohr1Done;
    m_SCCenterX1 = centre1;
    m_SCRad1 = radius1;
    m_SCMohr2Done = mohr2Done;
    m_SCCenterX2 = centre2;
    m_SCRad2 = radius2;
}

bool clsSeries::PlotOption(bool own, bool (clsGraph::*graphGetter)() const) const
{
    // With UseDefaults set and a graph present, the graph's value wins; otherwise the series' own
    // value is used.
    if (m_SCPlot.UseDefaults && m_OwnerGraph)
        return (m_OwnerGraph->*graphGetter)();
    return own;
}

void clsSeries::SetPlotOption(bool& member, bool value)
{
    // Setting an option to the value it already holds keeps UseDefaults. Any real change turns it
    // off for every option, so the others then read their own stored values instead of the
    // graph's.
    if (member == value)
        return;
    member = value;
    m_SCPlot.UseDefaults = false;
}

bool clsSeries::SCShearTest_ProRatingOn() const
{
    return PlotOption(m_SCPlot.ShearTest_ProRatingOn, &clsGraph::SC_ShearTest_ProRatingOn);
}
void clsSeries::SCShearTest_ProRatingOn(bool value)
{
    // Of these setters, only pro-rating marks the series dirty.
    if (m_SCPlot.ShearTest_ProRatingOn == value)
        return;
    SetPlotOption(m_SCPlot.ShearTest_ProRatingOn, value);
    Dirty(true);
}
bool clsSeries::SCShowPreShear() const { return PlotOption(m_SCPlot.Show_PreShear, &clsGraph::SC_ShowPreShear); }
void clsSeries::SCShowPreShear(bool value) { SetPlotOption(m_SCPlot.Show_PreShear, value); }
bool clsSeries::SC_ShowPreShear_ErrorBarX() const
{
    return PlotOption(m_SCPlot.Show_PreShear_ErrorBarX, &clsGraph::SC_ShowPreShear_ErrorBarX);
}
void clsSeries::SC_ShowPreShear_ErrorBarX(bool value) { SetPlotOption(m_SCPlot.Show_PreShear_ErrorBarX, value); }
bool clsSeries::SC_ShowPreShear_ErrorBarY() const
{
    return PlotOption(m_SCPlot.Show_PreShear_ErrorBarY, &clsGraph::SC_ShowPreShear_ErrorBarY);
}
void clsSeries::SC_ShowPreShear_ErrorBarY(bool value) { SetPlotOption(m_SCPlot.Show_PreShear_ErrorBarY, value); }
bool clsSeries::SCShowYieldLoci() const { return PlotOption(m_SCPlot.Show_YieldLoci, &clsGraph::SC_ShowYieldLoci); }
void clsSeries::SCShowYieldLoci(bool value) { SetPlotOption(m_SCPlot.Show_YieldLoci, value); }
bool clsSeries::SCShowYieldLoci_ForceThroughOrigin() const
{
    return PlotOption(m_SCPlot.Show_YieldLoci_ForceThroughOrigin, &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin);
}
void clsSeries::SCShowYieldLoci_ForceThroughOrigin(bool value)
{
    SetPlotOption(m_SCPlot.Show_YieldLoci_ForceThroughOrigin, value);
}
bool clsSeries::SCShowAIF_Effective() const
{
    return PlotOption(m_SCPlot.Show_AIF_Effective, &clsGraph::SC_ShowAIF_Effective);
}
void clsSeries::SCShowAIF_Effective(bool value) { SetPlotOption(m_SCPlot.Show_AIF_Effective, value); }
bool clsSeries::SCShowAIF_Steady() const { return PlotOption(m_SCPlot.Show_AIF_Steady, &clsGraph::SC_ShowAIF_Steady); }
void clsSeries::SCShowAIF_Steady(bool value) { SetPlotOption(m_SCPlot.Show_AIF_Steady, value); }
bool clsSeries::SCShowMohr1() const { return PlotOption(m_SCPlot.Show_Mohr1, &clsGraph::SC_ShowMohr1); }
void clsSeries::SCShowMohr1(bool value) { SetPlotOption(m_SCPlot.Show_Mohr1, value); }
bool clsSeries::SCShowMohr2() const { return PlotOption(m_SCPlot.Show_Mohr2, &clsGraph::SC_ShowMohr2); }
void clsSeries::SCShowMohr2(bool value) { SetPlotOption(m_SCPlot.Show_Mohr2, value); }
bool clsSeries::SCPS_Translate() const { return PlotOption(m_SCPlot.PS_Translate, &clsGraph::SC_PS_Translate); }
void clsSeries::SCPS_Translate(bool value) { SetPlotOption(m_SCPlot.PS_Translate, value); }

} // namespace sorvala
