// The Tools menu's data export and Rep+VFR report.
#include "mainwindow/frmMain.h"

#include "app/clsApplication.h"
#include "output/OfficeWorkbook.h"
#include "output/frmDataExport.h"
#include "output/modExportData.h"
#include "output/modMSOffice.h"
#include "platform/modDialogServices.h"

#include <memory>

namespace sorvala {

void frmMain::ExportSessionData()
{
    frmDataExport dialog(clsApplication::InstallDataFolder() + QStringLiteral("ExportMacros.dat"), this);
    dialog.ExportData();
}

void frmMain::TextReportRepVfr()
{
    std::shared_ptr<OfficeWorkbook> book;
    if (!CreateExcelWorkbook(book)) {
        MsgBox(QStringLiteral("Unable to create an Excel Workbook"), vbOKOnly | vbInformation);
        return;
    }
    ExportRepVFRWorkbook(*book);
    while (book->SheetsCount() > 2)
        book->DeleteSheet(book->SheetsCount());
    // Saving closes the progress window and opens the workbook.
    ShowWorkbook(*book);
}

} // namespace sorvala
