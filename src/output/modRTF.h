#pragma once
#include <QString>
#include <QtGlobal>

#include <vector>

namespace sorvala {

class ITableGridSource;

// A table's texts leave the program in two forms at once, a rich-text table
// and tab-separated quoted text, so that it pastes into a word processor or a
// spreadsheet. The texts are row by row (rows × columns), row 0 the header.

// The rich-text form: bold centred header, first column left, the others
// right, Arial 10 pt, no borders; every text escaped and its line breaks as
// "\par". rightEdges are the columns' right edges in twips; without them the
// columns are as wide as TableColumnEdges makes them.
QString BuildTableRTF(const std::vector<QString>& texts, qint32 rows, qint32 columns);
QString BuildTableRTF(const std::vector<QString>& texts, qint32 rows, qint32 columns,
                      const std::vector<qint32>& rightEdges);
// The right edges in twips of columns that fit their texts: each column is as
// wide as its widest line of text (the header included) in the table's font,
// but never narrower than six digits, plus the gap on both sides of a cell.
std::vector<qint32> TableColumnEdges(const std::vector<QString>& texts, qint32 rows, qint32 columns);
// The text form: each text in double quotes (a quote inside doubled), tabs
// between the cells of a row, a line feed between rows, none after the last.
QString BuildTableText(const std::vector<QString>& texts, qint32 rows, qint32 columns);
// Replaces the clipboard with one item of both forms ("text/rtf" and
// "text/plain"). False only where the program has no clipboard.
bool SetClipboardTable(const std::vector<QString>& texts, qint32 rows, qint32 columns);

// The grid's visible columns as texts: its headers, then its rows; columns
// is the number of visible columns.
std::vector<QString> GridTableTexts(const ITableGridSource& grid, qint32& rows, qint32& columns);
// Copies the grid's visible columns to the clipboard; with showMessage says so.
// True when the clipboard was set.
bool CopyTableToClipboard(const ITableGridSource& grid, bool showMessage);
// mode 0: to the clipboard; 1: to the clipboard (no message) and into a new
// word-processor document, saved and opened; 2: into a new workbook
// (ExportTableToExcel); any other mode does nothing. Always false.
bool ExportGridTable(const ITableGridSource& grid, qint32 mode, bool showMessage, bool wholeNumberFirstColumn);

} // namespace sorvala
