// The office output of whole tables: a grid into a workbook, and the
// word-processor document made, saved and opened.
#include "output/modMSOffice.h"

#include "foundation/MlStringModule.h"
#include "output/ITableGridSource.h"
#include "output/OfficeDocument.h"
#include "output/OfficeRange.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportFiles.h"
#include "platform/modDialogServices.h"
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace sorvala {

void ExportTableToExcel(const ITableGridSource& grid, bool wholeNumberFirstColumn)
{
    // Negative counts from the grid count as zero. The progress total has one step per grid column
    // for the header row and one per grid cell below it, hidden columns included, so the step
    // counter ends exactly on it: 4 rows of 3 columns give (4 + 1) × 3 = 15.
    const qint32 rows = std::max(grid.Rows(), 0);
    const qint32 columns = std::max(grid.Columns(), 0);
    const qint64 total = (static_cast<qint64>(rows) + 1) * columns;
    // Only a grid without columns stops here; a grid with columns but no rows still exports its
    // header row.
    if (total == 0) {
        MsgBox(GetLangString(2228, "There is no data to export"), vbInformation | vbOKOnly);
        return;
    }
    IApplicationWindows* windows = Services().Windows();
    std::shared_ptr<OfficeWorkbook> workbook;
    if (!CreateExcelWorkbook(workbook)) {
        if (windows)
            windows->ProgressClose();
        return;
    }
    // The progress bar takes a qint32, so a larger total is capped, and advance clamps each step
    // to that cap.
    const qint32 maximum = static_cast<qint32>(std::min<qint64>(total, std::numeric_limits<qint32>::max()));
    if (windows)
        windows->ProgressBar(GetLangString(2229, "Export Data to Excel"),
                             GetLangString(2231, "Exporting Data to Spreadsheet") + QStringLiteral("..."), maximum);
    workbook->ScreenUpdating(false);
    OfficeWorksheet& sheet = *workbook->Sheets(1);
    qint64 done = 0;
    const auto advance = [&] {
        ++done;
        if (windows)
            windows->ProgressValue(static_cast<qint32>(std::min<qint64>(done, maximum)));
    };
    qint32 lastColumn = 0;
    // Visible columns are packed to the left: lastColumn counts them and is each header's sheet
    // column, so hidden grid columns leave no gap.
    for (qint32 c = 1; c <= columns; ++c) {
        if (grid.ColumnVisible(c))
            WriteExcelText(sheet, 1, ++lastColumn, grid.ColumnHeader(c), true);
        advance();
    }
    // The values cell by cell: a number as that number, in the format that
    // shows it as the grid does ("0" in the grid's first column when asked),
    // a text as its text. The font once over the block and each column's
    // number formats once per run of rows that share one (a workbook of many
    // thousand cells would otherwise carry a format record per cell).
    std::vector<qint32> shown;
    for (qint32 c = 1; c <= columns; ++c) {
        if (grid.ColumnVisible(c))
            shown.push_back(c);
    }
    // The whole-number format applies only when grid column 1 is visible, since only then does it
    // land in sheet column 1.
    const bool wholeFirst = wholeNumberFirstColumn && !shown.empty() && shown.front() == 1;
    std::vector<QString> runFormat(shown.size());
    // For each sheet column, the format of the run being collected and the sheet row where it
    // began; row 2 is the first data row, and an empty format is the general one.
    std::vector<qint32> runStart(shown.size(), 2);
    // Writes a run's format over sheet rows runStart to endRow of column k + 1; a general run
    // needs no write. Example: formats "0.00", "0.00", "" in data rows 1 to 3 set sheet rows 2 to
    // 3 once, and the final call for row 4 writes nothing.
    const auto closeRun = [&](size_t k, qint32 endRow) {
        if (!runFormat[k].isEmpty() && endRow >= runStart[k])
            sheet.Range(runStart[k], static_cast<qint32>(k) + 1, endRow, static_cast<qint32>(k) + 1)
                .NumberFormat(runFormat[k]);
    };
    for (qint32 r = 1; r <= rows; ++r) {
        // next indexes shown, so every grid column still advances the progress while only visible
        // ones are written; k is the sheet column less one.
        for (qint32 c = 1, next = 0; c <= columns; ++c) {
            if (next < lastColumn && shown[static_cast<size_t>(next)] == c) {
                const size_t k = static_cast<size_t>(next);
                ++next;
                // Sheet row r + 1, because row 1 holds the headers.
                OfficeRange cell = sheet.Cells(r + 1, next);
                const QString text = grid.CellText(r, c);
                double value = 0.0;
                QString format;
                if (grid.CellNumber(r, c, value)) {
                    // The value stays as the grid holds it; only the format hides its fraction.
                    if (wholeFirst && next == 1) {
                        format = QStringLiteral("0");
                    } else {
                        // The digits the grid shows, however the spreadsheet rounds.
                        format = ExcelNumberFormatOf(text);
                        value = ExcelNumberAsShown(value, text);
                    }
                    cell.SetNumber(value);
                } else {
                    // A text cell carries the empty format, so it ends any number run in its
                    // column.
                    cell.SetText(text);
                }
                if (format != runFormat[k]) {
                    // The run so far ends on sheet row r, the row above this cell, and the new run
                    // starts on this cell's row.
                    closeRun(k, r);
                    runFormat[k] = format;
                    runStart[k] = r + 1;
                }
                const QString tip = grid.CellToolTip(r, c);
                if (!tip.isEmpty())
                    cell.AddComment(tip, false);
            }
            advance();
        }
    }
    // Runs still open end at the last sheet row, rows + 1.
    for (size_t k = 0; k < runFormat.size(); ++k)
        closeRun(k, rows + 1);
    if (rows > 0 && lastColumn > 0)
        sheet.Range(2, 1, rows + 1, lastColumn).FontBold(false);
    if (lastColumn > 0)
        SetExcelBoxBorders(sheet, 1, 1, rows + 1, lastColumn);
    AutoFitExcelColumns(sheet, QStringLiteral("A:IV"));
    workbook->ScreenUpdating(true);
    // ShowWorkbook also closes the progress window.
    ShowWorkbook(*workbook);
}

bool CreateWordDocument(std::shared_ptr<OfficeDocument>& document)
{
    // No document object is made unless the options report the word-processor program as present.
    if (!Services().Opts().WordIsPresent())
        return false;
    document = std::make_shared<OfficeDocument>();
    return true;
}

bool ShowDocument(const OfficeDocument& document)
{
    IApplicationWindows* windows = Services().Windows();
    if (windows)
        windows->MainWindowBusy(true);
    QString savedPath, error;
    QByteArray bytes;
    bool saved = document.DocxBytes(bytes, error);
    if (saved)
        saved = SaveExportFile(bytes, QStringLiteral("Sorvala Export"), QStringLiteral("docx"), savedPath, error);
    else
        savedPath = NextExportFilePath(QStringLiteral("Sorvala Export"), QStringLiteral("docx"));
    if (windows)
        windows->MainWindowBusy(false);
    if (!saved) {
        // [1] is the path in native separators and [2] the reason.
        MsgBoxMultiLine(ReplacePlaceholders(GetLangString(5362, "The workbook could not be saved as:||[1]||[2]"),
                                            {QDir::toNativeSeparators(savedPath), error}),
                        vbOKOnly | vbExclamation);
        return false;
    }
    OpenSavedFile(savedPath);
    return true;
}

} // namespace sorvala
