#pragma once
#include "datafile/DataFileRecords.h"
#include "datafile/DataFileSectionRecords.h"
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"
#include "platform/clsObjectRegistry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <pugixml.hpp>

class QIODevice;

namespace sorvala {

class clsBinCursor;
class ISpreadsheetSheet;
class clsDataFileEquations;
class clsDataFileModification;
class clsDataSet;
class clsEqn;
class clsSeries;
class clsStringList;

// One test-information record of a data file (id, value, two short texts, a text).
struct TestInformationRecord
{
    qint32 InfoID = 0;
    float Value = 0.0F;
    QString TextA; // 8 characters
    QString TextB; // 8 characters
    QString Text;  // 128 characters
};

// The in-memory model of one imported instrument data file: its header, vessel and
// blade records, its test steps and equations, and the facts that the rest of the
// program reads from it.
//
// Reading reports its progress through DataSetImportStatus: 2 before the first data
// set (value DSCount), 3 before each data set (its 0-based position), 4 after the
// last one and again at the end of IO_ImportFile (text "Failed to import" when the
// import failed).
class clsDataFile : public QObject, public RegisteredObject<clsDataFile>, public LiveCounted<clsDataFile>
{
    Q_OBJECT
public:
    static constexpr const char* ClassName = "clsDataFile";
    static constexpr qint32 StreamTypeCount = 25;

    clsDataFile();
    ~clsDataFile();
    clsDataFile(const clsDataFile&) = delete;
    clsDataFile& operator=(const clsDataFile&) = delete;

    // Both let go of the steps and equations; Master_ClearSession also reports its
    // progress in the status bar and lets pending messages run.
    void Destroy();
    void Master_ClearSession();

    // --- identity and session state
    qint32 UID() const { return ObjectId(); }
    QString UIDStr() const;
    float Index() const { return static_cast<float>(m_Index); }
    // Rounds halves to even.
    void Index(float value);
    const QString& DFNameFull() const { return m_Front.DFNameFull; }
    // The name is part of the front: its texts are kept by the front's revision.
    void DFNameFull(const QString& value)
    {
        NameChanging(value);
        m_Front.DFNameFull = value;
        RaiseValuesRevision();
    }
    // Moves whenever a file that has a full name is given another (a rename;
    // the reader names a file before anything holds it, and the program
    // renames none): whatever keeps files in the fixed order of their names
    // (DataFileComesBefore) then puts them in order again.
    static quint64 NamesRevision() { return s_NamesRevision; }
    float DFSizeKB() const { return m_DFSizeKB; }
    void DFSizeKB(float value) { m_DFSizeKB = value; }
    bool FlagForRemove() const { return m_FlagForRemove; }
    void FlagForRemove(bool value) { m_FlagForRemove = value; }
    qint32 AnalysisTypeID() const { return m_AnalysisTypeID; }
    // The steps' kept values may follow the type.
    void AnalysisTypeID(qint32 value)
    {
        m_AnalysisTypeID = value;
        RaiseValuesRevision();
    }
    qint32 TC_Seconds() const { return m_TC_Seconds; }
    void TC_Seconds(qint32 value) { m_TC_Seconds = value; }

    // --- equations: every equation of the file is made and updated through
    // Equations().UpdateEquationValue (or the forwarder below).
    clsDataFileEquations& Equations() { return *m_Equations; }
    const QList<std::shared_ptr<clsEqn>>& EquationList() const;
    QList<std::shared_ptr<clsEqn>>& NewEquationCollection();
    QString EqnLog() const;
    bool UpdateEquationValue(const QString& name, const QVariant& value, const QString& units, bool inError,
                             bool grouped, const QString& description, const QString& displayFormat,
                             bool displayByDefault, qint32 seriesUID, bool placeholder,
                             std::shared_ptr<clsEqn>& equation, const QString& source, bool scan);

    // --- test steps
    const KeyedCollection<clsDataSet>& DSList() const { return m_DSList; }
    // The steps change only through these: the accumulated and normalised
    // values read all the steps, so each change raises the values' revision.
    void AddDataSet(const std::shared_ptr<clsDataSet>& dataSet);
    void ClearDataSets();
    const KeyedCollection<clsDataSet>& ImportWarningDataSetsColl() const { return m_ImportWarningDataSets; }
    void AddImportWarningDataSet(const std::shared_ptr<clsDataSet>& dataSet);
    bool DataSetsRead() const { return m_DataSetsRead; }
    // File position just after the blade record.
    qint64 DataSetStart() const { return m_Front.DataSetStart; }

    // Availability of channel type 0 to 24; std::invalid_argument for any other.
    bool DataStreamAvailable(qint32 type) const;
    void DataStreamAvailable(qint32 type, bool value);

    // --- the front of the file as read
    const DataFileFront& Front() const { return m_Front; }
    // Replaces the front (the reader; tests that make a file by hand).
    void Front(const DataFileFront& value);

    // Revision of what the steps' kept values read (the front, the split height,
    // the steps' ranges, links, types and results): raised by every setter of
    // such a field, so that a step uses a kept value only while it is current.
    quint64 ValuesRevision() const { return m_ValuesRevision; }
    void RaiseValuesRevision() { ++m_ValuesRevision; }
    // Moves with every change to the session user variables and to the
    // file's own (not grouped) equations: with ValuesRevision, what a value
    // read from the file by a series may have changed with.
    quint64 UserValuesRevision() const;
    // Moves with every change of what the file's own equations give by name:
    // the values they are worked out from (the two revisions above), the list
    // of equations and their names. The values series give grouped equations
    // leave it:
    // an equation of the file never reads them.
    quint64 EquationValuesRevision() const;

    // Header properties (texts trimmed).
    qint32 InstrumentSerialNumber() const { return m_Front.Header.InstrumentSerialNumber(); }
    QDateTime DateTime() const { return m_Front.Header.DateTime; }
    QString UserName() const;
    qint32 TestNumber() const { return m_Front.Header.TestNumber; }
    QString Material() const;
    qint32 DSCount() const { return m_Front.Header.DSCount; }
    QString ProgramNameFull() const;
    QString OriginalDFNameFull() const;
    QString DataFile() const { return OriginalDFNameFull(); }
    QString Notes() const;
    float InitialMass() const { return m_Front.Header.InitialMass; }
    float SplitMass() const { return m_Front.Header.SplitMass; }
    QDateTime LastSysTorqueCal() const { return m_Front.Header.LastSysTorqueCal; }
    QDateTime LastSysForceCal() const { return m_Front.Header.LastSysForceCal; }
    QDateTime LastSysHeightCal() const { return m_Front.Header.LastSysHeightCal; }
    QDateTime LastSysSpeedCal() const { return m_Front.Header.LastSysSpeedCal; }
    QDateTime LastAuditTorqueCal() const { return m_Front.Header.LastAuditTorqueCal; }
    QDateTime LastAuditForceCal() const { return m_Front.Header.LastAuditForceCal; }
    QDateTime LastAuditHeightCal() const { return m_Front.Header.LastAuditHeightCal; }
    qint32 OriginalProgramTypeID() const { return m_Front.Header.OriginalProgramTypeID; }
    qint16 TZVersionMajor() const { return m_Front.Header.TZVersionMajor; }
    qint16 TZVersionMinor() const { return m_Front.Header.TZVersionMinor; }
    qint16 TZVersionRevision() const { return m_Front.Header.TZVersionRevision; }
    QString BetaTag() const;
    QDateTime TZCompileDate() const { return m_Front.Header.TZCompileDate; }
    qint32 TZSize() const { return m_Front.Header.TZSize; }
    bool HasAirData() const { return m_Front.Header.HasAirData != 0; }
    bool HasPressureData() const { return m_Front.Header.HasPressureData != 0; }
    QString Batch() const;
    QString LogRef() const;
    bool BatchFromUserVar() const { return m_Front.Header.BatchFromUserVar; }
    bool LogRefFromUserVar() const { return m_Front.Header.LogRefFromUserVar; }
    qint32 MemTotalMB() const { return m_Front.Header.MemTotalMB; }
    qint32 MemAvailableMB() const { return m_Front.Header.MemAvailableMB; }
    qint32 MemVirtTotalMB() const { return m_Front.Header.MemVirtTotalMB; }
    qint32 MemVirtAvailableMB() const { return m_Front.Header.MemVirtAvailableMB; }
    qint32 ACUSerialNumber() const { return m_Front.Header.ACUSerialNumber; }
    bool ACUInfoPresent() const { return m_Front.Header.ACUSerialNumber != -1; }
    QString ACUSerialNumberText() const;
    QString TZVersionText() const;
    qint32 TestProgramUID() const { return m_Front.Header.TestProgramUID; }
    qint32 TestProgramRevisionID() const { return m_Front.Header.TestProgramRevisionID; }
    qint32 DataFileVersion() const { return m_Front.Preamble.DataFileVersion; }
    const QString& ProgramString() const { return m_ProgramString; }
    void ProgramString(const QString& value) { m_ProgramString = value; }
    qint32 ProgramStringCRC() const { return m_ProgramStringCRC; }
    void ProgramStringCRC(qint32 value) { m_ProgramStringCRC = value; }
    QString VesselName_Initial() const;
    float VesselSplitVolume_Initial() const { return m_Front.Vessel.SplitVolume; }
    QString BladeName_Initial() const;
    float BladeDiameter_Initial() const { return m_Front.Blade.Diameter; }

    // Derived texts and values.
    QString DFName() const;
    QString DFNameNoExt() const;
    QString OriginalDFName() const;
    QString OriginalDFNameNoExt() const;
    QString ProgramName() const;
    QString ProgramNameNoExt() const;
    QString InstrumentSerialNumberText() const;
    QString TZVersionFull() const;
    QString WindowsRunningTime() const;
    QString OriginalProgramTypeText() const;
    QString AnalysisTypeText(bool withProgramType) const;
    QString VesselDiameter_Initial() const;
    QString VesselRadius_Initial() const;
    float BladeRadius_Initial() const { return m_Front.Blade.Diameter / 2.0F; }
    float SplitBulkDensity() const;
    // Whether the file records a split of its powder column: the split's
    // test-information record (which holds the split bulk density) or a
    // Vessel Split event. The header's split mass was measured only then; the
    // split bulk density only where that record is there. A file without
    // them holds 0 in both, which nobody measured.
    bool SplitMassRecorded() const;
    bool SplitBulkDensityRecorded() const;

    // --- header user variables (slots 0 to 5; std::invalid_argument for any other)
    qint32 DFUserVariable_Count() const { return m_Front.Header.DFUserVariable_Count(); }
    QString DFUserVariable_Name(qint32 n) const;
    QString DFUserVariable_Units(qint32 n) const;
    QString DFUserVariable_Value(qint32 n) const;
    QString DFUserVariable_NameUnits(qint32 n) const;
    bool DFUserVariable_Find(const QString& name, QString& value, QString& units) const;

    // --- workbook export and the values a data export asks of a file
    // The file's raw data into the sheet: one block per step from row 12, the
    // header lines in rows 1 to 10. The caller makes and shows the workbook.
    void IO_ExportToExcel(ISpreadsheetSheet& sheet);
    // The steps in automatic use (shear steps only for shear-cell and
    // wall-friction files), counted anew.
    qint32 AutoImportCount();
    // Mode 1 the X value, mode 2 the Y value of code `variableCode` of the N-th
    // (from 0) counted step, as number text; "Error" and false for a step or
    // mode that is not there; "n/a" for a value the step did not measure
    // (clsDataSet::YValueAvailable, X1ValueAvailable).
    bool ExportDataPoint(qint32 mode, qint32 n, qint32 variableCode, QString& text);
    // The same value as the Single it is; false, value untouched, as above.
    // `measured`, when given, receives whether the step measured the value
    // (a value it did not reads 0).
    bool ExportDataPoint(qint32 mode, qint32 n, qint32 variableCode, float& value, bool* measured = nullptr);
    // The customer value of that name ("Big Bag" only): "1", "2" or the header
    // variable's own text marked as text; false, value unchanged, otherwise.
    bool GetCustomerDerivedValue(const QString& name, QString& value) const;
    // The file's row of a Rep+VFR report sheet at `row`, which then moves on by
    // one: name, instrument, program, test number, date, user, the BFE, SI, FRI,
    // SE and CBD equations ("-" when missing) and the masses in columns 1 to 13,
    // then each given step's total energy in column 13 + its name's place (from
    // 1) in stepNames (see RepVfrStepName); a step whose name is not listed is
    // left out.
    void IO_ExportToExcel_QRX(ISpreadsheetSheet& sheet, qint32& row, const QList<std::shared_ptr<clsDataSet>>& dataSets,
                              const clsStringList& stepNames);
    bool DFUserVariable_Remove(const QString& name);

    // --- session user variables (an item's text is the name, its Str1 the value)
    std::shared_ptr<clsStringList> UserVariable_StrList();
    void UserVariable_StrList(const std::shared_ptr<clsStringList>& value)
    {
        m_UserVariables = value;
        ++m_UserVariablesRevision;
    }
    bool UserVariable_Add(const QString& name, const QString& value);
    // The file's value of the variable: false, and an empty value, when the
    // file holds no such variable or holds "-" (the editor's mark for a file
    // without a value, which sessions may hold), so that every reader puts
    // such a file with those that lack the variable. A blank value is read as
    // it stands; every reader names it as it names a missing one.
    bool UserVariable_Get(const QString& name, QString& value);
    // Whether the file's list holds the name (any case), with a value or not.
    bool UserVariable_Holds(const QString& name);
    // Whether two names find one variable: the rule by which every reader
    // looks a user variable up in a file's list (case ignored, blanks counted).
    static bool UserVariable_SameName(const QString& a, const QString& b);
    // A stored text that stands for no value: blank, or "-" (blanks around it ignored).
    static bool UserVariable_IsNoValue(const QString& value);
    bool UserVariable_Remove(const QString& name);
    void UserVariable_ClearAll();

    // --- tagged sections
    const QList<TestEventRecord>& TestEventList() const { return m_TestEvents; }
    // The stored text of the INI section ("" when the file has none).
    const QString& IniString() const { return m_IniString; }
    bool AIBInfoPresent() const { return m_AIBInfoPresent; }
    const AIBInfoRecord& AIBInfo() const { return m_AIBInfo; }
    bool ACUInfoRecordPresent() const { return m_ACUInfoPresent; }
    const ACUInfoRecord& ACUInfo() const { return m_ACUInfo; }
    const QList<std::shared_ptr<clsDataFileModification>>& ModificationList() const { return m_Modifications; }

    // --- lookups and summaries over the steps
    bool HasDataSet(qint32 dsType, qint32 dsTypeNumber, std::shared_ptr<clsDataSet>& dataSet) const;
    const QList<TestInformationRecord>& TestInformationList() const { return m_TestInformation; }
    // The split bulk density of codes 22 and 23 is read from it: a new list
    // raises the values' revision.
    void TestInformationList(const QList<TestInformationRecord>& value)
    {
        m_TestInformation = value;
        RaiseValuesRevision();
    }
    bool TestInfo(qint32 infoID, float& value, QString& textA, QString& textB, QString& text) const;
    std::shared_ptr<clsDataSet> BFEDataSet();
    bool ConstantAirVelocity(float& velocity) const;
    void CalculateCycleNumbers();
    // Links the steps in file order, passing over Auto-Turn steps (type 2), which
    // stay unlinked, then lays the steps' test times end to end: each step starts
    // where the one before it ended, the first at 0.
    //
    // The times are laid out when a step's samples or test times are first read
    // (EnsureTestTimeLaidOut, which every such reader calls): then every step's
    // range comes from its time column alone and a step not yet decoded applies
    // its offset when it is. So the import reads no sample.
    void LinkDataSets();
    // Lays the test times out now if LinkDataSets left that to do (checked on
    // every stream read, so the check is inline).
    void EnsureTestTimeLaidOut()
    {
        if (m_TestTimePending)
            LayOutTestTime();
    }
    // The split height and its step, once the split analysis has found them; a
    // height of 0 until then, and where it found no split.
    void FirstForceHeight_mm(std::shared_ptr<clsDataSet>& dataSet, float& height) const;
    // The height of a split: of the first force of its step, or of the vessel
    // record where that step has none (no step then). With `split` false the
    // analysis found no split to measure a height at, and the height is 0.
    void SetFirstForceHeight(const std::shared_ptr<clsDataSet>& dataSet, float height, bool split = true);
    // Whether the split analysis found a Vessel Split event and the step that
    // started first after it. Without them the split height of 0 is one nobody
    // measured.
    bool SplitHeightRecorded() const { return m_SplitHeightComputed && m_SplitHeightFound; }

    // The file fact of a code 1 to 31 as text, with its kind: 2 number, 3 whole
    // number, 4 text, 5 date. Unknown codes give "" and kind 4. The split mass
    // (29) and split bulk density (31) of a file that records no split, and the
    // split height (30) of one where no split height was found, are not
    // available: "n/a" with eqnInError set, as an equation in error reads.
    void DFVariable_Idx(qint32 code, const QString& equationName, bool& eqnGrouped, qint32& kind, bool& eqnInError,
                        qint32 seriesUID, QString& text) const;
    // The text alone of the file fact of a code, for lists that show it.
    QString DFVariableText(qint32 code) const;

    // --- reading
    // Reads the preamble, header, vessel and blade; the cursor then stands at the
    // first data set.
    bool IO_ImportFileHeader(clsBinCursor& cursor, const QString& fileName, QString& message);
    // Reads the DSCount data-set sections from the data-set start, then numbers
    // the steps by type. The steps read before a failure stay in the list.
    bool IO_ImportDataSets(clsBinCursor& cursor, QString& message, bool loadSamples);
    // Reads the tagged sections from the cursor's position up to the end-of-file
    // section or the end of the data.
    bool IO_ImportSections(clsBinCursor& cursor, QString& message);
    // Reads a whole file from its bytes: front, data sets (unless header-only),
    // tagged sections, then the import analysis. On failure the message holds the
    // chained texts; what was read before the failure stays on the object.
    bool IO_ImportFile(const QByteArray& bytes, const QString& fileName, bool headerOnly, QString& message);
    // Reads the whole file from a device opened for reading at its start. A file
    // over MaxFileBytes is refused before anything is read ("file too large"), and
    // a read or an import that runs out of memory fails this file only. Header-only
    // reads of a device that knows its size read no more than kCurrentFrontSize
    // bytes, whatever the file's size, and take DFSizeKB from that size.
    bool IO_ImportFile(QIODevice& device, const QString& fileName, bool headerOnly, QString& message);
    // Far above any instrument's file: a larger one is not a data file.
    static constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;

    // The import analysis steps that belong to the reader: the wall-friction check
    // (program type 32 with a wall-friction step gives analysis type 34) and the
    // assignment of the automatic use of the steps when none is in automatic use.
    void CheckWallFriction();
    void AssignAutoImport();

    // --- equations, steps and events by name or reference
    // The value of the first equation (in list order) whose name, name with
    // units or original name with units matches `name` without regard to case.
    // A grouped equation answers its value for the series `seriesUID` (0: none;
    // with none and `huntForSeries` the series that shows this file is looked
    // for, and handed back when found); without a series, or for a series
    // that never worked it out, it is in error (its value stays as passed
    // without a series). False, changing nothing, when no equation matches.
    bool GetEqnValue(const QString& name, float& value, QString& units, bool& grouped, bool& inError,
                     qint32& seriesUID, bool huntForSeries, qint32 analysisType) const;
    // The first series of an automatic data group's main graph that shows this
    // file, among the groups of the analysis type that hold the file; false,
    // with `series` empty, when there is none.
    bool FindSeriesWithDataFile(std::shared_ptr<clsSeries>& series, qint32 analysisType) const;
    // A step reference of the equation language: "C" and a number is that
    // Conditioning step, any other letter and a number that Test step (by
    // DSTypeNumber). False, with `dataSet` empty, for a step the file lacks or a
    // reference whose rest is not a whole number.
    bool GetDataSet_EquID(const QString& reference, std::shared_ptr<clsDataSet>& dataSet) const;
    // The first step of a type with a step number; `dataSet` empty when none.
    bool GetDataSetNumber(qint32 dsType, qint32 dsNumber, std::shared_ptr<clsDataSet>& dataSet) const;
    // The 25 mm Rep+VFR dynamic test: 69 steps and its program name.
    bool Is_25mm_REP_VFR() const;
    qint32 TestEvent_Count() const { return static_cast<qint32>(m_TestEvents.size()); }
    // Event n, 0 to TestEvent_Count() - 1 (std::out_of_range for any other).
    QDateTime TestEvent_EventDataTime(qint32 n) const;
    qint32 TestEvent_EventType(qint32 n) const;
    QString TestEvent_EventTypeText(qint32 n) const;
    // The notes as stored, trailing blanks included.
    QString TestEvent_EventNotes(qint32 n) const;
    // Instrument, program, operator, vessel and blade, then the test events with
    // their severity colour tags; lines end with CR LF, label and value are
    // separated by a Tab.
    QString Description_ToolTip() const;

    // --- helpers of the import analysis and its result families
    // True as soon as one step (file order) has a step variable of that name.
    bool AnyDataSetHasVariable(const QString& name) const;
    // The steps in automatic use, in file order (a new collection).
    KeyedCollection<clsDataSet> AutoImportDataSets();
    // Writes one derived result as an equation of the file the way every result
    // of the import analysis is written: display format "0.00", no series, the
    // source "Import Analysis - " and the family.
    bool WriteImportResult(const QString& name, const QVariant& value, const QString& units, bool inError,
                           bool grouped, const QString& description, bool displayByDefault, bool placeholder,
                           const QString& family, bool scan, std::shared_ptr<clsEqn>& equation);
    // Whether the steps of the import analysis that a session file of an older
    // version brings with it run: not while a session file below version 3 is
    // being loaded.
    bool SessionGatedStepsRun() const;
    // The operations of the last import analysis, in the order they ran.
    const QStringList& ImportAnalysisStepsRun() const { return m_ImportStepsRun; }

    // --- writing
    // Writes the front as held (preamble, header, vessel, blade) over the front of
    // the file at `path` (a copy of the file read), leaving every later byte as it
    // is. Only files of version codes 21 to 31 have the layouts that are written;
    // older ones are refused. The file is replaced only by a complete new one.
    bool IO_ExportFile(const QString& path, QString& message);

    // --- session file
    // Writes the file's element: "Type" "DataFile", "Idx", the path, the step
    // count, the size and the session user variables. Numbers the equations 1,
    // 2, 3 ... in list order. Always true.
    bool XML_Save(pugi::xml_node parent, const QString& name);
    // The first equation whose original or new name is exactly `name`; with
    // createIfMissing a value-0 placeholder of that name is made when there is
    // none, marked as made for a series (neither the file nor its import gives
    // it). `found` tells whether an equation came back.
    void XML_EquationList_Str(const QString& name, std::shared_ptr<clsEqn>& equation, bool createIfMissing,
                              bool& found);

signals:
    void DataSetImportStatus(qint32 status, const QString& text, qint32 value);

private:
    // Moves the names' revision when a named file is given another name.
    void NameChanging(const QString& name)
    {
        if (!m_Front.DFNameFull.isEmpty() && name != m_Front.DFNameFull)
            ++s_NamesRevision;
    }
    static inline quint64 s_NamesRevision = 0;
    // One header line of the raw-data export: label and text, then the next row.
    static void WriteExcelLabelValue(ISpreadsheetSheet& sheet, const QString& label, const QString& text,
                                     qint32& row);
    bool ReadTestProgram(clsBinCursor& cursor, QString& message);
    bool ReadLengthText(clsBinCursor& cursor, QByteArray& bytes, QString& message);
    void AddAnalysisMacro(const clsBinCursor& cursor, qint64 at);
    void ImportAnalysis();
    void LayOutTestTime();
    // The analysis type, the channels of every step for it (the user-variable
    // count follows from the header's names whenever it is asked).
    void DetermineAnalysisType();
    void CheckStiffnessProgram();
    void ClassifyShearSteps();
    // Shear steps paired with their pre-shear steps; one pair makes a
    // time-consolidation file (type 35).
    void ImportAnalysis_Shear();
    void PairShearSteps();
    void WriteShearPlaceholders();

    // --- derived results and recording corrections of the import analysis
    void RecordImportStep(const char* name);
    // Test records that give the split vessel as 86 ml: texts to 85 ml, the
    // vessel's split volume to 85 and the recorded bulk densities recomputed.
    void Correct86mlVessel();
    // A header without a test-program path gets the program file named in the
    // stored program, or "[UNKNOWN]".
    void FillMissingProgramPath();
    static bool FindEnvTitle(const QString& text, QString& fileName);
    void ImportAnalysis_SplitHeight();
    // Computes the split height and its step once per file.
    void FindSplitHeight();
    void ImportAnalysis_SpecificEnergy();
    bool CalculateSpecificEnergy(float& value);
    bool FindBFEDataSetIndex(qint32& position) const;
    void ImportAnalysis_BulkDensity();
    static bool ParseEventNumber(const QString& text, float& value);
    bool FindDataSetStartingAfter(const QDateTime& date, qint32& position, std::shared_ptr<clsDataSet>& dataSet) const;
    bool ConditionedBulkDensityName(QString& name, QString& description, bool& displayByDefault) const;
    bool FindVesselSplitDataSet(qint32& position) const;
    bool TestInfoSplitBulkDensity(float& value) const;
    void ImportAnalysis_NormalisedAeration();
    void ImportAnalysis_Compressibility();
    void ImportAnalysis_PressureDrop();
    void ImportAnalysis_Aeration();
    void AerationResults();
    void DeAerationResults();
    void FillStandardEquationDescriptions();
    void DestroyEquations();

    DataFileFront m_Front;
    qint32 m_Index = 0;
    float m_DFSizeKB = 0.0F;
    bool m_FlagForRemove = false;
    qint32 m_AnalysisTypeID = 0;
    qint32 m_TC_Seconds = 0;
    std::shared_ptr<clsStringList> m_UserVariables;
    std::shared_ptr<clsDataSet> m_BFEDataSet;
    bool m_BFEDataSetFilled = false;
    // The values' revision the BFE step was found at: the steps' types,
    // variables and air flows decide it.
    quint64 m_BFERevision = 0;
    KeyedCollection<clsDataSet> m_DSList;
    std::unique_ptr<clsDataFileEquations> m_Equations;
    KeyedCollection<clsDataSet> m_ImportWarningDataSets;
    std::array<bool, StreamTypeCount> m_DataStreamAvailable{};
    bool m_DataSetsRead = false;
    QString m_ProgramString;
    qint32 m_ProgramStringCRC = 0;
    QList<TestInformationRecord> m_TestInformation;
    QList<TestEventRecord> m_TestEvents;
    QString m_IniString;
    bool m_AIBInfoPresent = false;
    AIBInfoRecord m_AIBInfo;
    bool m_ACUInfoPresent = false;
    ACUInfoRecord m_ACUInfo;
    QList<std::shared_ptr<clsDataFileModification>> m_Modifications;
    std::weak_ptr<clsDataSet> m_SplitDataSet;
    float m_SplitHeight = 0.0F;
    bool m_SplitHeightComputed = false;
    bool m_SplitHeightFound = false;
    quint64 m_ValuesRevision = 1;
    quint64 m_UserVariablesRevision = 0;
    bool m_TestTimePending = false;
    QStringList m_ImportStepsRun;
    // The two front fields that the recording corrections change, as read: the
    // header writer puts these back so that no correction reaches the file.
    bool m_SplitVolumeCorrected = false;
    float m_SplitVolumeAsRead = 0.0F;
    bool m_ProgramPathFilled = false;
    QString m_ProgramPathAsRead;
};

// The one order of files in which every mean over several files takes their
// values, whatever order they were imported in: by full name, compared as
// stored (case counted, no locale). A session holds one file of a name (the
// file list refuses a second), so the order is whole there.
inline bool DataFileComesBefore(const clsDataFile& a, const clsDataFile& b)
{
    return a.DFNameFull() < b.DFNameFull();
}

} // namespace sorvala
