/*
 * Keeps the one registered printer service in a function-local shared pointer and builds the
 * printer list from it. The PDF printer is appended when the service does not list it.
 */
#include "platform/IPrinterService.h"
#include "platform/IPrintJob.h"

namespace sorvala {

namespace {
std::shared_ptr<IPrinterService>& service()
{
    static std::shared_ptr<IPrinterService> s;
    return s;
}
} // namespace

// The base starts no job: every printer gives null unless a derived service overrides this.
std::unique_ptr<IPrintJob> IPrinterService::StartPrintJob(const PrinterEntry&, const QString&, QSizeF, qint32)
{
    return nullptr;
}

void SetPrinterService(std::shared_ptr<IPrinterService> s)
{
    service() = std::move(s);
}

IPrinterService* PrinterService()
{
    return service().get();
}

QString PdfPrinterName()
{
    return QStringLiteral("PDF");
}

QList<PrinterEntry> AvailablePrinters()
{
    QList<PrinterEntry> printers;
    if (const auto& s = service())
        printers = s->Printers();
    // A system printer already named like the PDF printer stands in for it, so that name appears
    // once.
    bool pdfListed = false;
    for (const PrinterEntry& p : printers)
        pdfListed = pdfListed || p.DeviceName == PdfPrinterName();
    if (!pdfListed)
        printers.append({PdfPrinterName(), true});
    return printers;
}

} // namespace sorvala
