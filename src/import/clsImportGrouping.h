#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace sorvala {

// The sorting and grouping rules of the import dialog's file grid, over plain row
// records, so that every rule can be worked without a window. The dialog sorts
// its grid with the same order (one stable sort by the sort column, then by test
// number ascending) and inserts the group rows that Walk plans.
//
// Columns are the file grid's numbers (1 to 19): 3 the file name and 4 the test
// number turn grouping off; 6 is the date column, 2 the tick column.
class clsImportGrouping
{
public:
    static constexpr qint32 kColumnCount = 19;
    static constexpr qint32 kColumnTick = 2;
    static constexpr qint32 kColumnFileName = 3;
    static constexpr qint32 kColumnTestNumber = 4;
    static constexpr qint32 kColumnSize = 5;
    static constexpr qint32 kColumnDate = 6;
    static constexpr qint32 kColumnProgram = 9;
    static constexpr qint32 kColumnRowText = 19;

    static constexpr qint32 kGroupRowHeight = 36;
    static constexpr qint32 kFileRowHeight = 17;
    static constexpr qint32 kLastFileRowHeight = 26; // a group follows it

    // How the sort column compares its cells: as the grid's sort kinds.
    enum SortKind { SortText = 0, SortNumber = 1, SortDate = 2, SortSize = 3, SortIcon = 4 };

    // A stored sort column outside 0 to 19 reads as 1, as does 0.
    static qint32 ReadSortColumn(qint32 stored);
    // A stored order outside 0 to 2 reads as 0 (none chosen yet, sorted ascending).
    static qint32 ReadSortOrder(qint32 stored);
    // A second click on the sort column: 1 becomes 2, any other order 1.
    static qint32 FlippedOrder(qint32 order) { return order == 1 ? 2 : 1; }
    static bool Descending(qint32 order) { return order == 2; }
    // The header icon of the sort column: 4 ascending (order 1), else 3.
    static qint32 HeaderIcon(qint32 order) { return order == 1 ? 4 : 3; }
    // False for the file-name and test-number columns: one "All Files" group.
    static bool GroupingOn(qint32 sortColumn);

    // One row as the sort sees it: the sort column's cell and the test number.
    struct SortRecord
    {
        QString text;         // text kinds; "" is an empty cell
        double number = 0;    // number kind
        QDateTime date;       // date kind; invalid is an empty cell
        qint64 bytes = -1;    // size kind; below 0 is an empty cell
        qint32 icon = -1;     // icon kind
        bool empty = false;   // number kind: the cell holds nothing
        double testNumber = 0;
        bool testEmpty = false;
    };
    // The row order of one stable sort: by the sort column in its order (texts
    // without regard to case, empty cells first when ascending), then by test
    // number ascending. Returns the records' positions in their new order.
    static std::vector<qint32> SortOrder(const std::vector<SortRecord>& rows, qint32 kind, bool descending);
    // -1, 0 or 1: the sort column's comparison of two cells, ascending.
    static int CompareCells(const SortRecord& a, const SortRecord& b, qint32 kind);

    // The size class of a size in kilobytes ("Tiny Files (Under 128 KB)" ...).
    static QString SizeClassText(double kilobytes);
    // The group key of one file row's cell by value: the header, ":", four blanks
    // and the cell's text, a size class (for a text ending in " KB") or the date
    // to the minute (with "  (Today)" when it falls on today). asDate: the cell
    // holds date; cellDate is then its value (invalid: use the text).
    static QString RowKey(const QString& header, const QString& cellText, bool grouping, bool asDate,
                          const QDateTime& cellDate, const QDate& today);

    // A file row of the sorted grid as the walk sees it.
    struct WalkRow
    {
        QString text;       // the sort column's cell as shown
        QDateTime date;     // date column: the cell's value
        qint64 itemData = 0; // the sort column's item data (the program text's CRC)
        qint32 icon = -1;   // by icon: the sort column's icon
        bool ticked = false;
    };
    struct Group
    {
        qint32 before = 0;   // position (0-based) of the file row the group row goes before
        QString caption;     // by icon: empty
        qint32 icon = -1;    // by icon: the rows' shared icon
        qint32 ticked = 0;   // ticked file rows of the group
        qint32 count = 0;    // file rows of the group
    };
    struct Plan
    {
        std::vector<Group> groups;
        // Per file row: its new height, or -1 to leave it (by icon).
        std::vector<qint32> heights;
    };
    // Walks the sorted rows: a group starts wherever the key or the item data
    // differs from the row before.
    static Plan Walk(const std::vector<WalkRow>& rows, const QString& header, qint32 sortColumn, qint32 kind,
                     const QDate& today);
};

} // namespace sorvala
