/*
 * Adapts the platform's spreadsheet interface to the workbook model: each sheet call becomes a
 * call on an OfficeRange taken from the wrapped OfficeWorksheet, by cell, block, rows or columns.
 * The workbook wrapper hands out one adapter per worksheet, made on first use and cached by the
 * worksheet's address, and drops it when the sheet is deleted. During static initialisation,
 * MakeOfficeSpreadsheetWorkbook is registered as the maker of new workbooks.
 */
#include "output/OfficeSpreadsheet.h"

#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modMSOffice.h"

namespace sorvala {

QString OfficeSpreadsheetSheet::Name() const
{
    return m_Sheet.Name();
}

bool OfficeSpreadsheetSheet::SetName(const QString& name)
{
    return m_Sheet.Name(name);
}

void OfficeSpreadsheetSheet::WriteText(qint32 row, qint32 column, const QString& text, bool bold,
                                       const QString& numberFormat, qint32 fontColorIndex, qint32 interiorColorIndex,
                                       bool borders)
{
    WriteExcelText(m_Sheet, row, column, text, bold, numberFormat, QString(), fontColorIndex, interiorColorIndex,
                   borders);
}

void OfficeSpreadsheetSheet::WriteNumber(qint32 row, qint32 column, double value, const QString& numberFormat)
{
    OfficeRange cell = m_Sheet.Cells(row, column);
    // A NaN or infinite value leaves the cell's value unset, but a number format is still applied.
    if (std::isfinite(value))
        cell.SetNumber(value);
    if (!numberFormat.isEmpty())
        cell.NumberFormat(numberFormat);
}

void OfficeSpreadsheetSheet::WriteDateTime(qint32 row, qint32 column, const QDateTime& value,
                                           const QString& numberFormat)
{
    // An invalid date and time writes nothing, not even the format.
    if (value.isValid())
        WriteExcelCell(m_Sheet, row, column, value, false, numberFormat);
}

void OfficeSpreadsheetSheet::WriteBlock(qint32 row, qint32 column, SpreadsheetBlock block,
                                        const QString& numberFormat)
{
    // An empty block writes nothing. If the value count does not match the size, SetBlock refuses
    // the values, but the number format is still recorded on the range.
    if (block.Rows < 1 || block.Columns < 1)
        return;
    // The range is taken from the given cell and grown to the block's size.
    OfficeRange range = m_Sheet.Cells(row, column).Resize(block.Rows, block.Columns);
    range.SetBlock(block.Rows, block.Columns, std::move(block.Values));
    if (!numberFormat.isEmpty())
        range.NumberFormat(numberFormat);
}

void OfficeSpreadsheetSheet::ColumnWidth(qint32 col1, qint32 col2, double width)
{
    m_Sheet.Columns(col1, col2).ColumnWidth(width);
}

void OfficeSpreadsheetSheet::AutoFitColumns(qint32 col1, qint32 col2)
{
    m_Sheet.Columns(col1, col2).AutoFit();
}

void OfficeSpreadsheetSheet::HorizontalAlignment(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 value)
{
    m_Sheet.Range(row1, col1, row2, col2).HorizontalAlignment(value);
}

void OfficeSpreadsheetSheet::VerticalAlignment(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 value)
{
    m_Sheet.Range(row1, col1, row2, col2).VerticalAlignment(value);
}

void OfficeSpreadsheetSheet::WrapText(qint32 row1, qint32 col1, qint32 row2, qint32 col2, bool wrap)
{
    m_Sheet.Range(row1, col1, row2, col2).WrapText(wrap);
}

void OfficeSpreadsheetSheet::Merge(qint32 row1, qint32 col1, qint32 row2, qint32 col2)
{
    m_Sheet.Range(row1, col1, row2, col2).Merge();
}

void OfficeSpreadsheetSheet::Border(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 index,
                                    qint32 lineStyle, qint32 weight, qint32 colorIndex)
{
    m_Sheet.Range(row1, col1, row2, col2).Border(index, lineStyle, weight, colorIndex);
}

void OfficeSpreadsheetSheet::AddComment(qint32 row, qint32 column, const QString& text, bool visible)
{
    m_Sheet.Cells(row, column).AddComment(text, visible);
}

void OfficeSpreadsheetSheet::AddHyperlink(qint32 row, qint32 column, const QString& subAddress,
                                          const QString& screenTip)
{
    m_Sheet.Cells(row, column).AddHyperlink(subAddress, screenTip);
}

OfficeSpreadsheetWorkbook::OfficeSpreadsheetWorkbook(std::shared_ptr<OfficeWorkbook> book) : m_Book(std::move(book)) {}

OfficeSpreadsheetWorkbook::~OfficeSpreadsheetWorkbook() = default;

qint32 OfficeSpreadsheetWorkbook::SheetsCount() const
{
    return m_Book->SheetsCount();
}

// A null worksheet stays null, so a failed lookup or AddSheet returns null. Otherwise every call
// for the same worksheet returns the same adapter.
ISpreadsheetSheet* OfficeSpreadsheetWorkbook::wrap(OfficeWorksheet* sheet)
{
    if (!sheet)
        return nullptr;
    auto& slot = m_Sheets[sheet];
    if (!slot)
        slot = std::make_unique<OfficeSpreadsheetSheet>(*sheet);
    return slot.get();
}

ISpreadsheetSheet* OfficeSpreadsheetWorkbook::Sheets(qint32 index)
{
    return wrap(m_Book->Sheets(index));
}

ISpreadsheetSheet* OfficeSpreadsheetWorkbook::AddSheet()
{
    return wrap(m_Book->AddSheet());
}

bool OfficeSpreadsheetWorkbook::DeleteSheet(qint32 index)
{
    // The pointer is taken while the index still names the sheet being deleted. It is used only as
    // the map key.
    const OfficeWorksheet* sheet = m_Book->Sheets(index);
    if (!m_Book->DeleteSheet(index))
        return false;
    // After a successful delete the sheet's adapter is dropped, so none stays bound to a removed
    // worksheet. On failure the cache is left as it is.
    m_Sheets.erase(sheet);
    return true;
}

bool OfficeSpreadsheetWorkbook::MakeValidSheetName(const QString& name, QString& validName) const
{
    return sorvala::MakeValidSheetName(name, validName);
}

bool OfficeSpreadsheetWorkbook::Show(bool normalMode)
{
    return ShowWorkbook(*m_Book, normalMode);
}

std::unique_ptr<ISpreadsheetWorkbook> MakeOfficeSpreadsheetWorkbook()
{
    std::shared_ptr<OfficeWorkbook> book;
    if (!CreateExcelWorkbook(book))
        return nullptr;
    return std::make_unique<OfficeSpreadsheetWorkbook>(std::move(book));
}

namespace {
// The comma operator runs the registration during static initialisation; the bool exists only to
// hold that call.
const bool gOfficeSpreadsheetRegistered = (SetSpreadsheetWorkbookMaker(&MakeOfficeSpreadsheetWorkbook), true);
} // namespace

} // namespace sorvala
