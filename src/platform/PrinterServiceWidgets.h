#pragma once
#include "platform/IPrinterService.h"

#include <memory>

class QPrinter;

namespace sorvala {

// The system's printers as the print system lists them.
class PrinterServiceWidgets : public IPrinterService {
public:
    QList<PrinterEntry> Printers() const override;
    QString DefaultPrinterName() const override;
    // A system printer prints through the print system; the PDF printer asks
    // where to write its file.
    std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry& printer, const QString& documentName,
                                             QSizeF paperMM, qint32 orientation) override;
};

// Registers the system's printers as the printer service.
void InstallWidgetPrinterService();

// A printer object for the entry: the named system printer, or for the PDF
// printer one that writes a PDF file (its output file is the caller's to set).
std::unique_ptr<QPrinter> CreatePrinter(const PrinterEntry& entry);

} // namespace sorvala
