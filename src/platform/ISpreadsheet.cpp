/*
 * Keeps the registered workbook maker in a function-local static; creation calls it and gives null
 * while no maker, or a null one, is set.
 */
#include "platform/ISpreadsheet.h"

namespace sorvala {

namespace {
SpreadsheetWorkbookMaker& spreadsheetMaker()
{
    static SpreadsheetWorkbookMaker maker = nullptr;
    return maker;
}
} // namespace

std::unique_ptr<ISpreadsheetWorkbook> CreateSpreadsheetWorkbook()
{
    const SpreadsheetWorkbookMaker maker = spreadsheetMaker();
    return maker ? maker() : nullptr;
}

void SetSpreadsheetWorkbookMaker(SpreadsheetWorkbookMaker maker)
{
    spreadsheetMaker() = maker;
}

} // namespace sorvala
