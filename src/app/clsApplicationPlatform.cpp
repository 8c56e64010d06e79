// The application object's monitors, paper sizes and printer choice.
#include "app/clsApplication.h"

#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "platform/clsMonitors.h"

namespace sorvala {

clsMonitors& clsApplication::Monitors()
{
    // The monitor list is built on first use and then kept for the object's lifetime.
    if (!m_Monitors)
        m_Monitors = std::make_unique<clsMonitors>();
    return *m_Monitors;
}

qint32 clsApplication::FormMonitor(const QWindow& form)
{
    const auto monitor = Monitors().MonitorForWindow(form);
    // When no monitor is found for the window, or its index is negative, monitor 0 is used.
    return monitor ? std::max(0, monitor->MonitorIndex()) : 0;
}

void clsApplication::BuildPaperList()
{
    auto record = [](const char* name, float width, float height, bool editable) {
        // Names are padded with spaces to 32 characters, so "A4" is stored as A4 followed by 30
        // spaces.
        return PaperRecord{QString::fromLatin1(name).leftJustified(32, QLatin1Char(' ')), width, height, editable};
    };
    // The order fixes the indices used elsewhere: 0 is Custom (its stored size passed through
    // Clamp100To800, and editable), 1 is A4 and 2 is Letter.
    m_Paper = {record("Custom", Clamp100To800(Opts().Display_CustomPaperWidth()),
                      Clamp100To800(Opts().Display_CustomPaperHeight()), true),
               record("A4", 297.0f, 210.0f, false),
               // The Letter page is kept as wide as its long side and as high as A4.
               record("Letter", 279.4f, 210.0f, false)};
}

bool clsApplication::PaperDimensions(qint32 index, QString& name, float& width, float& height, bool& editable)
{
    // The list is built on demand, and an index outside it returns false with the outputs left
    // unchanged.
    if (m_Paper.isEmpty())
        BuildPaperList();
    if (index < 0 || index >= m_Paper.size())
        return false;
    const PaperRecord& r = m_Paper.at(index);
    name = r.Name;
    width = r.Width;
    height = r.Height;
    editable = r.Editable;
    return true;
}

void clsApplication::PaperDimenstionsSet(qint32& index)
{
    if (m_Paper.isEmpty())
        BuildPaperList();
    // The index is clamped to the list and written back through the reference: with three papers,
    // -2 becomes 0 and 7 becomes 2.
    if (index < 0)
        index = 0;
    if (index > PaperDimensionCount() - 1)
        index = PaperDimensionCount() - 1;
    // The settings file is written only when the stored index changes (not at every start).
    if (Opts().Display_PaperTypeIndex() != index)
        Opts().Display_PaperTypeIndex(index);
    m_PaperCurrent = index;
}

float clsApplication::PaperWidthMM()
{
    if (m_Paper.isEmpty())
        BuildPaperList();
    return m_Paper.at(m_PaperCurrent).Width;
}

float clsApplication::PaperHeightMM()
{
    if (m_Paper.isEmpty())
        BuildPaperList();
    return m_Paper.at(m_PaperCurrent).Height;
}

void clsApplication::PaperWidthMM(float value)
{
    if (m_Paper.isEmpty())
        BuildPaperList();
    PaperRecord& r = m_Paper[m_PaperCurrent];
    // Only the editable Custom entry accepts a new size, so for A4 or Letter this call does
    // nothing; memory and settings receive the same value passed through Clamp100To800.
    if (!r.Editable)
        return;
    r.Width = Clamp100To800(value);
    Opts().Display_CustomPaperWidth(r.Width);
}

void clsApplication::PaperHeightMM(float value)
{
    if (m_Paper.isEmpty())
        BuildPaperList();
    PaperRecord& r = m_Paper[m_PaperCurrent];
    if (!r.Editable)
        return;
    r.Height = Clamp100To800(value);
    Opts().Display_CustomPaperHeight(r.Height);
}

namespace {
// The printer of exactly that device name; false when no printer has it.
bool findPrinter(const QString& deviceName, PrinterEntry& found)
{
    // An empty name never matches any printer.
    if (deviceName.isEmpty())
        return false;
    for (const PrinterEntry& p : AvailablePrinters()) {
        if (p.DeviceName == deviceName) {
            found = p;
            return true;
        }
    }
    return false;
}
} // namespace

void clsApplication::chooseDefaultPrinterWhenDue() const
{
    // The default printer is looked up once, on the first call to CurrentPrinter or
    // Printer_SetCurrentPrinter. The flag is cleared first, so a failed lookup is not retried and
    // m_CurrentPrinter keeps its earlier value.
    if (!m_DefaultPrinterDue)
        return;
    m_DefaultPrinterDue = false;
    PrinterEntry printer;
    if (findPrinter(GetPrinterDeviceName(), printer))
        m_CurrentPrinter = printer;
}

PrinterEntry clsApplication::CurrentPrinter() const
{
    chooseDefaultPrinterWhenDue();
    return m_CurrentPrinter;
}

bool clsApplication::Printer_SetCurrentPrinter(const QString& deviceName, PrinterEntry& printer)
{
    // A choice that finds no printer keeps the default the start would have made.
    chooseDefaultPrinterWhenDue();
    PrinterEntry found;
    // When no printer has the name, neither the current printer nor the out parameter changes.
    if (!findPrinter(deviceName, found))
        return false;
    m_CurrentPrinter = found;
    printer = found;
    return true;
}

} // namespace sorvala
