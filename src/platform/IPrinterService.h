#pragma once
#include <QList>
#include <QSizeF>
#include <QString>
#include <memory>

namespace sorvala {

class IPrintJob;

// A printer the program can print through, known by its device name.
struct PrinterEntry {
    QString DeviceName;
    bool PrintsToFile = false; // the program's own PDF printer
};

// The system's printers; the gui library registers the real one at start.
class IPrinterService {
public:
    virtual ~IPrinterService() = default;
    // In the system's own order.
    virtual QList<PrinterEntry> Printers() const = 0;
    // "" when the system names no default printer.
    virtual QString DefaultPrinterName() const = 0;
    // Starts a document of one page on the printer (paper in millimetres, either
    // order; orientation 1 portrait, 2 landscape). Null when the printer cannot
    // print or the user cancelled.
    virtual std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry& printer, const QString& documentName,
                                                     QSizeF paperMM, qint32 orientation);
};

void SetPrinterService(std::shared_ptr<IPrinterService> service);
IPrinterService* PrinterService();

// The device name of the program's printer that writes PDF files.
QString PdfPrinterName();
// The system's printers, then the PDF printer (unless a system printer already
// has its name). Without a service only the PDF printer.
QList<PrinterEntry> AvailablePrinters();

} // namespace sorvala
