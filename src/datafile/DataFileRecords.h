#pragma once
#include "datafile/modOleDate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

namespace sorvala {

// The fixed front of an instrument data file as read: the preamble, the file header
// in the current layout (older layouts are converted on reading), and the vessel
// and blade records in their current layouts. Plain records: the data file object
// holds them and exposes the fields as its properties.
//
// Fixed text fields are held at their width on disk (space padded); the header
// texts are cleaned on reading (cut at the first NUL, blanks trimmed, padded again),
// the vessel and blade texts keep every character read.

// Widths of the fixed text fields of the current layouts.
namespace DataFileWidth {
constexpr int UserName = 32;
constexpr int Material = 64;
constexpr int ProgramNameFull = 256;
constexpr int OriginalDFNameFull = 256;
constexpr int Notes = 512;
constexpr int UserVarName = 32;
constexpr int UserVarUnits = 16;
constexpr int UserVarValue = 32;
constexpr int Batch = 32;
constexpr int LogRef = 32;
constexpr int BetaTag = 4;
constexpr int HeaderSpare = 162;
constexpr int VesselName = 64;
constexpr int VesselSpare = 212;
constexpr int BladeName = 64;
constexpr int BladeSpare = 180;
} // namespace DataFileWidth

constexpr int kUserVariableSlots = 6;

struct DataFilePreamble
{
    QByteArray Magic;           // 8 bytes, "TZ_BIN\r\n"
    QByteArray NotInterpreted;  // 32 bytes, kept for the rewrite of the front
    float VersionNumber = 0.0F; // 1.0 to 3.4
    qint32 DataFileVersion = 0; // version code 13 to 31
};

struct DataFileHeader
{
    qint32 InstrumentSerial = 0; // as stored; the top two bits are not part of the number
    QDateTime DateTime = OleDateToDateTime(0.0);
    QString UserName;
    qint32 TestNumber = 0;
    QString Material;
    qint32 DSCount = 0;
    QString ProgramNameFull;
    QString OriginalDFNameFull;
    QString Notes;
    std::array<QString, kUserVariableSlots> UserVarName;
    std::array<QString, kUserVariableSlots> UserVarUnits;
    std::array<QString, kUserVariableSlots> UserVarValue;
    float InitialMass = 0.0F;
    float SplitMass = 0.0F;
    QDateTime LastSysTorqueCal = OleDateToDateTime(0.0);
    QDateTime LastSysForceCal = OleDateToDateTime(0.0);
    QDateTime LastSysHeightCal = OleDateToDateTime(0.0);
    QDateTime LastSysSpeedCal = OleDateToDateTime(0.0);
    QDateTime LastAuditTorqueCal = OleDateToDateTime(0.0);
    QDateTime LastAuditForceCal = OleDateToDateTime(0.0);
    QDateTime LastAuditHeightCal = OleDateToDateTime(0.0);
    qint32 OriginalProgramTypeID = 0;
    qint16 TZVersionMajor = 0;
    qint16 TZVersionMinor = 0;
    qint16 TZVersionRevision = 0;
    QDateTime TZCompileDate = OleDateToDateTime(0.0);
    qint32 TZSize = 0;
    qint16 HasAirData = 0;      // Integer flag, true when non-zero
    qint16 HasPressureData = 0; // Integer flag
    QByteArray NotInterpreted1754 = QByteArray(8, '\0'); // written back unchanged
    QString Batch;
    QString LogRef;
    std::array<QDateTime, 3> NotInterpretedDates = {OleDateToDateTime(0.0), OleDateToDateTime(0.0),
                                                    OleDateToDateTime(0.0)};
    qint32 ACUSerialNumber = -1; // -1: no air control unit
    qint32 MemTotalMB = 0;
    qint32 MemAvailableMB = 0;
    qint32 MemVirtTotalMB = 0;
    qint32 MemVirtAvailableMB = 0;
    QString BetaTag;
    qint32 WindowsRunningTime = 0;
    qint32 TestProgramUID = 0;
    qint32 TestProgramRevisionID = 0;
    QString Spare;

    // Whether Batch and LogRef came from a user variable of that name.
    bool BatchFromUserVar = false;
    bool LogRefFromUserVar = false;

    // The serial without its two top bits.
    qint32 InstrumentSerialNumber() const { return InstrumentSerial & 0x3FFFFFFF; }
    // The index of the first user variable whose trimmed name is empty (6 when none).
    qint32 DFUserVariable_Count() const;
    // Removes user variable `index` (0 to 5): later entries move up one place and
    // the last entry becomes empty.
    void DFUserVariable_Remove(qint32 index);
};

struct DataFileVessel
{
    qint32 VesselID = 0;
    QString Name;                // `VesselName_Initial`
    float Diameter = 0.0F;       // mm, `VesselDiameter_Initial`
    float SecondValue = 0.0F;    // not interpreted
    QByteArray ThirdValue = QByteArray(4, '\0');      // not interpreted
    qint16 NotInterpreted80 = 0;
    float SplitHeight = 0.0F;    // stored in thousandths of a millimetre
    float SplitVolume = 0.0F;    // mL, `VesselSplitVolume_Initial`
    QByteArray NotInterpreted90 = QByteArray(80, '\0');
    QString Spare;
};

struct DataFileBlade
{
    qint32 BladeID = 0;
    QString Name;                // `BladeName_Initial`
    float Diameter = 0.0F;       // mm, `BladeDiameter_Initial`
    QByteArray SecondValue = QByteArray(4, '\0'); // not interpreted
    QByteArray ThirdValue = QByteArray(4, '\0');  // not interpreted
    QString Spare;
};

// Everything that the reading of the front leaves behind.
struct DataFileFront
{
    QString DFNameFull;
    DataFilePreamble Preamble;
    DataFileHeader Header;
    DataFileVessel Vessel;
    DataFileBlade Blade;
    qint64 DataSetStart = 0; // file position just after the blade record
};

// One debug variable of a test step as read (88 bytes after its id).
struct DebugVariableRecord
{
    qint32 Number = 0;
    QString Name;   // 32 characters as read
    QString Value;  // 32 characters
    QString Units;  // 16 characters
    qint32 Mode = 0;
};

// Widths of the fixed text fields of the current step header.
namespace DataSetWidth {
constexpr int UserVarName = 32;
constexpr int UserVarUnits = 16;
constexpr int UserVarValue = 32;
constexpr int Spare = 254;
} // namespace DataSetWidth

// The step header of a data-set section in the current layout (854 bytes on disk);
// the older layouts are converted into it on reading.
struct DataSetHeader
{
    QDateTime StartDate = OleDateToDateTime(0.0);
    QDateTime EndDate = OleDateToDateTime(0.0);
    qint32 MSTimeElapsed = 0;
    qint16 DSNumber = 0;
    qint16 DSType = 0;
    qint16 DSTypeNumber = 0;
    qint16 DirectionCarriage = 0;
    qint32 SampleCount = 0;
    qint32 StartTimer = 0;
    qint32 UserVariableCount = 0;
    std::array<QString, kUserVariableSlots> UserVarName;
    std::array<QString, kUserVariableSlots> UserVarUnits;
    std::array<QString, kUserVariableSlots> UserVarValue;
    qint16 PowderHeightKnown = 0;
    float PowderHeight = 0.0F;
    qint16 SampleMassKnown = 0;
    float SampleMass = 0.0F;
    std::array<float, 8> Flags{};
    qint16 AutoImportFlag = 0;
    qint16 DirectionSpindle = 0;
    QByteArray NotInterpreted568 = QByteArray(4, '\0');
    float AirVelocityDemand = 0.0F;
    float AirPressureDemand = 0.0F;
    float PCForceDemand = 0.0F;
    float HoldForceDemand = 0.0F;
    float TestForceDemand = 0.0F;
    qint32 DebugVariableCount = 0;
    qint32 ExtraChannelField = 0;
    QString Spare;
};

} // namespace sorvala
