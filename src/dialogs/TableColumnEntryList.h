#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace sorvala {

class clsDataFileList;
class clsGraphTableColInfo;
class clsGraphTableConfig;
class clsSeriesList;

// What makes two column entries the same column: kind, ID, name text and
// units, the texts compared exactly.
struct TableColumnKey {
    qint32 Kind = 0;
    qint32 ID = 0;
    QString Name;
    QString Units;
    bool operator==(const TableColumnKey& other) const
    {
        return Kind == other.Kind && ID == other.ID && Name == other.Name && Units == other.Units;
    }
};
size_t qHash(const TableColumnKey& key, size_t seed = 0);

// The columns a value table could show, as the table options offer them: one
// entry per column (a data-point entry stands for one summary column and holds
// the point positions ticked in it), listed as lines that can be ticked and
// moved. The ticked lines from top to bottom become the table's columns. The
// entries are the list's own, never the configuration's column objects.
class TableColumnEntryList {
public:
    using EntryPtr = std::shared_ptr<clsGraphTableColInfo>;

    // The series list feeds the data-point entries and their marker texts (not owned).
    explicit TableColumnEntryList(const clsSeriesList& seriesList);
    ~TableColumnEntryList();
    TableColumnEntryList(const TableColumnEntryList&) = delete;
    TableColumnEntryList& operator=(const TableColumnEntryList&) = delete;

    // --- building, once per showing
    // Adds an entry unless one with the same key exists (0-based entry index
    // either way); a new one gets a line, ticked by the flag. A data-point
    // entry ticks the point when the flag or its AutoAddNew is set.
    qint32 AddColumnEntry(qint32 kind, qint32 id, const QString& nameText, const QString& units, const QString& title,
                          const QString& shortTitle, bool ticked, qint32 colour, qint32 point);
    // The configuration's columns, ticked, in its order. A data-point column
    // refreshes its own texts from the series list first (in the configuration).
    void AddConfiguredColumns(clsGraphTableConfig& config);
    // Every other column on offer, unticked: the series name (only with the
    // configuration's grouping; ticked while nothing else is listed), file
    // variables, the files' equations, the data-point columns and more file
    // variables. `files` may be null.
    void AddAvailableColumns(const clsGraphTableConfig& config, clsDataFileList* files);

    // --- entries, in creation order (from 0)
    qint32 EntryCount() const { return static_cast<qint32>(m_Entries.size()); }
    clsGraphTableColInfo& Entry(qint32 index) const { return *m_Entries[static_cast<size_t>(index)]; }
    // The first entry with this key; -1 for none.
    qint32 FindEntry(const TableColumnKey& key) const;

    // --- lines, in the table's order (from 0)
    qint32 LineCount() const { return static_cast<qint32>(m_Lines.size()); }
    qint32 LineEntry(qint32 line) const { return m_Lines[line].Entry; }
    bool LineTicked(qint32 line) const { return m_Lines[line].Ticked; }
    void LineTicked(qint32 line, bool value);
    qint32 TickedCount() const { return m_TickedCount; }
    // The first line of an entry; -1 for none.
    qint32 LineOfEntry(qint32 entry) const;
    // Moves a line by the offset; false (nothing moved) when it would leave the list.
    bool MoveLine(qint32 line, qint32 offset);

    // --- texts
    // The title with its units in the user's style, then the short title in
    // brackets when there is one.
    QString LineText(qint32 entry) const;
    // "Point n:  " and the marker text of point position j of a data-point entry.
    QString PointLineText(qint32 entry, qint32 point) const;
    // The point positions a data-point entry offers (the longest series).
    qint32 PointCount() const;

    // Every entry takes this entry's ticked points, whatever its kind and tick.
    void ApplyPointsToAll(qint32 entry);

    // Rewrites the configuration's columns from the ticked lines: one column
    // per variable or series-name line, one per ticked point of a data-point
    // line (in ascending order, none without series). Widths become automatic.
    void WriteColumns(clsGraphTableConfig& config) const;

private:
    struct Line {
        qint32 Entry = 0;
        bool Ticked = false;
    };
    void AddVariables(std::initializer_list<qint32> ids);

    const clsSeriesList& m_SeriesList;
    std::vector<EntryPtr> m_Entries;
    QHash<TableColumnKey, qint32> m_Keys;
    QList<Line> m_Lines;
    qint32 m_TickedCount = 0;
};

} // namespace sorvala
