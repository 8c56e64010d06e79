/*
 * Gathers what the tick lists show and compare, and runs the grid they are shown in.
 * TickListFileIndex keeps each data file's texts by file id from one refill to the next, and
 * TickListSeriesFileTexts asks it once for each distinct file a series' points hold.
 * TickListSessionKey reads the session into a list of counters and texts whose equality the pages
 * test. TickListGrid stores each row's series id and tick in column 1 and keeps the row's
 * selection equal to the tick. BeginRefill comes before a refill's first call to Texts, because
 * the refill number and the session list it sets are what Texts checks against.
 */
#include "analyses/TickListGrid.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/modTextOrder.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "platform/IconList.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <QMouseEvent>
#include <QSet>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace sorvala {

namespace {

// The distinct texts of a list: compared without regard to case, the
// variant listed first standing for the others, an empty text counted, and
// joined in the one listing order, so that the same files read the same list
// whatever order the series met them in.
class TickListDistinctTexts {
public:
    void Add(const QString& text) { m_Texts.Add(text); }
    qint32 Count() const { return static_cast<qint32>(m_Texts.Count()); }
    QString Joined() const { return m_Texts.Joined(QStringLiteral(", ")); }

private:
    DistinctTextList m_Texts;
};

} // namespace

// Entries touched during the refill now ending carry its number. For example, with m_Refill at 3
// an entry with Refill 2 is dropped and one with 3 stays; then m_Refill becomes 4.
void TickListFileIndex::BeginRefill()
{
    // Files the last refill reached stay; older ones are gone from the lists.
    for (auto it = m_Files.begin(); it != m_Files.end();) {
        if (it->Refill < m_Refill)
            it = m_Files.erase(it);
        else
            ++it;
    }
    // The pool is cleared once it holds more than four texts per kept file plus 64 (more than 104
    // for 10 files). The kept QStrings still hold their own data, so only sharing with later reads
    // is lost.
    if (m_Texts.size() > 4 * m_Files.size() + 64)
        m_Texts.clear();
    ++m_Refill;
    // The session's file list is fetched again, lazily, by the first Texts call of the next
    // refill.
    m_Session.reset();
    m_SessionKnown = false;
}

// Returns the pooled QString equal to the text if there is one, so equal texts of several files
// share one implicitly shared buffer.
QString TickListFileIndex::Shared(const QString& text)
{
    const auto found = m_Texts.constFind(text);
    if (found != m_Texts.cend())
        return *found;
    m_Texts.insert(text);
    return text;
}

const TickListFileIndex::FileTexts& TickListFileIndex::Texts(const clsDataFile& file)
{
    const qint32 uid = file.UID();
    // For an unseen id, operator[] inserts a default Kept with Refill 0 and no File, which never
    // takes the fast path below.
    Kept& kept = m_Files[uid];
    // The same object was already answered during this refill: no session lookup and no read.
    if (kept.Refill == m_Refill && kept.File == &file)
        return kept.Texts;
    // The session list is asked for at most once per refill; without services it stays empty and
    // no file counts as in session.
    if (!m_SessionKnown) {
        m_SessionKnown = true;
        if (ServicesExist())
            m_Session = Services().DataFileList();
    }
    // Only the session's own file object counts, found by its id.
    std::shared_ptr<clsDataFile> held;
    // A different object registered under the same id counts as not in session.
    const bool inSession = m_Session && m_Session->GetDataFileFromUID(uid, held) && held.get() == &file;
    const quint64 revision = file.ValuesRevision();
    // The texts are reused only for the same object at the same values revision that was in
    // session last time; otherwise the file is read again.
    const bool current = kept.File == &file && kept.Revision == revision && kept.Texts.InSession;
    kept.File = &file;
    kept.Revision = revision;
    kept.Refill = m_Refill;
    if (!inSession) {
        // Not in session: the texts are emptied, so InSession is false and callers skip the file.
        kept.Texts = FileTexts();
    } else if (!current) {
        ++m_FilesRead;
        kept.Texts.Name = Shared(file.DFVariableText(15));
        kept.Texts.Program = Shared(file.DFVariableText(9));
        kept.Texts.MaterialBatch = Shared(file.DFVariableText(20));
        kept.Texts.Vessel = Shared(file.DFVariableText(22));
        kept.Texts.InSession = true;
    }
    return kept.Texts;
}

namespace {
// One flag per TickListPage value, indexed by the enum's integer value.
bool gPageChecksOnShow[] = {true, true};
}

void SetTickListPageCheckOnShow(TickListPage page, bool on) { gPageChecksOnShow[static_cast<int>(page)] = on; }

bool TickListPageCheckOnShow(TickListPage page) { return gPageChecksOnShow[static_cast<int>(page)]; }

void ForEachMainGraphSeries(const std::function<void(const std::shared_ptr<clsSeries>&, const QString&)>& visit)
{
    if (!ServicesExist())
        return;
    const auto groups = Services().DataGroupList();
    // A null group list ends the loop at once; groups that are null or have no main graph are
    // skipped.
    for (qint32 g = 0; groups && g < groups->DataGroupCount(); ++g) {
        const auto group = groups->DataGroup(g);
        clsGraph* graph = group ? group->GetMainGraph() : nullptr;
        if (!graph)
            continue;
        const QString groupName = group->DataGroupName();
        for (const auto& series : graph->SeriesList().SeriesCollection())
            if (series)
                visit(series, groupName);
    }
}

namespace {
// Part::Count matches none of the parts passed to the lambdas in Read, so by default every part is
// read.
TickListSessionKey::Part gKeyPartLeftOut = TickListSessionKey::Part::Count;
}

void TickListSessionKey::LeaveOut(Part part) { gKeyPartLeftOut = part; }

TickListSessionKey TickListSessionKey::Read()
{
    TickListSessionKey key;
    if (!ServicesExist())
        return key;
    // Equality compares these vectors element by element, so the order of the calls below is part
    // of the key.
    const auto count = [&key](Part part, quint64 value) {
        if (part != gKeyPartLeftOut)
            key.m_Counts.push_back(value);
    };
    const auto text = [&key](Part part, const QString& value) {
        if (part != gKeyPartLeftOut)
            key.m_Texts << value;
    };
    text(Part::Settings, SettingsKey());
    text(Part::Settings, clsSeries::PointValueSettings());
    count(Part::Series, clsSeries::MembershipRevision());
    if (const auto files = Services().DataFileList()) {
        // The list's revision moves as files come and go; the sums of
        // counters that only grow move with any one of them.
        quint64 values = 0;
        // Each file adds both counters; any edit that raises one of them raises the sum.
        for (const auto& file : files->FileCollection())
            values += file->ValuesRevision() + file->UserValuesRevision();
        count(Part::Series, files->FileCollection().Revision());
        count(Part::Series, static_cast<quint64>(files->FileCollection().Count()));
        count(Part::Series, values);
    }
    const auto groups = Services().DataGroupList();
    if (!groups)
        return key;
    for (const auto& group : groups->DataGroupCollection()) {
        if (!group)
            continue;
        // A group is known by its address and its series by their registry
        // ids: an address may come back for another group, but that group's
        // series then have ids never given before.
        text(Part::GroupNames, group->DataGroupName());
        count(Part::Series, reinterpret_cast<quintptr>(group.get()));
        clsGraph* graph = group->GetMainGraph();
        if (!graph) {
            // A group without a main graph still adds one count, so that what the next group adds
            // cannot line up with a graph's series count.
            count(Part::Series, 0);
            continue;
        }
        count(Part::Series, static_cast<quint64>(graph->SeriesList().count()));
        // The series in their order; their names and kinds; how often each
        // was fitted (a series' own choices, such as its pre-shear point,
        // fit it again) and whether its points changed. A drawing that finds
        // the points current moves none of these.
        for (const auto& series : graph->SeriesList().SeriesCollection()) {
            if (!series)
                continue;
            text(Part::SeriesNames, series->SeriesName());
            count(Part::Series, static_cast<quint64>(series->ObjectId()));
            count(Part::Series, static_cast<quint64>(series->AnalysisTypeID()));
            count(Part::Series, series->SCCalculationsRun());
            count(Part::Series, series->PointsRevision());
        }
    }
    return key;
}

TickListFileTexts TickListSeriesFileTexts(const clsSeries& series, bool joinSingleFile, TickListFileIndex& files)
{
    // Each list holds distinct texts compared without regard to case, so FileCount below counts
    // distinct names, not files.
    TickListDistinctTexts names;
    TickListDistinctTexts programs;
    TickListDistinctTexts materials;
    TickListDistinctTexts vessels;
    // The series' distinct files in the order its points hold them: most
    // series hold a few, looked through; a long list is looked up in a set.
    constexpr qsizetype kFewFiles = 8;
    QVarLengthArray<const clsDataFile*, kFewFiles> few;
    QSet<const clsDataFile*> many;
    const clsDataFile* firstTestFile = nullptr;
    QList<qint32> seconds;
    for (const auto& point : series.PointCollection()) {
        for (const auto& dataPoint : point->DataPointCollection()) {
            const clsDataFile* file = dataPoint->DataFile();
            if (!file)
                continue;
            // Only data-set values choose the first test file and add consolidation times; files
            // outside the session are ignored for both.
            if (dataPoint->DataPointValueType() == clsDataPoint::KindDataSet) {
                // The first of the test files in the fixed order of files.
                if ((!firstTestFile || DataFileComesBefore(*file, *firstTestFile)) && files.InSession(*file))
                    firstTestFile = file;
                // A series holds few distinct times: looked through.
                const qint32 time = file->TC_Seconds();
                if (!seconds.contains(time) && files.InSession(*file))
                    seconds.append(time);
            }
            // Up to seven distinct files are found by a linear search. When the eighth is
            // appended, all eight move into the set, and from then on only the set is used.
            if (many.isEmpty()) {
                if (std::find(few.cbegin(), few.cend(), file) != few.cend())
                    continue;
                few.append(file);
                if (few.size() == kFewFiles)
                    many = QSet<const clsDataFile*>(few.cbegin(), few.cend());
            } else {
                if (many.contains(file))
                    continue;
                many.insert(file);
            }
            // Reached once per distinct file of this series; the index itself reads each file at
            // most once per refill across series.
            const TickListFileIndex::FileTexts& texts = files.Texts(*file);
            if (!texts.InSession)
                continue;
            names.Add(texts.Name);
            programs.Add(texts.Program);
            materials.Add(texts.MaterialBatch);
            vessels.Add(texts.Vessel);
        }
    }
    TickListFileTexts texts;
    texts.FileCount = names.Count();
    // For example, two files named "A" and "a" give FileCount 1 and, with joinSingleFile false, an
    // empty Files.
    if (joinSingleFile || texts.FileCount > 1)
        texts.Files = names.Joined();
    texts.Programs = programs.Joined();
    texts.ProgramCount = programs.Count();
    texts.Materials = materials.Joined();
    texts.MaterialCount = materials.Count();
    texts.Vessels = vessels.Joined();
    texts.VesselCount = vessels.Count();
    texts.FirstTestFile = firstTestFile;
    // Sorted here so the list does not depend on the order the points met their files.
    std::sort(seconds.begin(), seconds.end());
    texts.TestSeconds = std::move(seconds);
    return texts;
}

TickListGrid::TickListGrid(QWidget* parent) : KeyedGrid(parent)
{
    SetImageList(&ilsIcons());
    MultiSelect(true);
    // The selection is the ticks: the user's presses and keys never move it.
    connect(this, &KeyedGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool& doDefault) {
                // Every press is taken from the grid's default handling, so a click never moves
                // the selection by itself.
                doDefault = false;
                // The press the view makes during a double-click is dropped; the DblClick handler
                // below asks for the toggle instead.
                if (m_InDoubleClick)
                    return;
                qint32 row = 0;
                qint32 column = 0;
                // Only a left press on column 1 of a data row (row 1 or below) asks for a toggle.
                if (button == Qt::LeftButton && CellFromPoint(position, row, column) && row >= 1 && column == 1)
                    emit ToggleRequest(row);
            });
    connect(this, &KeyedGrid::DblClick, this, [this](qint32 row, qint32) {
        if (row >= 1 && row <= Rows())
            emit ToggleRequest(row);
    });
    // Tab and Backtab keep their default handling so focus can leave the grid; every other key is
    // swallowed.
    connect(this, &KeyedGrid::KeyDown, this, [](int key, Qt::KeyboardModifiers, bool& doDefault) {
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            doDefault = false;
    });
}

void TickListGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The flag is set only while the base handler runs, which is when it raises MouseDown for the
    // double-click.
    m_InDoubleClick = true;
    KeyedGrid::mouseDoubleClickEvent(event);
    m_InDoubleClick = false;
}

void TickListGrid::ClearRows() { Rows(0); }

qint32 TickListGrid::AddSeriesRow(const clsSeries& series)
{
    // Rows are numbered from 1, so the new row's number is the old count plus one.
    const qint32 row = Rows() + 1;
    Rows(row);
    SetSeriesRow(row, series);
    return row;
}

void TickListGrid::SetSeriesRow(qint32 row, const clsSeries& series)
{
    // Column 1's number holds the series' registry id, which the row-reading methods use to look
    // the series up later.
    CellNumber(row, 1, series.ObjectId());
    CellIcon(row, 1, kIconUnticked);
}

qint32 TickListGrid::RowSeriesId(qint32 row) const
{
    // A row out of range gives 0, which every caller treats as a row without a series.
    return row >= 1 && row <= Rows() ? static_cast<qint32>(CellNumber(row, 1)) : 0;
}

clsSeries* TickListGrid::RowSeries(qint32 row) const
{
    const qint32 id = RowSeriesId(row);
    // Id 0 gives nullptr without a lookup.
    return id != 0 ? clsSeries::FromObjectId(id) : nullptr;
}

bool TickListGrid::Ticked(qint32 row) const { return CellIcon(row, 1) == kIconTicked; }

void TickListGrid::SetRowCheck(qint32 row, qint32 icon)
{
    if (row < 1 || row > Rows())
        return;
    CellIcon(row, 1, icon);
    // The selected mark follows the icon, which is what lets TickedSeries and TickedSeriesIds read
    // the ticks from SelectedRows.
    CellSelected(row, 1, icon == kIconTicked);
}

bool TickListGrid::ToggleRow(qint32 row)
{
    // A row showing neither box icon is left alone and reports no change.
    const qint32 icon = CellIcon(row, 1);
    if (icon == kIconTicked)
        SetRowCheck(row, kIconUnticked);
    else if (icon == kIconUnticked)
        SetRowCheck(row, kIconTicked);
    else
        return false;
    return true;
}

QList<clsSeries*> TickListGrid::TickedSeries() const
{
    QList<clsSeries*> ticked;
    for (qint32 row : SelectedRows()) {
        // Rows whose series cannot be found are skipped, so the result can be shorter than the
        // selection.
        if (clsSeries* series = RowSeries(row))
            ticked.append(series);
    }
    return ticked;
}

QSet<qint32> TickListGrid::TickedSeriesIds() const
{
    QSet<qint32> ids;
    for (qint32 row : SelectedRows()) {
        if (const qint32 id = RowSeriesId(row))
            ids.insert(id);
    }
    return ids;
}

void TickListGrid::TickSeriesIds(const QSet<qint32>& ids)
{
    // An empty set returns before the pass over the rows.
    if (ids.isEmpty())
        return;
    for (qint32 row = 1; row <= Rows(); ++row) {
        if (ids.contains(RowSeriesId(row)))
            SetRowCheck(row, kIconTicked);
    }
}

void TickListGrid::SortRows(qint32 column, bool byNumber)
{
    ColumnSortKind(column, byNumber ? SortNumber : SortText);
    Sort(column, false);
}

void TickListGrid::TagsAsToolTips()
{
    for (qint32 row = 1; row <= Rows(); ++row) {
        for (qint32 column = 1; column <= Columns(); ++column) {
            const QString tag = CellKey(row, column);
            // Cells with an empty tag keep whatever tool tip they already have.
            if (!tag.isEmpty())
                CellToolTip(row, column, tag);
        }
    }
}

} // namespace sorvala
