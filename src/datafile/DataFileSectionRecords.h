#pragma once
#include "datafile/modOleDate.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace sorvala {

// Records of the tagged sections after the data sets, as the data file keeps them.
// Texts marked "as stored" keep their full width (blanks and NULs included); the
// others are held trimmed.

// One test event (128 bytes after its id).
struct TestEventRecord
{
    qint32 EventType = 0;
    QDateTime EventDateTime = OleDateToDateTime(0.0);
    QString EventNotes; // 116 characters as stored
};

// The instrument interface board (808 bytes after its id).
struct AIBInfoRecord
{
    qint32 BusType = 0; // 1 USB, 2 FireWire
    qint32 HWVersion = 0;
    qint32 DevType = 0;
    qint32 DevSerialNum = 0;
    QString Vendor;
    QString Module;
    bool UARTLineDrivers = false;
    bool AnalogCircuit = false;
    bool DigitalMFC = false;
    bool DigitalPressure = false;
    // 0 awaiting EPROM read, 1 awaiting RS232 comms, 2 ready, 3 channel failed.
    std::array<qint32, 2> MFCStatus{};
};

// One calibration block of the air control unit (88 bytes).
struct ACUCalibrationBlock
{
    QDateTime SystemDate = OleDateToDateTime(0.0);
    QDateTime AuditDate = OleDateToDateTime(0.0);
    bool SystemPassed = false;
    bool AuditPassed = false;
    QString SystemUser;
    QString AuditUser;
};

// The air control unit (1024 bytes after its id).
struct ACUInfoRecord
{
    float Ch1Capacity = 0.0F; // mL/min
    float Ch2Capacity = 0.0F; // mL/min
    qint32 SolenoidValveConfig = 0; // -2 Ch2 ported, -1 Ch1 ported, 0 none
    ACUCalibrationBlock VelocityCalibration;
    QString MFCSerialNumber; // empty when its first byte is NUL
    bool HasPressureModule = false;
    // The 25 mm, 50 mm and 62 mm vessels are calibrated for pressure.
    std::array<bool, 3> PressureVesselCalibrated{};
    ACUCalibrationBlock PressureCalibration;
    float PressureResolution = 0.0F; // mBar per bit
    float PressureRangeMin = 0.0F;   // mBar
    float PressureRangeMax = 0.0F;   // mBar
    float EPROMReadTime = 0.0F;      // s
};

// Sizes of the fixed records on disk, without their ids.
constexpr qint64 kTestEventRecordSize = 128;
constexpr qint64 kAnalysisMacroRecordSize = 1024;
constexpr qint64 kTestInformationRecordSize = 256;
constexpr qint64 kAIBInfoRecordSize = 808;
constexpr qint64 kACUInfoRecordSize = 1024;
constexpr qint64 kModificationFixedSize = 68;

} // namespace sorvala
