#include "platform/PrinterServiceWidgets.h"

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

void InstallWidgetPrinterService()
{
    SetPrinterService(std::make_shared<PrinterServiceWidgets>());
}

std::unique_ptr<QPrinter> CreatePrinter(const PrinterEntry& entry)
{
    if (entry.PrintsToFile) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    }
    return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(entry.DeviceName), QPrinter::HighResolution);
}

} // namespace sorvala
