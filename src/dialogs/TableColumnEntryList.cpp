/*
 * Builds the columns a value table can offer. Entries are kept in creation order and found by a
 * hashed key, and a separate, reorderable list of lines holds each entry's position and tick.
 * AddConfiguredColumns runs first so configured columns come first and ticked. AddAvailableColumns
 * then offers the rest, and an offer whose key matches an existing entry reuses it instead of
 * adding a line. Data-point entries (kind 2) hold per-point ticks. WriteColumns turns the ticked
 * lines, top to bottom, back into configuration columns and expands a data-point line into one
 * column per ticked point.
 */
#include "dialogs/TableColumnEntryList.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "series/clsSeriesList.h"

namespace sorvala {

// Hashes the same four fields operator== compares, so keys that compare equal always hash alike.
size_t qHash(const TableColumnKey& key, size_t seed)
{
    return qHashMulti(seed, key.Kind, key.ID, key.Name, key.Units);
}

namespace {
// The colour of an equation's column (blue).
constexpr qint32 kEquationColumnColour = 0xFF0000;
// Every equation entry gets this one ID, so equations are told apart only by name and units in the
// key.
constexpr qint32 kEquationVariableId = 28;
} // namespace

// Only a reference is kept, so the series list must outlive this object.
TableColumnEntryList::TableColumnEntryList(const clsSeriesList& seriesList) : m_SeriesList(seriesList) {}

TableColumnEntryList::~TableColumnEntryList() = default;

qint32 TableColumnEntryList::FindEntry(const TableColumnKey& key) const
{
    // Maps the key to its 0-based entry index, or -1 when it is absent.
    return m_Keys.value(key, -1);
}

qint32 TableColumnEntryList::AddColumnEntry(qint32 kind, qint32 id, const QString& nameText, const QString& units,
                                            const QString& title, const QString& shortTitle, bool ticked,
                                            qint32 colour, qint32 point)
{
    TableColumnKey key{kind, id, nameText, units};
    qint32 index = FindEntry(key);
    if (index < 0) {
        auto entry = std::make_shared<clsGraphTableColInfo>();
        entry->ColType = kind;
        entry->ID = id;
        entry->EqnIDStr = nameText;
        entry->Units = units;
        entry->HeaderText(title);
        // A short title equal to the title is stored empty, so LineText adds no bracketed copy of
        // it.
        entry->HeaderTextShort(shortTitle == title ? QString() : shortTitle);
        entry->FontColour = colour;
        // The single point index stays -1; a data-point entry's points are kept by Point_Tick
        // instead.
        entry->PointIndex = -1;
        entry->WidthAuto = true;
        entry->WidthMM = 0;
        // An offered column takes every point it is given; a present one only its own.
        entry->AutoAddNew = !ticked;
        m_Entries.push_back(std::move(entry));
        index = EntryCount() - 1;
        // CollectionIndex is 1-based: the first entry has index 0 and CollectionIndex 1.
        m_Entries.back()->CollectionIndex = index + 1;
        // The first entry of a key is the one every lookup finds.
        m_Keys.insert(std::move(key), index);
        // Only a new entry gets a line, so each entry has exactly one line and a repeated key adds
        // none.
        m_Lines.append(Line{index, ticked});
        if (ticked)
            ++m_TickedCount;
    }
    clsGraphTableColInfo& entry = Entry(index);
    // A repeated key still reaches this point. Example: a configured point column ticked at point
    // 0 has AutoAddNew false, so later unticked offers at points 1 and 2 tick nothing. A column
    // first added unticked has AutoAddNew true, so every offered point is ticked.
    if (kind == 2 && (ticked || entry.AutoAddNew))
        entry.Point_Tick(point);
    return index;
}

void TableColumnEntryList::AddConfiguredColumns(clsGraphTableConfig& config)
{
    for (qint32 i = 0; i < config.ColumnInfoCount(); ++i) {
        const clsGraphTableConfig::ColumnPtr column = config.Column(i);
        if (!column)
            continue;
        // The header texts are refreshed before they are copied into the entry.
        if (column->ColType == 2)
            column->UpdatePointValueHeader(m_SeriesList);
        // Two configured columns that differ only in point index share a key, so they become one
        // entry with both points ticked.
        AddColumnEntry(column->ColType, column->ID, column->EqnIDStr, column->Units, column->HeaderText(),
                       column->HeaderTextShort(), true, column->FontColour, column->PointIndex);
    }
}

void TableColumnEntryList::AddVariables(std::initializer_list<qint32> ids)
{
    for (const qint32 id : ids) {
        const QString title = FileVariableText(id, false);
        // The title doubles as the key's name text.
        AddColumnEntry(0, id, title, FileVariableUnits(id), title, FileVariableTextOrBlank(id, false), false, 0, 0);
    }
}

void TableColumnEntryList::AddAvailableColumns(const clsGraphTableConfig& config, clsDataFileList* files)
{
    if (config.GroupRowsByGraphSeries()) {
        const QString name = GetLangString(2233, QStringLiteral("Series Name"));
        // Kind 1 with ID 0 is the series-name column. It comes ticked only when no configured
        // column was added first. If the configuration already holds it, the existing entry is
        // returned and the flag is ignored.
        AddColumnEntry(1, 0, name, QString(), name, name, m_Entries.empty(), 0, 0);
    }
    AddVariables({16, 20, 21, 17});
    if (files) {
        // Most files share their equations: the key is looked up before the
        // description is read, so a repeated equation costs one lookup.
        TableColumnKey key{0, kEquationVariableId, QString(), QString()};
        for (const std::shared_ptr<clsDataFile>& file : files->FileCollection()) {
            if (!file)
                continue;
            for (const std::shared_ptr<clsEqn>& equation : file->EquationList()) {
                if (!equation)
                    continue;
                key.Name = equation->EquName_Current();
                key.Units = equation->Units();
                if (FindEntry(key) >= 0)
                    continue;
                // The description becomes the title and the equation's name becomes the short
                // title.
                AddColumnEntry(0, kEquationVariableId, key.Name, key.Units, equation->Description(), key.Name, false,
                               kEquationColumnColour, 0);
            }
        }
    }
    if (m_SeriesList.count() > 0) {
        // The point count is read once. For example, 3 titled columns over 4 points make 12 calls
        // but only 3 entries, because all points of a column share a key.
        const qint32 points = PointCount();
        const qint32 columns = m_SeriesList.TableData_Count();
        for (qint32 i = 0; i < columns; ++i) {
            QString title;
            QString shortTitle;
            QString units;
            // A column whose title information is not available is left out.
            if (!m_SeriesList.TableData_TitleInfo(i, title, shortTitle, units))
                continue;
            for (qint32 j = 0; j < points; ++j)
                AddColumnEntry(2, i, title, units, title, shortTitle, false, 0, j);
        }
    }
    AddVariables({2, 18, 19, 3, 4, 23, 26});
}

void TableColumnEntryList::LineTicked(qint32 line, bool value)
{
    Line& l = m_Lines[line];
    // Setting a line to the tick it already has returns early, so the ticked count is not changed
    // twice.
    if (l.Ticked == value)
        return;
    l.Ticked = value;
    m_TickedCount += value ? 1 : -1;
}

qint32 TableColumnEntryList::LineOfEntry(qint32 entry) const
{
    for (qint32 i = 0; i < LineCount(); ++i)
        if (m_Lines[i].Entry == entry)
            return i;
    return -1;
}

bool TableColumnEntryList::MoveLine(qint32 line, qint32 offset)
{
    const qint32 target = line + offset;
    if (line < 0 || line >= LineCount() || target < 0 || target >= LineCount())
        return false;
    // The lines between the two positions shift by one to close the gap.
    m_Lines.move(line, target);
    return true;
}

QString TableColumnEntryList::LineText(qint32 entry) const
{
    const clsGraphTableColInfo& info = Entry(entry);
    QString text = TitleWithUnits(info.HeaderText(), info.Units);
    if (!info.HeaderTextShort().isEmpty())
        text += QStringLiteral("   [") + info.HeaderTextShort() + QStringLiteral("]");
    return text;
}

QString TableColumnEntryList::PointLineText(qint32 entry, qint32 point) const
{
    // Point positions are 0-based but shown from 1, so point 0 reads "Point 1".
    return GetLangString(231, QStringLiteral("Point")) + QLatin1Char(' ') + QString::number(point + 1)
           + QStringLiteral(":  ") + m_SeriesList.TableData_ColumnMarkerText(point, Entry(entry).ID);
}

qint32 TableColumnEntryList::PointCount() const
{
    bool allEqualOrFalling = false;
    // The flag MaxPointCount fills in is not used; only the largest count is returned.
    return m_SeriesList.MaxPointCount(allEqualOrFalling);
}

void TableColumnEntryList::ApplyPointsToAll(qint32 entry)
{
    const QString points = Entry(entry).PointColumnList();
    // The same point list is copied to every entry, including the source entry and entries that
    // are not data-point columns.
    for (const EntryPtr& each : m_Entries)
        each->PointColumnList(points);
}

void TableColumnEntryList::WriteColumns(clsGraphTableConfig& config) const
{
    // The configuration is cleared first, so afterwards it holds only the ticked lines.
    config.ClearColumns();
    const bool withSeries = m_SeriesList.count() > 0;
    // Without series the point count is 0, so data-point lines write no columns.
    const qint32 points = withSeries ? PointCount() : 0;
    for (const Line& line : m_Lines) {
        if (!line.Ticked)
            continue;
        const clsGraphTableColInfo& e = Entry(line.Entry);
        if (e.ColType != 2) {
            // Non-point columns are written with automatic width (true, 0.0f), point index -1 and
            // no marker text.
            config.AddColumn(e.ColType, e.ID, e.EqnIDStr, e.Units, e.HeaderText(), e.HeaderTextShort(), true, 0.0f,
                             e.FontColour, -1, QString());
            continue;
        }
        for (qint32 j = 0; j < points; ++j) {
            // Points are visited in ascending order, and each ticked point becomes its own column
            // with that point's marker text.
            if (e.PointTicked(j))
                config.AddColumn(e.ColType, e.ID, e.EqnIDStr, e.Units, e.HeaderText(), e.HeaderTextShort(), true,
                                 0.0f, e.FontColour, j, m_SeriesList.TableData_ColumnMarkerText(j, e.ID));
        }
    }
}

} // namespace sorvala
