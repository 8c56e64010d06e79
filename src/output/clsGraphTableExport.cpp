// A value table leaving the program: its built cells to the clipboard and into
// a workbook.
#include "drawing/clsAreaSg.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/clsGraphTable.h"
#include "output/modMSOffice.h"
#include "output/modRTF.h"
#include "platform/modDialogServices.h"
#include "settings/IApplicationWindows.h"
#include "settings/ISessionServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>
#include <memory>

namespace sorvala {

namespace {

void TableNothingToExport()
{
    MsgBox(GetLangString(2228, "There is no data to export"), vbInformation | vbOKOnly);
}

} // namespace

std::vector<QString> clsGraphTable::ClipboardTexts() const
{
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(m_CellRows) * static_cast<size_t>(m_CellCols));
    for (qint32 r = 0; r < m_CellRows; ++r) {
        for (qint32 c = 0; c < m_CellCols; ++c)
            texts.push_back(Cell(r, c)->Text()->TextValue());
    }
    return texts;
}

QString clsGraphTable::GetClipboardRTF() const
{
    // The columns fit their texts as the grids' copies do, not the page's
    // layout: a page column narrower than a number would wrap it.
    return BuildTableRTF(ClipboardTexts(), m_CellRows, m_CellCols);
}

QString clsGraphTable::GetClipboardText() const
{
    return BuildTableText(ClipboardTexts(), m_CellRows, m_CellCols);
}

bool clsGraphTable::ExportToClipboard()
{
    if (!EnsureContent()) {
        TableNothingToExport();
        return false;
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), GetClipboardRTF().toLatin1());
        data->setText(GetClipboardText());
        application->clipboard()->setMimeData(data);
    }
    MsgBox(GetLangString(2227, "The table has been copied to the Clipboard and can now be pasted into another "
                               "application"),
           vbInformation | vbOKOnly);
    return false;
}

void clsGraphTable::Excel_Export(bool wholeNumber)
{
    if (!EnsureContent()) {
        TableNothingToExport();
        return;
    }
    const qint32 rows = m_CellRows;
    const qint32 cols = m_CellCols;
    IApplicationWindows* windows = Services().Windows();
    std::shared_ptr<OfficeWorkbook> workbook;
    if (!CreateExcelWorkbook(workbook)) {
        if (windows)
            windows->ProgressClose();
        return;
    }
    if (windows)
        windows->ProgressBar(GetLangString(2229, "Export Data to Excel"),
                             GetLangString(2231, "Exporting Data to Spreadsheet") + QStringLiteral("..."),
                             (rows + 1) * cols);
    workbook->ScreenUpdating(false);
    OfficeWorksheet& sheet = *workbook->Sheets(1);
    qint32 written = 0;
    // A cell that shows a number goes in as that number, in the format that
    // shows it as the page draws it in the cell's own format ("1.02" of
    // 1.015011 under three figures; "0" in the first column when asked);
    // every other cell as its text, whatever it looks like. Row 0 is bold: the
    // headers, or in a transposed table the first column's cells, which may
    // be numbers.
    for (qint32 r = 0; r < rows; ++r) {
        const bool bold = r == 0;
        for (qint32 c = 0; c < cols; ++c) {
            const clsGraphText& text = *Cell(r, c)->Text();
            double value = 0.0;
            if (!CellNumber(r, c, value)) {
                WriteExcelText(sheet, r + 1, c + 1, text.TextValue(), bold);
            } else if (wholeNumber && c == 0) {
                WriteExcelCell(sheet, r + 1, c + 1, value, bold, QStringLiteral("0"));
            } else { // the digits the page shows, however the spreadsheet rounds
                const QString shown = text.ShownText();
                WriteExcelCell(sheet, r + 1, c + 1, ExcelNumberAsShown(value, shown), bold,
                               ExcelNumberFormatOf(shown));
            }
            if (windows)
                windows->ProgressValue(++written);
        }
    }
    SetExcelBoxBorders(sheet, 1, 1, rows, cols);
    AutoFitExcelColumns(sheet, QStringLiteral("A:IV"));
    workbook->ScreenUpdating(true);
    ShowWorkbook(*workbook);
}

} // namespace sorvala
