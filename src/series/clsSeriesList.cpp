/*
 * Keeps one graph's series in order, with a hash from trimmed id to the series under that id and a
 * lazily made hash from data file to the first series holding it. FindOrAddSeries files each data
 * point under its id and, for the shear-cell types, under its stress key as well; a point that
 * matches nothing gets a new series typed from its file. A rebuild runs ReCreate_Start, the
 * filing, then ReCreate_End, which drops empty series, reorders and renumbers. Every change of
 * membership calls clsSeries::MembershipChanged, and the file index is made again whenever
 * MembershipRevision differs from the one it was made at. Bar groups live in an owned group list
 * that CreatePointGroups refills from every point.
 */
#include "series/clsSeriesList.h"

#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"

#include <QLocale>
#include <QSet>

namespace sorvala {

namespace {

// The two analysis types under which FindOrAddSeries also compares the stored stress key, so one
// id can hold one series per stress.
bool IsShearCellType(qint32 type) { return type == 33 || type == 35; }

// The analysis type a new series takes from its data point's file.
qint32 SeriesTypeOf(const clsDataPoint& dataPoint)
{
    const auto dataSet = dataPoint.DataSet();
    // No data set or no file gives 16, the same as a file of type 0.
    if (!dataSet || dataSet->DataFile() == nullptr)
        return 16;
    const qint32 type = dataSet->DataFile()->AnalysisTypeID();
    // Listed types pass through unchanged and any other becomes 0, e.g. 512 stays 512 while 20
    // gives 0.
    switch (type) {
    case 0:
        return 16;
    case 16: case 17: case 18: case 19: case 32: case 33: case 34: case 35:
    case 64: case 128: case 256: case 512:
        return type;
    default:
        return 0;
    }
}

double RoundTo7(double value) { return QLocale::c().toString(value, 'g', 7).toDouble(); }

} // namespace

clsSeriesList::clsSeriesList()
    : m_Groups(std::make_unique<clsSeriesGroupList>())
{
}

clsSeriesList::~clsSeriesList() = default;

void clsSeriesList::OwnerGraph(clsGraph* value)
{
    m_OwnerGraph = value;
    // The group list is given the same graph as the series list.
    m_Groups->Init(value);
}

void clsSeriesList::CreatePointGroups()
{
    // The adds are bracketed by EditStart and EditEnd and run in list order, then point order
    // within each series.
    m_Groups->EditStart();
    for (const auto& series : m_Series) {
        for (const auto& point : series->PointCollection())
            m_Groups->AddSeriesPoint(point);
    }
    m_Groups->EditEnd();
}

std::shared_ptr<clsSeriesGroup> clsSeriesList::Group(qint32 index) const { return m_Groups->Group(index); }
qint32 clsSeriesList::BarGroupCount() const { return m_Groups->GroupCount(); }
qint32 clsSeriesList::BarGroupWidth() const { return m_Groups->MaxBarGroupWidth(); }

void clsSeriesList::Clear()
{
    m_Series = {};
    // The id index is emptied too, so no lookup reaches a series the list no longer holds.
    m_Index.clear();
    clsSeries::MembershipChanged();
}

// Every change to which series the list holds passes through these two.
void clsSeriesList::IndexSeries(const SeriesPtr& series)
{
    // Appending keeps several series under one id in list order, and FindOrAddSeries returns the
    // first of them that matches.
    m_Index[series->SeriesIDStr()].append(series);
    clsSeries::MembershipChanged();
}

void clsSeriesList::RebuildIndex()
{
    // Called here as well so that an empty list still counts as a change, because IndexSeries,
    // which calls it per series, is then never reached.
    clsSeries::MembershipChanged();
    m_Index.clear();
    for (const auto& series : m_Series)
        IndexSeries(series);
}

void clsSeriesList::Renumber()
{
    // Each series stores its own position, so this must follow any removal or reorder.
    for (qsizetype i = 0; i < m_Series.size(); ++i)
        m_Series[i]->SeriesIndex(static_cast<qint32>(i));
}

clsSeriesList::SeriesPtr clsSeriesList::AddSeries(const QString& seriesId, const QString& name, clsGraph* ownerGraph)
{
    auto series = std::make_shared<clsSeries>();
    series->OwnerGraph(ownerGraph);
    // The series is appended before its index is set so that count() - 1 is its own position.
    m_Series.append(series);
    const QString id = seriesId.trimmed();
    series->SeriesIDStr(id);
    const QString trimmedName = name.trimmed();
    // The default name is read back from the series' stored id when the trimmed name is empty or
    // equals the id.
    series->SeriesNameDefault(trimmedName.isEmpty() || trimmedName == id ? series->SeriesIDStr() : trimmedName);
    series->SeriesIndex(count() - 1);
    series->SeriesIsNew(true);
    IndexSeries(series);
    return series;
}

clsSeriesList::SeriesPtr clsSeriesList::FirstSeriesWithDataFile(const clsDataFile* file) const
{
    // The index is made again on first use or whenever membership changed since it was last made.
    if (!m_FileIndexMade || m_FileIndexRevision != clsSeries::MembershipRevision()) {
        m_FileIndex.clear();
        for (qsizetype i = 0; i < m_Series.size(); ++i) {
            for (const auto& point : m_Series[i]->PointCollection()) {
                for (const auto& dataPoint : point->DataPointCollection()) {
                    // Only data-set values count; other kinds of values never name a file.
                    if (dataPoint->DataPointValueType() != clsDataPoint::KindDataSet || !dataPoint->DataSet())
                        continue;
                    const clsDataFile* held = dataPoint->DataSetObject()->DataFile();
                    // The first series in list order answers for the file.
                    if (held && !m_FileIndex.contains(held))
                        m_FileIndex.insert(held, static_cast<qint32>(i));
                }
            }
        }
        m_FileIndexMade = true;
        m_FileIndexRevision = clsSeries::MembershipRevision();
    }
    const auto found = m_FileIndex.constFind(file);
    // An unknown file gives null; otherwise the stored position is looked up in the current list.
    return found == m_FileIndex.cend() ? nullptr : m_Series.at(found.value());
}

QString clsSeriesList::StressKey(float normalStress)
{
    // The number is written by SingleToText, with kPa as units in the TitleWithUnits style.
    return TitleWithUnits(SingleToText(normalStress), QStringLiteral("kPa"));
}

bool clsSeriesList::StressKeyMatches(const QString& storedKey, float normalStress)
{
    // The number leads the key; the units follow after a blank, a bracket or
    // a separator, in whichever style the key was made.
    const QString text = storedKey.trimmed();
    qsizetype end = 0;
    // The scan takes digits, separators, signs and exponent letters from the front and stops at
    // the first other character, where the units begin.
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (!(c.isDigit() || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            break;
        ++end;
    }
    QString number = text.left(end);
    // Trailing separators are chopped, e.g. "12.5," becomes "12.5", and commas then become points,
    // so "12,5" reads as 12.5.
    while (!number.isEmpty() && (number.endsWith(u',') || number.endsWith(u'.')))
        number.chop(1);
    number.replace(u',', u'.');
    bool ok = false;
    const double stored = QLocale::c().toDouble(number, &ok);
    // Text that does not parse never matches.
    return ok && RoundTo7(stored) == RoundTo7(static_cast<double>(normalStress));
}

clsSeriesList::SeriesPtr clsSeriesList::FindOrAddSeries(const std::shared_ptr<clsDataPoint>& dataPoint, bool* made)
{
    if (made)
        *made = false;
    if (!dataPoint)
        return nullptr;
    // Without an owner graph the id is made with Series By 0 and an empty string.
    const qint32 seriesBy = m_OwnerGraph ? m_OwnerGraph->SeriesBy() : 0;
    const QString seriesByStr = m_OwnerGraph ? m_OwnerGraph->SeriesByStr() : QString();
    const QString id = dataPoint->SeriesID(seriesBy, seriesByStr);
    const bool isDataSet = dataPoint->DataPointValueType() == clsDataPoint::KindDataSet;
    // The stress is 0 unless the value is a data set and has one.
    const float stress = isDataSet && dataPoint->DataSet() ? dataPoint->DataSet()->SC_PCNormalStress() : 0.0F;

    // The index is keyed by the trimmed id, which is what the series compares.
    const QString key = id.isEmpty() ? clsSeries::BlankText() : id;
    auto found = m_Index.constFind(key);
    if (found != m_Index.cend()) {
        for (const SeriesPtr& candidate : found.value()) {
            if (candidate->SeriesIDStr() != key)
                continue;
            // The stress test uses the candidate's analysis type, so a shear-cell series with
            // another stress is passed over and a new one is made.
            if (isDataSet && IsShearCellType(candidate->AnalysisTypeID())
                && !StressKeyMatches(candidate->SeriesIDStrHidden(), stress))
                continue;
            return candidate;
        }
    }

    // The raw id is passed; AddSeries trims it and indexes the new series.
    SeriesPtr series = AddSeries(id, QString(), m_OwnerGraph);
    series->AnalysisTypeID(SeriesTypeOf(*dataPoint));
    // A graph still of type 0 takes its type from this first new series.
    if (m_OwnerGraph && m_OwnerGraph->AnalysisTypeID() == 0)
        m_OwnerGraph->TakeAnalysisTypeFromSeries(series->AnalysisTypeID());
    if (isDataSet) {
        // Shear-cell series keep the stress key as their hidden id for later matching; type 34 is
        // given an empty one.
        if (IsShearCellType(series->AnalysisTypeID()))
            series->SeriesIDStrHidden(StressKey(stress));
        else if (series->AnalysisTypeID() == 34)
            series->SeriesIDStrHidden(QString());
    }
    if (made)
        *made = true;
    return series;
}

qint32 clsSeriesList::AnalysisTypeID() const { return m_Series.isEmpty() ? 0 : m_Series.first()->AnalysisTypeID(); }

qint32 clsSeriesList::MaxPointCount(bool& allEqualOrFalling) const
{
    allEqualOrFalling = true;
    // Starting at -1 makes an empty list give -1. For counts 5 then 3 the flag stays true, for 3
    // then 3 it stays true, and for 3 then 5 it turns false.
    qint32 maximum = -1;
    for (const auto& series : m_Series) {
        if (series->PointCount() > maximum) {
            if (maximum >= 0)
                allEqualOrFalling = false;
            maximum = series->PointCount();
        }
    }
    return maximum;
}

bool clsSeriesList::SCShowMohr2() const
{
    for (const auto& series : m_Series) {
        // One series that shows it is enough.
        if (series->SCShowMohr2())
            return true;
    }
    return false;
}

void clsSeriesList::ReCreate_Start()
{
    for (const auto& series : m_Series)
        series->ReCreate_Start();
}

void clsSeriesList::ReCreate_End()
{
    for (const auto& series : m_Series)
        series->ReCreate_End();
    const qsizetype before = m_Series.size();
    // Series emptied by the rebuild are dropped, and the index is rebuilt only when the count
    // changed.
    m_Series.removeIf([](const SeriesPtr& series) { return series->PointCount() == 0; });
    if (m_Series.size() != before)
        RebuildIndex();
    if (m_OwnerGraph) {
        const bool userOrder = m_OwnerGraph->PreferredOrder_UserSeries();
        // The user's saved order is taken when the graph prefers it, else the parameter-name list;
        // a null list leaves the order as it is.
        const std::shared_ptr<clsStringList> order =
            userOrder ? m_OwnerGraph->PreferredSereisOrder() : m_OwnerGraph->ParameterName_StringList();
        ReOrderSeriesList(order.get());
        // The user's order is applied once; later rebuilds keep the series in place.
        if (m_OwnerGraph->PreferredOrder_UserSeries())
            m_OwnerGraph->PreferredSereisOrder(nullptr);
    }
    // Renumbered even when no reorder ran, since dropped series shift the positions.
    Renumber();
}

bool clsSeriesList::ReOrderSeriesList(const clsStringList* order)
{
    if (order == nullptr)
        return false;
    // First series under each lower-cased name.
    QHash<QString, SeriesPtr> byName;
    // With duplicate names (ignoring case) only the first is placed by the order; the others keep
    // their place among the rest.
    for (const auto& series : m_Series) {
        const QString name = series->SeriesName().toLower();
        if (!byName.contains(name))
            byName.insert(name, series);
    }
    QSet<const clsSeries*> taken;
    QList<SeriesPtr> front;
    // Unknown or repeated names are skipped. For A, B, C and the order "c", "a", "c" the result is
    // C, A, B.
    for (qint32 i = 0; i < order->count(); ++i) {
        auto found = byName.constFind(order->ValStr(i).toLower());
        if (found == byName.cend() || taken.contains(found.value().get()))
            continue;
        taken.insert(found.value().get());
        front.append(found.value());
    }
    for (const auto& series : m_Series) {
        if (!taken.contains(series.get()))
            front.append(series);
    }
    m_Series = std::move(front);
    RebuildIndex();
    Renumber();
    return true;
}

bool clsSeriesList::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& removedFiles)
{
    bool changed = false;
    // Changed is true when any series reports a change, and a series is removed only if that
    // change left it without points.
    m_Series.removeIf([&](const SeriesPtr& series) {
        if (!series->ProcessDataFilesRemoved(removedFiles))
            return false;
        changed = true;
        return series->PointCount() == 0;
    });
    // The index and groups are rebuilt even when nothing changed, then ReCreate_End drops any
    // other empty series and reorders.
    RebuildIndex();
    CreatePointGroups();
    ReCreate_End();
    return changed;
}

void clsSeriesList::Master_ClearSession()
{
    // Clears the session state of each series, then of the bar groups.
    for (const auto& series : m_Series)
        series->Master_ClearSession();
    m_Groups->Master_ClearSession();
}

void clsSeriesList::DebugPrint() const
{
    DebugLog(QStringLiteral("clsSeriesList: ") + QString::number(count()) + QStringLiteral(" series"));
    for (const auto& series : m_Series)
        series->DebugPrint();
}

} // namespace sorvala
