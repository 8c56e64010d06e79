/*
 * Keeps a series point's data points, their file order and the texts that describe them, and
 * serves its values lazily. Data points are appended with their order keys, and KeepFileOrder,
 * which every reader of the list calls first, sorts them once after adds that came out of order
 * and makes the keys afresh after a file rename. Value getters call EnsureCalculated, so the first
 * read after a change runs CalculateSeriesPointValue once. Changes to membership or values go
 * through Changed, which moves the hit-state stamp and the owning series' change mark; membership
 * changes also call clsSeries::MembershipChanged.
 */
#include "series/clsSeriesPoint.h"

#include "platform/modBrintelDebugLogger.h"
#include "drawing/clsAreaSg.h"
#include "drawing/modCanvas.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "model/clsDataPoint.h"
#include "datafile/clsEqn.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <vector>

namespace sorvala {

namespace {


// True only for an equation data point whose equation object exists and is grouped; a point of
// several data points led by such an equation gets no tool tip text.
bool IsGroupedEquation(const clsDataPoint& dataPoint)
{
    if (dataPoint.DataPointValueType() != clsDataPoint::KindEquation)
        return false;
    const clsEqn* equation = dataPoint.EquationObject();
    return equation != nullptr && equation->Grouped();
}

} // namespace

// Every point starts with its own page rectangle, and the setter ignores null, so AreaPage never
// hands out null.
clsSeriesPoint::clsSeriesPoint() : m_AreaPage(std::make_shared<clsAreaSg>()) {}

clsSeriesPoint::~clsSeriesPoint() = default;

void clsSeriesPoint::AddDataPoint(const DataPointPtr& dataPoint)
{
    // Identity, not equality: the very same object already held is ignored, as is null, and
    // neither marks the point Dirty nor notifies anyone.
    if (!dataPoint || DataPointExists(dataPoint.get()))
        return;
    // Appended with its key; one that comes before the last leaves the
    // points to be put in order once, by the first reader after the adds (a
    // rebuild adds a point's data points file after file, in import order).
    clsDataPoint::FileOrderKey key = dataPoint->FileOrder();
    // Keys arriving A, C, B set the pending flag at B, because B < C; an equal key does not set
    // it, so data points of one place keep their arrival order.
    if (!m_DataPointOrder.isEmpty() && key < m_DataPointOrder.last())
        m_OrderPending = true;
    m_DataPoints.append(dataPoint);
    m_DataPointOrder.append(std::move(key));
    // Once the set exists it must follow every add. It is first made on the 17th add, from the
    // whole list including the new data point.
    if (!m_DataPointSet.isEmpty()) {
        m_DataPointSet.insert(dataPoint.get());
    } else if (m_DataPoints.size() > kLinearIdentityLimit) {
        for (const auto& d : m_DataPoints)
            m_DataPointSet.insert(d.get());
    }
    // The values no longer match the data points; the next getter works them out again.
    m_Dirty = true;
    Changed();
    clsSeries::MembershipChanged();
    if (m_OwnerSeries)
        m_OwnerSeries->PointDataChanged();
}

clsSeriesPoint::DataPointPtr clsSeriesPoint::DataPoint(qint32 n) const
{
    // Ordered first, so index n counts in the fixed order.
    KeepFileOrder();
    return m_DataPoints.at(n);
}

const QList<clsSeriesPoint::DataPointPtr>& clsSeriesPoint::DataPointCollection() const
{
    KeepFileOrder();
    return m_DataPoints;
}

clsDataPoint::FileOrderKey clsSeriesPoint::FirstDataPointOrder() const
{
    KeepFileOrder();
    return m_DataPointOrder.isEmpty() ? clsDataPoint::FileOrderKey() : m_DataPointOrder.first();
}

void clsSeriesPoint::KeepFileOrder() const
{
    // The keys are valid only under the file-names revision they were made at.
    const quint64 names = clsDataFile::NamesRevision();
    // Fast path: keys current and no add out of order since the last sort.
    if (m_OrderNamesRevision == names && !m_OrderPending)
        return;
    if (m_OrderNamesRevision != names) {
        // A file was renamed: every key is made afresh.
        for (qsizetype i = 0; i < m_DataPoints.size(); ++i)
            m_DataPointOrder[i] = m_DataPoints[i]->FileOrder();
        m_OrderNamesRevision = names;
    }
    m_OrderPending = false;
    // A pre-shear point's data points follow its shear points.
    if (m_SeriesPointType == TypePreShear || std::is_sorted(m_DataPointOrder.cbegin(), m_DataPointOrder.cend()))
        return;
    // Sorts indices rather than the lists, so each data point stays paired with its key. For
    // example, keys B, A, A give places 1, 2, 0; the stable sort keeps the two equal keys in their
    // arrival order.
    std::vector<qsizetype> place(static_cast<size_t>(m_DataPoints.size()));
    std::iota(place.begin(), place.end(), qsizetype(0));
    std::stable_sort(place.begin(), place.end(),
                     [this](qsizetype a, qsizetype b) { return m_DataPointOrder[a] < m_DataPointOrder[b]; });
    QList<DataPointPtr> points;
    QList<clsDataPoint::FileOrderKey> order;
    points.reserve(m_DataPoints.size());
    order.reserve(m_DataPoints.size());
    for (const qsizetype i : place) {
        points.append(m_DataPoints[i]);
        order.append(m_DataPointOrder[i]);
    }
    m_DataPoints = std::move(points);
    m_DataPointOrder = std::move(order);
    // The values and their per-point arrays follow the old order (or miss
    // the points added): worked out again at their next read.
    m_Dirty = true;
    // The list order changed, so the per-data-point indices that hit tests and the series keep now
    // point elsewhere.
    HitStateChanged();
    clsSeries::MembershipChanged();
    if (m_OwnerSeries)
        m_OwnerSeries->PointsChanged();
}

bool clsSeriesPoint::DataPointExists(const clsDataPoint* dataPoint) const
{
    // The set exists only above kLinearIdentityLimit; below it, pointers are compared one by one.
    if (!m_DataPointSet.isEmpty())
        return m_DataPointSet.contains(dataPoint);
    for (const auto& d : m_DataPoints) {
        if (d.get() == dataPoint)
            return true;
    }
    return false;
}

void clsSeriesPoint::ReplaceDataPoints(QList<DataPointPtr> dataPoints, QList<clsDataPoint::FileOrderKey> order)
{
    // Notifies before the swap. PointDataChanged fires only when the pointer list really differs.
    Changed();
    clsSeries::MembershipChanged();
    if (m_OwnerSeries && dataPoints != m_DataPoints)
        m_OwnerSeries->PointDataChanged();
    m_DataPoints = std::move(dataPoints);
    // Keys from the caller are used only when their count matches. Otherwise each data point's key
    // is made afresh, in the given order and without sorting.
    if (order.size() != m_DataPoints.size()) {
        order.clear();
        order.reserve(m_DataPoints.size());
        for (const auto& dataPoint : m_DataPoints)
            order.append(dataPoint->FileOrder());
    }
    m_DataPointOrder = std::move(order);
    // The keys are now current and the list stands as given, so no re-key or sort is pending.
    // Dirty is left as it was.
    m_OrderNamesRevision = clsDataFile::NamesRevision();
    m_OrderPending = false;
    // Rebuilt from nothing, and only when the new list is above the limit.
    m_DataPointSet.clear();
    if (m_DataPoints.size() > kLinearIdentityLimit) {
        for (const auto& dataPoint : m_DataPoints)
            m_DataPointSet.insert(dataPoint.get());
    }
}

bool clsSeriesPoint::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles)
{
    // Only data-set and equation data points can go: those without a file or whose file is among
    // the removed ones.
    const auto goes = [&removedFiles](const DataPointPtr& dataPoint) {
        const qint32 kind = dataPoint->DataPointValueType();
        if (kind != clsDataPoint::KindDataSet && kind != clsDataPoint::KindEquation)
            return false;
        const clsDataFile* file = dataPoint->DataFile();
        return file == nullptr || CollectionContains(removedFiles, file);
    };
    // Ordered first, so that index i names the same data point in both lists when the keys are
    // carried over.
    KeepFileOrder();
    if (std::none_of(m_DataPoints.cbegin(), m_DataPoints.cend(), goes))
        return false;
    // The rest keep their places in the fixed order, and their keys.
    QList<DataPointPtr> kept;
    QList<clsDataPoint::FileOrderKey> keptOrder;
    for (qsizetype i = 0; i < m_DataPoints.size(); ++i) {
        if (goes(m_DataPoints[i]))
            continue;
        kept.append(m_DataPoints[i]);
        keptOrder.append(m_DataPointOrder.value(i));
    }
    // The kept keys match the kept points in count, so they are used as they are instead of being
    // made again.
    ReplaceDataPoints(std::move(kept), std::move(keptOrder));
    return true;
}

namespace {

std::shared_ptr<clsSeriesGroup> GroupOf(const clsSeriesPoint& point)
{
    const clsSeries* series = point.OwnerSeries();
    // No group without an owning series and graph, or when BarGroupIDPos lies outside 0 to
    // BarGroupCount-1.
    if (series == nullptr || series->OwnerGraph() == nullptr)
        return nullptr;
    const clsSeriesList& list = series->OwnerGraph()->SeriesList();
    const qint32 place = point.BarGroupIDPos();
    if (place < 0 || place >= list.BarGroupCount())
        return nullptr;
    return list.Group(place);
}

} // namespace

std::shared_ptr<clsGDIBrush> clsSeriesPoint::GroupBrush() const
{
    const auto group = GroupOf(*this);
    return group ? group->GroupBrush() : nullptr;
}

void clsSeriesPoint::GroupBrush(std::shared_ptr<clsGDIBrush> value)
{
    // Without a group the brush is dropped without any effect.
    if (const auto group = GroupOf(*this))
        group->GroupBrush(std::move(value));
}

bool clsSeriesPoint::MouseScroll(qint32 amount, const QString& text)
{
    return m_OwnerSeries ? m_OwnerSeries->MouseScroll(amount, text) : false;
}

void clsSeriesPoint::ReCreate_Start()
{
    // The list keeps its room: a rebuild usually refills the point alike.
    Changed();
    // Notifies before clearing. The names revision is recorded so that keys made by the adds that
    // follow count as current; Dirty is set by those adds.
    clsSeries::MembershipChanged();
    m_DataPoints.clear();
    m_DataPointOrder.clear();
    m_OrderNamesRevision = clsDataFile::NamesRevision();
    m_OrderPending = false;
    m_DataPointSet.clear();
}

// An empty list; ReplaceDataPoints sends the notifications.
void clsSeriesPoint::Master_ClearSession() { ReplaceDataPoints({}); }

void clsSeriesPoint::DebugPrint() const
{
    DebugLog(QStringLiteral("clsSeriesPoint ") + QString::number(UID()) + QStringLiteral(" type ")
             + QString::number(m_SeriesPointType) + QStringLiteral(", ") + QString::number(DataPointCount())
             + QStringLiteral(" data points"));
    // Reads the list as it stands, without KeepFileOrder, so while a sort is pending it prints the
    // arrival order.
    for (qint32 i = 0; i < DataPointCount(); ++i)
        DebugLog(QStringLiteral("  ") + QString::number(i) + QStringLiteral(": ")
                 + m_DataPoints[i]->Description_OneLiner());
}

void clsSeriesPoint::Changed()
{
    // The stamp moves first; the owning series is told only when there is one.
    HitStateChanged();
    if (m_OwnerSeries)
        m_OwnerSeries->PointsChanged();
}

void clsSeriesPoint::OwnerSeries(clsSeries* value)
{
    if (m_OwnerSeries == value)
        return;
    // Changed before the reassignment marks the old series; the call after it marks the new one.
    Changed();
    m_OwnerSeries = value;
    if (m_OwnerSeries)
        m_OwnerSeries->PointsChanged();
}

std::shared_ptr<clsAreaSg> clsSeriesPoint::AreaPage() const
{
    // The series first writes any rectangle it left unwritten, so the object handed out is
    // current.
    if (m_OwnerSeries)
        m_OwnerSeries->PlacePointAreas();
    return m_AreaPage;
}

void clsSeriesPoint::AreaPage(std::shared_ptr<clsAreaSg> value)
{
    if (value)
        m_AreaPage = std::move(value);
}

void clsSeriesPoint::Selected(bool value)
{
    m_Selected = value;
    // Selecting and deselecting are both passed on to the series.
    if (m_OwnerSeries)
        m_OwnerSeries->Selected(value);
}

// --- values

void clsSeriesPoint::EnsureCalculated()
{
    if (!m_Dirty)
        return;
    // -1 asks for the series' own averaging method; the value written back into the variable is
    // discarded.
    qint32 method = -1;
    CalculateSeriesPointValue(method, false, nullptr);
}

float clsSeriesPoint::XValue_Real() { EnsureCalculated(); return m_XValue_Real; }
float clsSeriesPoint::XValueStd_Real() { EnsureCalculated(); return m_XValueStd_Real; }
float clsSeriesPoint::XValue_Shifted() { EnsureCalculated(); return m_XValue_Shifted; }
float clsSeriesPoint::XValueStd_Shifted() { EnsureCalculated(); return m_XValueStd_Shifted; }
float clsSeriesPoint::YValue_Real() { EnsureCalculated(); return m_YValue_Real; }
float clsSeriesPoint::YValueStd_Real() { EnsureCalculated(); return m_YValueStd_Real; }
float clsSeriesPoint::YValue_Shifted() { EnsureCalculated(); return m_YValue_Shifted; }
float clsSeriesPoint::YValueStd_Shifted() { EnsureCalculated(); return m_YValueStd_Shifted; }
bool clsSeriesPoint::YValueAvailable() { EnsureCalculated(); return m_YValueAvailable; }
bool clsSeriesPoint::XValueAvailable() { EnsureCalculated(); return m_XValueAvailable; }
// Deviation over mean times 100: a deviation of 0.5 on a mean of 10 gives 5.
float clsSeriesPoint::XValueRSD_Real() { EnsureCalculated(); return SafeDivide(m_XValueStd_Real, m_XValue_Real) * 100.0F; }
float clsSeriesPoint::XValueRSD_Shifted()
{
    EnsureCalculated();
    return SafeDivide(m_XValueStd_Shifted, m_XValue_Shifted) * 100.0F;
}
float clsSeriesPoint::YValueRSD() { EnsureCalculated(); return SafeDivide(m_YValueStd_Real, m_YValue_Real) * 100.0F; }
float clsSeriesPoint::YValueRSD_Shifted()
{
    EnsureCalculated();
    return SafeDivide(m_YValueStd_Shifted, m_YValue_Shifted) * 100.0F;
}
// Per-data-point arrays, valid in the order of the last calculation; at() takes an index inside
// the array.
float clsSeriesPoint::XVal(qint32 n) { EnsureCalculated(); return m_XVal.at(n); }
float clsSeriesPoint::YVal(qint32 n) { EnsureCalculated(); return m_YVal.at(n); }
float clsSeriesPoint::XVal_Shifted(qint32 n) { EnsureCalculated(); return m_XVal_Shifted.at(n); }
float clsSeriesPoint::YVal_Shifted(qint32 n) { EnsureCalculated(); return m_YVal_Shifted.at(n); }
float clsSeriesPoint::XOrderVal(qint32 n) { EnsureCalculated(); return m_XOrderVal.at(n); }

bool clsSeriesPoint::ValAvailable(qint32 n)
{
    EnsureCalculated();
    // Indices outside the array, negative ones included, read as measured, and an empty array
    // means every value was measured.
    return n < 0 || static_cast<size_t>(n) >= m_ValMissing.size() || !m_ValMissing[static_cast<size_t>(n)];
}

void clsSeriesPoint::MarkValMissing(qint32 n)
{
    // Sized to the count of XVal only at the first mark, so a point with every value measured
    // keeps no array; n must be below that count.
    if (m_ValMissing.empty())
        m_ValMissing.assign(m_XVal.size(), false);
    m_ValMissing[static_cast<size_t>(n)] = true;
}

float clsSeriesPoint::XOrderValueRSD() const
{
    // Uses the stored values without recalculating; a mean of 0 gives 0 instead of a division.
    return m_XOrderValue != 0.0F ? m_XOrderValueStd / m_XOrderValue * 100.0F : 0.0F;
}

void clsSeriesPoint::SetPointValuesX_Unshifted(float mean, float sd)
{
    // The real values and the shifted ones both take the mean and deviation; a shift is applied
    // later through the shifted setters.
    m_XValue_Real = mean;
    m_XValueStd_Real = sd;
    SetPointValuesX_Shifted(mean, sd);
}

void clsSeriesPoint::SetPointValuesY_Unshifted(float mean, float sd)
{
    m_YValue_Real = mean;
    m_YValueStd_Real = sd;
    SetPointValuesY_Shifted(mean, sd);
}

void clsSeriesPoint::SetPointValuesX_Shifted(float mean, float sd)
{
    m_XValue_Shifted = mean;
    m_XValueStd_Shifted = sd;
    Changed();
}

void clsSeriesPoint::SetPointValuesY_Shifted(float mean, float sd)
{
    m_YValue_Shifted = mean;
    m_YValueStd_Shifted = sd;
    Changed();
}

void clsSeriesPoint::SetPointValuesXOrder(float value, float sd)
{
    // No Changed here, unlike the other setters: the order value does not move the hit-state
    // stamp.
    m_XOrderValue = value;
    m_XOrderValueStd = sd;
}

void clsSeriesPoint::ResetPointValues()
{
    // Back to a point whose values are all available, with zero means and one zeroed value slot.
    m_YValueAvailable = true;
    m_XValueAvailable = true;
    m_YValuesMissing = 0;
    m_XValuesMissing = 0;
    SetPointValuesX_Unshifted(0.0F, 0.0F);
    SetPointValuesY_Unshifted(0.0F, 0.0F);
    SetPointValuesX_Shifted(0.0F, 0.0F);
    SetPointValuesY_Shifted(0.0F, 0.0F);
    SetPointValuesXOrder(0.0F, 0.0F);
    ResizeValueArrays(1);
}

void clsSeriesPoint::ResizeValueArrays(qint32 count)
{
    Changed();
    // All five arrays are emptied and refilled with count zeros, and the missing marks are dropped
    // along with them.
    for (QList<float>* values : {&m_XVal, &m_YVal, &m_XVal_Shifted, &m_YVal_Shifted, &m_XOrderVal}) {
        values->clear();
        values->resize(count, 0.0F);
    }
    m_ValMissing.clear();
}

// --- texts

QString clsSeriesPoint::ToolTipSafe(const QString& text)
{
    // "|Red|", "|Grey|" and the like switch the tool tip's colours; a file name
    // must not be able to do that.
    static const QRegularExpression marker(QStringLiteral("\\|([A-Za-z]+)\\|"));
    QString result = text;
    // Only letters between two bars match: "a|Red|b" becomes "aRedb", while "|1|" stays as it is.
    result.replace(marker, QStringLiteral("\\1"));
    return result;
}

QString clsSeriesPoint::XValue_ToolTipText()
{
    // Read first so that a Dirty point is calculated before its availability flag is tested.
    const float value = XValue_Shifted();
    // A value nobody measured reads as a table shows it, not as its 0.
    if (!m_XValueAvailable)
        return QStringLiteral("n/a");
    return ValueStdRsdText(value, m_XValueStd_Shifted, XValueRSD_Shifted(), m_X1Units) + m_SpecialTextX;
}

QString clsSeriesPoint::YValue_ToolTipText()
{
    const float value = YValue_Shifted();
    if (!m_YValueAvailable)
        return QStringLiteral("n/a");
    return ValueStdRsdText(value, m_YValueStd_Shifted, YValueRSD_Shifted(), m_YUnits) + m_SpecialTextY;
}

QString clsSeriesPoint::Description_ToolTip(qint32 selectedSubPoint)
{
    KeepFileOrder();
    const qint32 count = DataPointCount();
    // Without data points, normal, shear-test and wall-friction points say so; a pre-shear point
    // shows its special text.
    if (count == 0) {
        switch (m_SeriesPointType) {
        case TypeNormal:
        case TypeShearTest:
        case TypeWallFriction:
            return GetLangString(2218, QStringLiteral("No Data Points"));
        case TypePreShear:
            return m_SpecialText;
        default:
            return QString();
        }
    }
    if (count == 1)
        return m_DataPoints[0]->Description_ToolTip();
    if (IsGroupedEquation(*m_DataPoints[0]))
        return QString();
    return GetLangString(2243, QStringLiteral("Multiple Data Points")) + QStringLiteral(" (")
           + QString::number(count) + QStringLiteral("):") + kCrLf
           + Description_ToolTipDataPoints(selectedSubPoint);
}

QString clsSeriesPoint::Description_ToolTipDataPoints(qint32 selectedSubPoint)
{
    const qint32 h = selectedSubPoint;
    const qint32 count = DataPointCount();
    QString text;
    bool more = false;
    double massSum = 0.0;
    qint32 massCount = 0;
    for (qint32 i = 0; i < count; ++i) {
        const clsDataPoint& dataPoint = *m_DataPoints[i];
        const qint32 kind = dataPoint.DataPointValueType();
        if (kind == clsDataPoint::KindDataSet) {
            if (const clsDataSet* dataSet = dataPoint.DataSetObject()) {
                // The mass is summed over every data-set point, shown or not.
                massSum += dataSet->SampleMass();
                ++massCount;
            }
        }
        if (i >= 8 && i != h) {
            if (i == 8)
                more = true;
            continue;
        }
        // Colour markers appear only while a sub-point is hovered: blue for it, grey for the rest.
        // The same marker closes the line below.
        const QString colour = h > -1 ? (i == h ? QStringLiteral("|Blue|") : QStringLiteral("|Grey|")) : QString();
        text += colour + QString::number(i + 1) + QStringLiteral(". ");
        if ((kind == clsDataPoint::KindDataSet || kind == clsDataPoint::KindEquation) && !ValAvailable(i))
            text += QStringLiteral("  n/a");
        else if (kind == clsDataPoint::KindDataSet || kind == clsDataPoint::KindEquation)
            text += QStringLiteral("  ") + FormatAutoDecimals(YVal(i), m_YUnits) + TranslationNoteY(i);
        else if (kind == clsDataPoint::KindUserValue)
            text += TranslationNoteY(i) + kTab + kCrLf;
        const clsDataFile* file = dataPoint.DataFile();
        // The file name goes through ToolTipSafe, so its text cannot switch the tool tip's
        // colours.
        text += QStringLiteral("    ") + (file ? ToolTipSafe(file->DFNameNoExt()) : QString());
        text += colour + kTab + kCrLf;
    }
    if (more)
        text += QStringLiteral("    [...") + GetLangString(2246, QStringLiteral("Other points not shown"))
                + QStringLiteral("]") + kTab + kTab + kCrLf;
    // The mass line appears only when the last data point is a data set and at least one data set
    // was found.
    if (m_DataPoints[count - 1]->DataPointValueType() == clsDataPoint::KindDataSet && massCount > 0) {
        text += kCrLf + GetLangString(2247, QStringLiteral("Average Split Mass")) + QStringLiteral(":") + kTab
                + FormatAutoDecimals(static_cast<float>(massSum / massCount), QStringLiteral("g")) + kCrLf + kCrLf
                + QStringLiteral("|Grey|") + GetLangString(2248, QStringLiteral("Press 'D' to view Raw Data..."))
                + QStringLiteral("|Grey|") + kTab;
    }
    return text;
}

QString clsSeriesPoint::Description_List() const
{
    return DescribeThroughFirstDataPoint(&clsDataPoint::Description_List);
}

QString clsSeriesPoint::Description_OneLiner() const
{
    return DescribeThroughFirstDataPoint(&clsDataPoint::Description_OneLiner);
}

// A plotted point describes itself by its first data point; without one by its
// number. The data points stand in the fixed order, so of a point of files the
// first is the one whose file comes first by its full name (within a file the
// first of its steps): the same files describe the point alike whatever order
// they were imported in.
QString clsSeriesPoint::DescribeThroughFirstDataPoint(QString (clsDataPoint::*describe)() const) const
{
    // Ordered first, so the first data point is the one of the fixed order.
    KeepFileOrder();
    switch (m_SeriesPointType) {
    case TypeNormal:
    case TypeShearTest:
    case TypeWallFriction:
        if (!m_DataPoints.isEmpty())
            return (m_DataPoints[0].get()->*describe)();
        // Numbered from 1: index 0 reads "Series Point 1".
        return GetLangString(2245, QStringLiteral("Series Point")) + QStringLiteral(" ")
               + QString::number(m_Index + 1);
    case TypePreShear:
        return GetLangString(216, QStringLiteral("Pre-Shear Point"));
    default:
        return QString();
    }
}

QString clsSeriesPoint::TranslationNoteX(qint32 index) const
{
    // No notes list, or an empty note, gives empty text; otherwise the note follows, indented and
    // in parentheses.
    if (!m_TranslationNotesX)
        return QString();
    const QString note = m_TranslationNotesX->ValStr(index);
    return note.isEmpty() ? QString() : QStringLiteral("    (") + note + QStringLiteral(")");
}

QString clsSeriesPoint::TranslationNoteY(qint32 index) const
{
    if (!m_TranslationNotesY)
        return QString();
    const QString note = m_TranslationNotesY->ValStr(index);
    return note.isEmpty() ? QString() : QStringLiteral("    (") + note + QStringLiteral(")");
}

} // namespace sorvala
