#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace sorvala::test {

// Writes synthetic instrument data files (.tzb) of every version code 13 (1.0) to
// 31 (3.4), straight from the published layouts: preamble, file header, vessel and
// blade sections, then whatever parts the test appends (data sets and tagged
// sections as the later readers need them). Every field has a sensible physical
// default and can be set; fields that a layout of the chosen version does not hold
// are simply not written. The builder knows nothing of the reader.
//
// Dates are OLE Automation day counts (days since 1899-12-30). Texts are written
// as Windows-1252, padded to their field width with spaces (or NULs when
// PadTextsWithNul is set); a longer text is cut at the width.
class DataFileBuilder
{
public:
    struct Preamble
    {
        QByteArray Magic = QByteArray("TZ_BIN\r\n", 8);
        QByteArray NotInterpreted = QByteArray(32, '\0');
        // The 4 bytes of the version number; empty: those of the version code.
        std::optional<quint32> VersionBits;
    };

    // The file header under the names of the current layout. The older layouts
    // take what they hold from the same fields: batch and log reference from Batch
    // and LogRef, and their own test-variable blocks from the fields below.
    struct Header
    {
        qint32 InstrumentSerial = 1234;
        double DateTime = 45000.4375; // 2023-03-15 10:30
        QString UserName = QStringLiteral("A. Operator");
        qint32 TestNumber = 17;
        QString Material = QStringLiteral("Limestone powder");
        std::optional<qint32> DSCount; // empty: the number of data sets written
        QString ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Stability and Variable Flow Rate.tzs");
        QString OriginalDFNameFull = QStringLiteral("C:\\Tressel\\Data\\Limestone_0017.tzb");
        QString Notes = QStringLiteral("Room 21 C, 40 % RH");
        std::array<QString, 6> UserVarName;
        std::array<QString, 6> UserVarUnits;
        std::array<QString, 6> UserVarValue;
        float InitialMass = 142.6F;
        float SplitMass = 0.0F;
        double LastSysTorqueCal = 44900.0;
        double LastSysForceCal = 44901.0;
        double LastSysHeightCal = 44902.0;
        double LastSysSpeedCal = 44903.0;
        double LastAuditTorqueCal = 44800.5;
        double LastAuditForceCal = 44801.5;
        double LastAuditHeightCal = 44802.5;
        qint32 OriginalProgramTypeID = 16;
        qint16 TZVersionMajor = 4;
        qint16 TZVersionMinor = 2;
        qint16 TZVersionRevision = 11;
        double TZCompileDate = 44700.75;
        qint32 TZSize = 2457600;
        qint16 HasAirData = 0;
        qint16 HasPressureData = 0;
        QByteArray NotInterpreted1754 = QByteArray(8, '\0');
        QString Batch = QStringLiteral("B-2023-04");
        QString LogRef = QStringLiteral("LR-118");
        std::array<double, 3> NotInterpretedDates = {0.0, 0.0, 0.0};
        qint32 ACUSerialNumber = -1;
        qint32 MemTotalMB = 8192;
        qint32 MemAvailableMB = 5120;
        qint32 MemVirtTotalMB = 16384;
        qint32 MemVirtAvailableMB = 12288;
        QString BetaTag;
        qint32 WindowsRunningTime = 3600000;
        qint32 TestProgramUID = 0;
        qint32 TestProgramRevisionID = 0;
        QString Spare;

        // Version 1.1 to 1.6 (codes 14-19): eight test variables of 16 characters.
        std::array<QString, 8> TestVarNames;
        std::array<QString, 8> TestVarUnits; // the block the instrument keeps between them
        std::array<QString, 8> TestVarValues;
        QString V11Spare;

        // Version 1.0 (code 13): the test-variable values as one comma list.
        QString TestVariableList;
        QByteArray V10NotInterpreted136 = QByteArray(8, '\0');
        QString V10NotInterpreted176;
        QString V10Spare;
    };

    struct Vessel
    {
        qint32 VesselID = 3;                // layouts of codes 16 and later
        QString Name = QStringLiteral("50 mm x 160 mL Borosilicate");
        float Diameter = 50.0F;             // mm
        float SecondValue = 160.0F;         // written as an Integer by codes 13-15
        quint32 ThirdValue = 0;             // 4 bytes, codes 16 and later
        qint16 NotInterpreted80 = 0;        // codes 21 and later
        float SplitHeight = 0.0F;           // thousandths of a mm, codes 21 and later
        float SplitVolume = 0.0F;           // mL, codes 21 and later
        QByteArray NotInterpreted90 = QByteArray(80, '\0');
        QString Spare;                      // S20 (codes 16-20) or S212 (21 and later)
        QString OldText;                    // the S18 / S14 at the end of codes 13-15
    };

    struct Blade
    {
        qint32 BladeID = 5;                 // codes 21 and later
        QString Name = QStringLiteral("48 mm Blade");
        float Diameter = 48.0F;             // mm
        quint32 SecondValue = 0;            // 4 bytes
        quint32 ThirdValue = 0;             // 4 bytes, codes 17 and later
        QString Spare;                      // S16 (codes 13-20) or S180 (21 and later)
    };

    // One debug variable of a step (88 bytes after its id).
    struct DebugVariable
    {
        qint32 Id = 0x43455311; // set a wrong one to test the reader's check
        qint32 Number = 1;
        QString Name = QStringLiteral("PID Gain");
        QString Value = QStringLiteral("0.75");
        QString Units;
        qint32 Mode = 0;
    };

    // One data-set section: the step header under the names of the current layout
    // (the older layouts take what they hold from the same fields), the debug
    // variables, the samples and the extra channels.
    //
    // Samples are the ten recorded columns in the units of the file: 0 test time
    // (ms), 1 tip speed (mm/s), 2 helix angle (degrees), 3 height (mm), 4 force
    // (N), 5 torque (mNm), 6 energy (mJ), 7 energy gradient (mJ/mm), 8 and 9
    // spare. Version 1.3 (code 18) keeps test time in seconds: the builder writes
    // column 0 / 1000 there. The 28-byte records of codes 13 to 16 hold columns 1
    // to 7; the 32-byte records of code 17 hold columns 0 to 7 (a layout the
    // reader does not know).
    struct DataSet
    {
        qint32 SectionId = 0x43455301;
        double StartDate = 45000.4375;
        double EndDate = 45000.4400;
        qint32 MSTimeElapsed = 0;
        qint16 DSNumber = 1;
        qint16 DSType = 0;
        qint16 DSTypeNumber = 0;
        qint16 DirectionCarriage = 1;
        std::optional<qint32> SampleCount; // empty: the number of samples written
        qint32 StartTimer = 0;
        std::optional<qint32> UserVariableCount; // empty: the slots with a name
        std::array<QString, 6> UserVarName;
        std::array<QString, 6> UserVarUnits;
        std::array<QString, 6> UserVarValue;
        qint16 PowderHeightKnown = 0;
        float PowderHeight = 0.0F;
        qint16 SampleMassKnown = 0;
        float SampleMass = 0.0F;
        std::array<float, 8> Flags{};
        qint16 AutoImportFlag = 0;
        qint16 DirectionSpindle = 0;
        float AirVelocityDemand = 0.0F;
        float AirPressureDemand = 0.0F;
        float PCForceDemand = 0.0F;
        float HoldForceDemand = 0.0F;
        float TestForceDemand = 0.0F;
        QList<DebugVariable> DebugVariables;
        std::optional<qint32> DebugVariableCount; // empty: the number written
        qint32 ExtraChannelField = 0;             // bytes of extra channels per sample
        QStringList ExtraChannelNames;            // field / 4 names are written
        QList<std::array<float, 10>> Samples;

        // A traverse of n samples every 100 ms: height from `fromMm` to `toMm`,
        // force, torque, energy and gradient that vary from sample to sample.
        static DataSet Traverse(qint16 type, qint32 n, float fromMm, float toMm);
    };

    // One written record of a Build: where it lies in the file.
    struct Record
    {
        QString Label;
        qint64 Offset = 0;
        qint64 Size = 0;
    };

    explicit DataFileBuilder(qint32 versionCode = 31);

    qint32 VersionCode() const { return m_VersionCode; }
    // The 4 bytes of the version number of a code 13-31 (0 for any other code).
    static quint32 VersionBitsOfCode(qint32 versionCode);

    Preamble& preamble() { return m_Preamble; }
    Header& header() { return m_Header; }
    Vessel& vessel() { return m_Vessel; }
    Blade& blade() { return m_Blade; }

    // Section ids written before the vessel and blade records (set wrong ones to
    // test the reader's checks).
    qint32 VesselSectionId = 0x43455302;
    qint32 BladeSectionId = 0x43455303;
    bool PadTextsWithNul = false;

    // Data-set sections, written straight after the blade in the order appended;
    // the header's DSCount defaults to their number.
    DataFileBuilder& AppendDataSet(const DataSet& dataSet);
    QList<DataSet>& dataSets() { return m_DataSets; }
    // The bytes of one data-set section (id included) in the layout of the code.
    static QByteArray DataSetBytes(const DataSet& dataSet, qint32 versionCode, bool padWithNul = false);

    // Parts written after the data sets, in the order appended.
    DataFileBuilder& AppendSection(qint32 id, const QByteArray& body, const QString& label);
    DataFileBuilder& AppendRaw(const QByteArray& bytes, const QString& label);

    // --- Tagged sections after the data sets, each written with its id.
    struct TestEvent // 128 bytes
    {
        qint32 EventType = 1;
        double DateTime = 45000.44;
        QString Notes = QStringLiteral("Test started");
    };
    struct AnalysisMacro // 1024 bytes
    {
        qint32 EquationId = 0;
        QString Name = QStringLiteral("BFE");
        QString Text = QStringLiteral("1234.5");
        QString DisplayFormat = QStringLiteral("0.00");
        QString Units;
        QString Spare;
    };
    struct TestInformation // 256 bytes
    {
        qint32 InfoId = 2;
        QString NotInterpreted;
        QString Text = QStringLiteral("Split bulk density (85ml)");
        float Value = 0.507F;
        QString TextA = QStringLiteral("g/ml");
        QString TextB = QStringLiteral("BD");
        QString NotInterpreted216;
    };
    struct AIBInfo // 808 bytes
    {
        qint32 BusType = 1;
        qint32 HWVersion = 3;
        qint32 DevType = 7;
        qint32 DevSerialNum = 40211;
        QString Vendor = QStringLiteral("Velmora Instruments");
        QString Module = QStringLiteral("AIB-2");
        qint16 UARTLineDrivers = -1;
        qint16 AnalogCircuit = 0;
        qint16 DigitalMFC = -1;
        qint16 DigitalPressure = 0;
        qint32 MFCStatus0 = 2;
        qint32 MFCStatus1 = 3;
    };
    struct CalibrationBlock // 88 bytes
    {
        double SystemDate = 44990.5;
        double AuditDate = 44995.25;
        qint32 SystemPass = -1;
        qint32 AuditPass = 0;
        QString SystemUser = QStringLiteral("Service");
        QString AuditUser = QStringLiteral("Auditor");
    };
    struct ACUInfo // 1024 bytes
    {
        float Ch1Capacity = 500.0F;
        float Ch2Capacity = 2000.0F;
        qint32 SolenoidValveConfig = -1;
        CalibrationBlock Velocity;
        QByteArray MFCSerial = QByteArray("MFC-0042"); // raw S10 bytes
        qint16 HasPressureModule = -1;
        std::array<float, 3> PressureCalibrated = {1.0F, 0.0F, 1.0F}; // 25, 50, 62 mm
        CalibrationBlock Pressure;
        float PressureResolution = 0.05F;
        float PressureRangeMin = -10.0F;
        float PressureRangeMax = 250.0F;
        float EPROMReadTime = 1.5F;
    };
    struct Modification // 68 bytes + the six texts
    {
        qint32 ModificationId = 1;
        double DateTime = 45001.5;
        QString User = QStringLiteral("Editor");
        QString NameOld = QStringLiteral("Material");
        QString NameNew = QStringLiteral("Material");
        QString ValueOld = QStringLiteral("Limestone");
        QString ValueNew = QStringLiteral("Limestone powder");
        QString UnitsOld;
        QString UnitsNew;
        // Lengths written in place of the texts' own (to write a broken record).
        std::optional<std::array<qint32, 6>> Lengths;
    };

    static QByteArray TestEventBytes(const TestEvent& r);
    static QByteArray AnalysisMacroBytes(const AnalysisMacro& r);
    static QByteArray TestInformationBytes(const TestInformation& r);
    static QByteArray AIBInfoBytes(const AIBInfo& r);
    static QByteArray ACUInfoBytes(const ACUInfo& r);
    static QByteArray ModificationBytes(const Modification& r);
    // A Long length, then the bytes.
    static QByteArray LengthTextBytes(const QByteArray& text);

    DataFileBuilder& AppendFileCheckSum();
    DataFileBuilder& AppendTestEvent(const TestEvent& r);
    DataFileBuilder& AppendAnalysisMacro(const AnalysisMacro& r);
    DataFileBuilder& AppendTestInformation(const TestInformation& r);
    // The test program as the instrument ran it, bytes as stored.
    DataFileBuilder& AppendTestProgram(const QByteArray& text);
    DataFileBuilder& AppendIniString(const QByteArray& text);
    DataFileBuilder& AppendAIBInfo(const AIBInfo& r);
    DataFileBuilder& AppendACUInfo(const ACUInfo& r);
    DataFileBuilder& AppendModification(const Modification& r);
    DataFileBuilder& AppendEndOfFile();
    // One section of every kind, the end-of-file id, then a modification record
    // and two stray bytes that the reader must not reach.
    DataFileBuilder& AppendEveryTaggedSection();

    // The whole file; `records` receives every written record in file order.
    QByteArray Build(QList<Record>* records = nullptr) const;
    // Writes Build() to a file; false when the file cannot be written.
    bool WriteTo(const QString& path) const;

private:
    struct Part
    {
        QString Label;
        QByteArray Bytes;
    };

    qint32 m_VersionCode;
    Preamble m_Preamble;
    Header m_Header;
    Vessel m_Vessel;
    Blade m_Blade;
    QList<DataSet> m_DataSets;
    QList<Part> m_Trailing;
};

// Little-endian field writer used by the builder (and by tests that write a broken
// record by hand).
class ByteWriter
{
public:
    void Long(qint32 value);
    void Integer(qint16 value);
    void Single(float value);
    void SingleBits(quint32 bits);
    void Double(double value);
    void Bytes(const QByteArray& bytes, qint64 size); // cut or padded with NULs
    void Text(const QString& text, qint64 width, char pad = ' ');
    qint64 Size() const { return m_Data.size(); }
    const QByteArray& Data() const { return m_Data; }

private:
    QByteArray m_Data;
};

// A text as Windows-1252 bytes ('?' for a character the code page lacks).
QByteArray ToWindows1252(const QString& text);

} // namespace sorvala::test
