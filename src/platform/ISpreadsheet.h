#pragma once
#include <QDateTime>
#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace sorvala {

// A dense block of numbers for one range assignment, row by row; NaN leaves a
// cell empty. Rows and columns of At count from 0.
struct SpreadsheetBlock {
    qint32 Rows = 0;
    qint32 Columns = 0;
    std::vector<double> Values;

    // rows × columns empty cells (none for a size below 1).
    void Reset(qint32 rows, qint32 columns)
    {
        Rows = rows > 0 && columns > 0 ? rows : 0;
        Columns = rows > 0 && columns > 0 ? columns : 0;
        Values.assign(static_cast<size_t>(Rows) * static_cast<size_t>(Columns), std::nan(""));
    }
    double& At(qint32 row, qint32 column)
    {
        return Values[static_cast<size_t>(row) * static_cast<size_t>(Columns) + static_cast<size_t>(column)];
    }
};

// One worksheet of a workbook export, as the rooms below the office output
// fill it. Rows and columns count from 1; a rectangle is (row1, col1, row2,
// col2), and col2 = kMaxColumns makes whole rows.
class ISpreadsheetSheet {
public:
    static constexpr qint32 kMaxColumns = 16384;

    virtual ~ISpreadsheetSheet() = default;

    virtual QString Name() const = 0;
    // False, keeping the old name, for a name the file cannot hold or one in use.
    virtual bool SetName(const QString& name) = 0;

    // A text that is stored as text whatever it reads as (never a formula): a
    // number goes in through WriteNumber or WriteBlock. Colour indexes below 0
    // leave the colour unchanged; borders gives the cell its thin box.
    virtual void WriteText(qint32 row, qint32 column, const QString& text, bool bold,
                           const QString& numberFormat = QString(), qint32 fontColorIndex = -1,
                           qint32 interiorColorIndex = -1, bool borders = false) = 0;
    // A number; a value that is not finite leaves the cell empty.
    virtual void WriteNumber(qint32 row, qint32 column, double value, const QString& numberFormat = QString()) = 0;
    // A date cell that keeps its time of day, in the number format given
    // ("dd/mm/yyyy hh:mm" when none); an invalid date leaves the cell empty.
    virtual void WriteDateTime(qint32 row, qint32 column, const QDateTime& value,
                               const QString& numberFormat = QString()) = 0;
    // The block from (row, column) in one assignment, with one number format
    // over it. Nothing for an empty block.
    virtual void WriteBlock(qint32 row, qint32 column, SpreadsheetBlock block, const QString& numberFormat) = 0;

    virtual void ColumnWidth(qint32 col1, qint32 col2, double width) = 0;
    // Fits the widths of the columns to what their cells hold now.
    virtual void AutoFitColumns(qint32 col1, qint32 col2) = 0;
    // -4108 centre, -4131 left, -4152 right.
    virtual void HorizontalAlignment(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 value) = 0;
    // -4108 centre, -4160 top, -4107 bottom.
    virtual void VerticalAlignment(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 value) = 0;
    virtual void WrapText(qint32 row1, qint32 col1, qint32 row2, qint32 col2, bool wrap) = 0;
    virtual void Merge(qint32 row1, qint32 col1, qint32 row2, qint32 col2) = 0;
    // Border index 5-12 (7 left, 8 top, 9 bottom, 10 right, 11 inside vertical;
    // 5 and 6 the diagonals); line style 1 continuous, -4142 none; weight 2
    // thin; colour index -4105 automatic.
    virtual void Border(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 index, qint32 lineStyle,
                        qint32 weight = 2, qint32 colorIndex = -4105) = 0;
    virtual void AddComment(qint32 row, qint32 column, const QString& text, bool visible) = 0;
    // A link to a place in the workbook ("'Name'!A1"); the cell keeps its value.
    virtual void AddHyperlink(qint32 row, qint32 column, const QString& subAddress, const QString& screenTip) = 0;
};

// A workbook export in the making. Sheets count from 1.
class ISpreadsheetWorkbook {
public:
    virtual ~ISpreadsheetWorkbook() = default;

    virtual qint32 SheetsCount() const = 0;
    // Null outside 1..SheetsCount.
    virtual ISpreadsheetSheet* Sheets(qint32 index) = 0;
    // A new sheet in front of the active one, which it becomes.
    virtual ISpreadsheetSheet* AddSheet() = 0;
    // False for the last remaining sheet or an index outside the list.
    virtual bool DeleteSheet(qint32 index) = 0;
    // False (validName untouched) for a name of blanks; else a name a sheet can
    // hold, at most 31 characters.
    virtual bool MakeValidSheetName(const QString& name, QString& validName) const = 0;
    // Saves the workbook as a file in the exports folder and opens it with the
    // desktop's program; the progress window closes. True when the file was
    // saved; a failure has been shown to the user and leaves no file.
    // normalMode asks for the writing mode that holds merged cells.
    virtual bool Show(bool normalMode) = 0;
};

// A new workbook of three sheets with the progress window showing; null when
// none could be made (the user has been told why).
std::unique_ptr<ISpreadsheetWorkbook> CreateSpreadsheetWorkbook();

// The office output registers how workbooks are made while the core library
// loads; without a maker no workbook can be made.
using SpreadsheetWorkbookMaker = std::unique_ptr<ISpreadsheetWorkbook> (*)();
void SetSpreadsheetWorkbookMaker(SpreadsheetWorkbookMaker maker);

} // namespace sorvala
