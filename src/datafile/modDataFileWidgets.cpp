/*
 * Fills Qt widgets from data files. The interface-board and air-control-unit records become a
 * heading row followed by caption/value rows in a tree-widget property list, built through the
 * list-view helpers. Coded fields become text through small switch tables. Each Export call only
 * appends rows and never clears the tree, so calling one twice repeats its rows. PopulateListBox,
 * by contrast, clears its box before filling it.
 */
#include "datafile/modDataFileWidgets.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "ui/modGeneralWidgets.h"
#include "ui/modListView.h"

#include <QListWidget>
#include <QTreeWidget>

namespace sorvala {

namespace {

// Colour values for the list-view helpers: the heading colour goes to each section row, and the
// caption and value colours go to every value row.
constexpr qint32 kInfoRowHeading = 0;
constexpr qint32 kInfoRowCaption = 0x808080;
constexpr qint32 kInfoRowValue = 255 << 16;

void InfoHeading(QTreeWidget& list, const QString& heading)
{
    ListViewAddSectionRow(list, heading, kInfoRowHeading);
}

// Every caption/value row goes through here, so all captions share one colour and all values share
// another. An empty caption and value make a blank separator row.
void InfoRow(QTreeWidget& list, const QString& caption, const QString& value)
{
    ListViewAddValueRow(list, caption, value, kInfoRowCaption, kInfoRowValue);
}

// Only codes 1 and 2 have names; any other bus code shows "[UNKNOWN]".
QString InterfaceTypeText(qint32 busType)
{
    switch (busType) {
    case 1: return QStringLiteral("USB");
    case 2: return QStringLiteral("FireWire");
    default: return QStringLiteral("[UNKNOWN]");
    }
}

// Codes 0 to 3 are named; anything else, including a negative status, shows "[UNKNOWN]".
QString ChannelStatusText(qint32 status)
{
    switch (status) {
    case 0: return QStringLiteral("Awaiting EPROM Read");
    case 1: return QStringLiteral("Awaiting RS232 Comms");
    case 2: return QStringLiteral("Ready");
    case 3: return QStringLiteral("Channel Failed");
    default: return QStringLiteral("[UNKNOWN]");
    }
}

// An unknown value keeps its number in the text, so a config of 3 shows "Unknown Config: 3".
QString SolenoidConfigText(qint32 config)
{
    switch (config) {
    case -2: return QStringLiteral("Present - Ch2 Ported");
    case -1: return QStringLiteral("Present - Ch1 Ported");
    case 0: return QStringLiteral("No Solenoids");
    default: return QStringLiteral("Unknown Config: ") + QString::number(config);
    }
}

// One calibration block: its system rows, a blank row, its audit rows.
void CalibrationRows(QTreeWidget& list, const QString& name, const ACUCalibrationBlock& block)
{
    // The block name prefixes every caption, so the velocity and pressure blocks give "Velocity
    // System Date" and "Pressure System Date" rows that stay apart in one list.
    InfoRow(list, name + QStringLiteral(" System Date"), GeneralDateText(block.SystemDate));
    InfoRow(list, name + QStringLiteral(" System User"), block.SystemUser);
    InfoRow(list, name + QStringLiteral(" System Pass"), YesNoText(block.SystemPassed));
    InfoRow(list, QString(), QString());
    InfoRow(list, name + QStringLiteral(" Audit Date"), GeneralDateText(block.AuditDate));
    InfoRow(list, name + QStringLiteral(" Audit User"), block.AuditUser);
    InfoRow(list, name + QStringLiteral(" Audit Pass"), YesNoText(block.AuditPassed));
}

} // namespace

void ExportAIBInfo(const clsDataFile& file, QTreeWidget& listView)
{
    const AIBInfoRecord& r = file.AIBInfo();
    InfoHeading(listView, QStringLiteral("[KX] AIB Board Info"));
    InfoRow(listView, QStringLiteral("Bus Type"), InterfaceTypeText(r.BusType));
    InfoRow(listView, QStringLiteral("Dev Type"), QString::number(r.DevType));
    InfoRow(listView, QStringLiteral("Dev Serial Num"), QString::number(r.DevSerialNum));
    InfoRow(listView, QStringLiteral("HW Version"), QString::number(r.HWVersion));
    InfoRow(listView, QStringLiteral("Vendor"), r.Vendor);
    InfoRow(listView, QStringLiteral("Module"), r.Module);
    InfoRow(listView, QString(), QString());
    InfoRow(listView, QStringLiteral("Analog Circuit"), YesNoText(r.AnalogCircuit));
    InfoRow(listView, QStringLiteral("UART Line Drivers"), YesNoText(r.UARTLineDrivers));
    InfoRow(listView, QStringLiteral("Digital MFC"), YesNoText(r.DigitalMFC));
    InfoRow(listView, QStringLiteral("Digital Pressure"), YesNoText(r.DigitalPressure));
    // Only the first two entries of MFCStatus are shown, one row per flow channel.
    InfoRow(listView, QStringLiteral("MFCStatus(0)"), ChannelStatusText(r.MFCStatus[0]));
    InfoRow(listView, QStringLiteral("MFCStatus(1)"), ChannelStatusText(r.MFCStatus[1]));
}

void ExportACUInfo(const clsDataFile& file, QTreeWidget& listView)
{
    const ACUInfoRecord& r = file.ACUInfo();
    InfoHeading(listView, QStringLiteral("[KX] ACU Info"));
    // A serial made only of blanks trims to empty and shows as "[Unknown]" rather than as an empty
    // value.
    const QString serial = TrimBlanks(r.MFCSerialNumber);
    InfoRow(listView, QStringLiteral("MFC Serial Number"), serial.isEmpty() ? QStringLiteral("[Unknown]") : serial);
    InfoRow(listView, QStringLiteral("Ch1 Capacity"), SingleToText(r.Ch1Capacity) + QStringLiteral(" mL/min"));
    InfoRow(listView, QStringLiteral("Ch2 Capacity"), SingleToText(r.Ch2Capacity) + QStringLiteral(" mL/min"));
    InfoRow(listView, QStringLiteral("Solenoid Valve Config"), SolenoidConfigText(r.SolenoidValveConfig));
    InfoRow(listView, QStringLiteral("EPROM Read Time"), SingleToText(r.EPROMReadTime) + QStringLiteral("s"));

    InfoHeading(listView, QStringLiteral("[KX] ACU Velocity"));
    CalibrationRows(listView, QStringLiteral("Velocity"), r.VelocityCalibration);

    InfoHeading(listView, QStringLiteral("[KX] ACU Pressure"));
    // Unlike the other flags, which go through YesNoText, this one shows as "True" or "False".
    InfoRow(listView, QStringLiteral("Has Pressure Module"), r.HasPressureModule ? QStringLiteral("True")
                                                                                  : QStringLiteral("False"));
    InfoRow(listView, QString(), QString());
    InfoRow(listView, QStringLiteral("Pressure Range"), SingleToText(r.PressureRangeMin) + QStringLiteral(" to ")
                                                            + SingleToText(r.PressureRangeMax)
                                                            + QStringLiteral(" mBar"));
    // Six decimals keep a small resolution readable where the shortest-form text might not.
    InfoRow(listView, QStringLiteral("Pressure Resolution"),
            FormatWithDecimals(r.PressureResolution, 6) + QStringLiteral(" mBar per Bit"));
    InfoRow(listView, QString(), QString());
    // The three sizes pair with PressureVesselCalibrated by position, so entry 1 gives "50mm
    // Pressure Calibrated".
    static const char* const vessels[] = {"25mm", "50mm", "62mm"};
    for (size_t i = 0; i < 3; ++i)
        InfoRow(listView, QLatin1String(vessels[i]) + QStringLiteral(" Pressure Calibrated"),
                YesNoText(r.PressureVesselCalibrated[i]));
    InfoRow(listView, QString(), QString());
    CalibrationRows(listView, QStringLiteral("Pressure"), r.PressureCalibration);
}

void PopulateListBox(clsDataFileList& list, QListWidget& listBox)
{
    listBox.clear();
    for (const auto& file : list.DataFilesCollection()) {
        // A null entry in the collection is skipped, so the box can hold fewer lines than the list
        // holds entries.
        if (file)
            ListAddItemWithData(listBox, file->DFName(), file->UID(), -1);
    }
}

} // namespace sorvala
