/*
 * Gives the printer service for the widget-based program: the list of system printers and the
 * default printer come from QPrinterInfo. StartPrintJob sends the PDF entry through a save dialog
 * to StartPdfPrintJob; for any other entry it makes a QPrinter with CreatePrinter, sets the
 * document name and orientation, and wraps it in a PagedDevicePrintJob.
 * InstallWidgetPrinterService registers one shared instance.
 */
#include "platform/PrinterServiceWidgets.h"

#include "platform/IPrintJob.h"
#include "platform/modDialogServices.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace sorvala {

QList<PrinterEntry> PrinterServiceWidgets::Printers() const
{
    QList<PrinterEntry> printers;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers.append({name, false});
    return printers;
}

QString PrinterServiceWidgets::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<IPrintJob> PrinterServiceWidgets::StartPrintJob(const PrinterEntry& printer,
                                                                const QString& documentName, QSizeF paperMM,
                                                                qint32 orientation)
{
    if (printer.PrintsToFile) {
        FileDialogRequest request;
        request.filter = QStringLiteral("PDF (*.pdf)");
        request.fileName = documentName;
        request.defaultSuffix = QStringLiteral("pdf");
        // The chooser offers PDF files only: "report.pdf " or "Lot 3.5" is
        // a PDF too, and "report.pdf " must not stand unlisted beside
        // "report.pdf" without the question whether to replace it.
        request.nameEndsInType = true;
        const QString fileName = ShowSaveFileDialog(request);
        return StartPdfPrintJob(fileName, documentName, paperMM, orientation);
    }
    std::unique_ptr<QPrinter> device = CreatePrinter(printer);
    // A printer that is not valid yields no job, and the caller gets null.
    if (!device->isValid())
        return nullptr;
    device->setDocName(documentName);
    // Orientation 2 gives landscape; any other value gives portrait.
    device->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    auto job = std::make_unique<PagedDevicePrintJob>(std::move(device));
    // A job whose Painter is null is dropped together with its device, and the caller gets null.
    if (!job->Painter())
        return nullptr;
    return job;
}

void InstallWidgetPrinterService()
{
    SetPrinterService(std::make_shared<PrinterServiceWidgets>());
}

std::unique_ptr<QPrinter> CreatePrinter(const PrinterEntry& entry)
{
    if (entry.PrintsToFile) {
        // The file printer is built with no printer name and put to PDF output.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    }
    return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(entry.DeviceName), QPrinter::HighResolution);
}

} // namespace sorvala
