#pragma once
#include "output/OfficeRange.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace sorvala {

class ITableGridSource;
class OfficeDocument;
class OfficeWorkbook;
class OfficeWorksheet;

// The spreadsheet side of the office output: every workbook export fills an
// OfficeWorkbook through these helpers, then ShowWorkbook saves it as .xlsx in
// the exports folder and opens it. The helpers hold no state between calls.

// A new workbook ("Sheet1"-"Sheet3", palette entry 15 a light grey) with the
// progress window showing. False, with a message and no progress window, when
// no program that opens workbooks was detected. With a template (.xltx or
// .xlsx) the workbook holds the template's sheets and saves through its
// package; a template that holds macros or cannot be read is refused the
// same way.
bool CreateExcelWorkbook(std::shared_ptr<OfficeWorkbook>& workbook, const QString& templatePath = QString());
// Closes the progress window that CreateExcelWorkbook showed.
void CloseExcelProgress();

// One cell from a text, stored as that text whatever it looks like (never as
// a number or a formula: a number goes in through the overload that takes
// one); with asDate a text that reads as a date becomes a date cell keeping its
// time ("dd/mm/yyyy hh:mm" when no format is given). One leading "'" is
// dropped. Colour indexes below 0 leave the colour unchanged.
void WriteExcelCell(OfficeWorksheet& sheet, qint32 row, qint32 column, const QString& text, bool bold,
                    const QString& numberFormat = QString(), const QString& comment = QString(),
                    qint32 fontColorIndex = -1, qint32 interiorColorIndex = -1, bool borders = false,
                    bool centre = false, bool asDate = false);
void WriteExcelCell(OfficeWorksheet& sheet, qint32 row, qint32 column, double value, bool bold,
                    const QString& numberFormat = QString(), const QString& comment = QString(),
                    qint32 fontColorIndex = -1, qint32 interiorColorIndex = -1, bool borders = false,
                    bool centre = false);
void WriteExcelCell(OfficeWorksheet& sheet, qint32 row, qint32 column, const QDateTime& value, bool bold,
                    const QString& numberFormat = QString(), const QString& comment = QString(),
                    qint32 fontColorIndex = -1, qint32 interiorColorIndex = -1, bool borders = false,
                    bool centre = false);
// The same for a text that is never read as a date.
void WriteExcelText(OfficeWorksheet& sheet, qint32 row, qint32 column, const QString& text, bool bold,
                    const QString& numberFormat = QString(), const QString& comment = QString(),
                    qint32 fontColorIndex = -1, qint32 interiorColorIndex = -1, bool borders = false,
                    bool centre = false);

// Shades a whole column light grey: shade 0 darker (D9D9D9), 1 lighter
// (F2F2F2), any other value the plain background colour.
void ShadeExcelRange(OfficeWorksheet& sheet, qint32 column, qint32 shade);
// Rows 1 to lastHeaderRow shaded as shade 0 with a thin line under them.
void FormatExcelHeaderRange(OfficeWorksheet& sheet, qint32 lastHeaderRow);
void SetExcelRightBorder(OfficeWorksheet& sheet, qint32 column, qint32 firstRow, qint32 lastRow);
void SetExcelBoxBorders(OfficeWorksheet& sheet, qint32 firstRow, qint32 firstColumn, qint32 lastRow,
                        qint32 lastColumn);
// A thin grid around and inside the range.
void SetExcelBorders(const OfficeRange& range);
// Fits the widths of the columns of the range text ("A:IV") to their cells.
void AutoFitExcelColumns(OfficeWorksheet& sheet, const QString& rangeText);

// The number format that shows a number as the text the program shows for it
// reads, in the user's locale: "0.00" for "1.50", "0.0E+00" for "3.2E-06",
// "#,##0" for "1,234"; empty (the general format) for a text of any other form.
QString ExcelNumberFormatOf(const QString& shown);
// A Single as a grid's or table's cell holds it: the digits the program shows
// of it (SingleToText, at most 7 significant), so every reader rounds it as
// the screen does. 52.858925 shows "52.85892" and gives 52.85892; its
// shortest decimal 52.858925 would show "52.85893" under five decimals. Not
// finite values pass as they are.
double ExcelShownSingle(float value);
// The number a cell in the format ExcelNumberFormatOf(shown) holds so that a
// spreadsheet shows the program's text: the value itself where the
// spreadsheet's rounding of it (halves away from zero, of the 16 significant
// digits the workbook file holds of it, or of the first 15 of those) gives the
// shown digits, else the number the text shows. 2808.3755225532545 shown
// "2808.37552255325" (held as 2808.375522553255) gives 2808.37552255325;
// 9.995 shown "9.99" (held as 9.994999999999999) gives 9.99. 2.675 shown
// "2.67" (the program rounds the binary value, a little below the half)
// gives 2.67; 4.5879793 shown "4.59" stays. A text that shows no number
// keeps the value.
double ExcelNumberAsShown(double value, const QString& shown);

// Column letters of 1..256 ("A".."IV"); other numbers are clamped into that range.
QString ExcelColumnLetter(qint32 column);
QString ExcelCellAddress(qint32 row, qint32 column);
// False (validName untouched) for a name of blanks; else the name with every
// character a sheet name cannot hold ([ ] : * ? / \, controls, an apostrophe at
// either end) as "_", no "__", at most 31 UTF-16 units; letters of any script stay.
bool MakeValidSheetName(const QString& name, QString& validName);

// The grid's visible columns into a new workbook: the headers bold in row 1,
// the rows below (a cell that holds a number as that number, in the format
// that shows it as the grid does, or "0" in the first grid column with
// wholeNumberFirstColumn; every other cell as its text), a tool tip as the
// cell's hidden comment, a thin grid over the whole, the columns fitted; then
// saved and opened. A grid without columns only says that there is nothing to
// export.
void ExportTableToExcel(const ITableGridSource& grid, bool wholeNumberFirstColumn);

// A new, empty word-processor document. False, silently, when no program
// that opens such documents was detected.
bool CreateWordDocument(std::shared_ptr<OfficeDocument>& document);
// Saves the document as "Sorvala Export … .docx" in the exports folder and
// opens it. A failed save shows why and leaves no file.
bool ShowDocument(const OfficeDocument& document);

// Saves the workbook in the exports folder and opens it, with the busy pointer
// meanwhile; closes the progress window. True when the file was saved (also
// when no program opened it). A failed save, or a write beyond the sheet's
// limits, shows why and leaves no file.
bool ShowWorkbook(const OfficeWorkbook& workbook, bool forceNormalMode = false);

} // namespace sorvala
