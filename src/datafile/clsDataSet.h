#pragma once
#include "datafile/DataFileRecords.h"
#include "platform/LiveObjectCounter.h"
#include "platform/clsObjectRegistry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sorvala {

class clsBinCursor;
class clsBinWriter;
class clsDataFile;
class clsDataStream;
class clsStringList;
class ISpreadsheetSheet;

// One recorded step of a test (a Test traverse, a Conditioning cycle, an Apply
// Force step, a shear step ...): its step header, its 25 typed channels, its links
// to the neighbouring steps of its file, and the small values derived from them.
//
// The owning file holds its steps by shared pointer; a step refers to its file by a
// plain pointer that the file clears when it lets go of its steps, and to its
// neighbours by weak pointers, so no ownership cycle exists.
class clsDataSet : public std::enable_shared_from_this<clsDataSet>,
                   public RegisteredObject<clsDataSet>,
                   public LiveCounted<clsDataSet>
{
    // Only the step itself makes steps for the reader.
    struct ReaderKey
    {
        explicit ReaderKey() = default;
    };

public:
    static constexpr const char* ClassName = "clsDataSet";
    static constexpr qint32 StreamCount = 25;
    static constexpr qint32 AverageRegionCount = 6;

    clsDataSet();
    ~clsDataSet();
    // A step for the reader: its 25 channels are made when its samples are
    // decoded, or on first use as the default constructor would have made them.
    static std::shared_ptr<clsDataSet> MakeForReading();
    explicit clsDataSet(ReaderKey);
    clsDataSet(const clsDataSet&) = delete;
    clsDataSet& operator=(const clsDataSet&) = delete;

    // Both let go of the file, the streams and the step links.
    void Destroy();
    void Master_ClearSession();

    // --- identity and owner
    qint32 UID() const { return ObjectId(); }
    QString UIDStr() const;
    qint32 Index() const { return m_Index; }
    bool InGlobal() const { return m_InGlobal; }
    void InGlobal(bool value) { m_InGlobal = value; }
    clsDataFile* DataFile() const { return m_DataFile; }
    // A step moved to another file forgets the values it kept for the old one.
    void DataFile(clsDataFile* value);

    // --- the step header
    const DataSetHeader& Header() const { return m_Header; }
    // Replaces the whole header (the reader, and tests that make a step by hand).
    void Header(const DataSetHeader& value);
    QDateTime StartDate() const { return m_Header.StartDate; }
    QDateTime EndDate() const { return m_Header.EndDate; }
    // StartDate plus TimerData rounded to whole seconds (halves to even).
    QDateTime EndDateCorrected() const;
    qint32 MSTimeElapsed() const { return m_Header.MSTimeElapsed; }
    // MaxVal - MinVal of the test-time channel, seconds.
    float TimerData() const;
    qint16 DSNumber() const { return m_Header.DSNumber; }
    qint16 DirectionCarriage() const { return m_Header.DirectionCarriage; }
    qint16 DirectionSpindle() const { return m_Header.DirectionSpindle; }
    qint16 DSType() const { return m_Header.DSType; }
    // Keeps the former type as the previous type.
    void DSType(qint16 value);
    qint16 PreviousDSType() const { return m_PreviousDSType; }
    qint16 DSTypeNumber() const { return m_Header.DSTypeNumber; }
    void DSTypeNumber(qint16 value) { m_Header.DSTypeNumber = value; }
    qint32 SampleCount() const { return m_Header.SampleCount; }
    qint32 StartTimer() const { return m_Header.StartTimer; }
    bool PowderHeightKnown() const { return m_Header.PowderHeightKnown != 0; }
    bool SampleMassKnown() const { return m_Header.SampleMassKnown != 0; }
    float PowderHeight() const { return m_Header.PowderHeight; }
    float SampleMass() const { return m_Header.SampleMass; }
    float Flag1() const { return m_Header.Flags[0]; }
    float Flag2() const { return m_Header.Flags[1]; }
    float Flag3() const { return m_Header.Flags[2]; }
    float Flag4() const { return m_Header.Flags[3]; }
    float Flag5() const { return m_Header.Flags[4]; }
    float Flag6() const { return m_Header.Flags[5]; }
    float Flag7() const { return m_Header.Flags[6]; }
    float Flag8() const { return m_Header.Flags[7]; }
    // The step header's own auto-import flag.
    bool AutoImportFlag() const { return m_Header.AutoImportFlag != 0; }
    float AirVelocity_Demand() const { return m_Header.AirVelocityDemand; }
    float AirPressure_Demand() const { return m_Header.AirPressureDemand; }
    float PCForce_Demand() const { return m_Header.PCForceDemand; }
    float HoldForce_Demand() const { return m_Header.HoldForceDemand; }
    // The test-force set-point (N). A set-point of 0 is replaced by Flag7 at the
    // first call and stays so.
    float Req_NormalForce();
    qint32 DebugVariableCount() const { return m_Header.DebugVariableCount; }
    qint32 ExtraChannelField() const { return m_Header.ExtraChannelField; }
    const QList<DebugVariableRecord>& DebugVariables() const { return m_DebugVariables; }

    // Whole millimetres of the lowest and highest stored height (halves to even).
    float HeightMin_mm() const;
    float HeightMax_mm() const;
    // Greatest helix angle and tip speed of the step (from its samples).
    float HelixAngle() const;
    float TipSpeed() const;

    // Whether the step is used automatically: decided once from the file's version
    // and analysis type and the step type, unless set.
    bool AutoImport();
    void AutoImport(bool value);

    // --- streams
    // The import checks a step's sample records but decodes them only when
    // something first needs them: the step keeps a share of the file's bytes (no
    // copy) until then and lets go of it once decoded. Every reader of the streams
    // or of what is derived from them comes through EnsureSamplesDecoded first.
    // Not for use from more than one thread at a time.
    void EnsureSamplesDecoded() const;
    // True while the step holds sample records it has not decoded yet.
    bool SamplesPending() const { return m_SamplesPending; }

    // The stream of type n (0 to 24) after CalculateRawData on it; null for any
    // other n or once the step has let go of its streams.
    std::shared_ptr<clsDataStream> DataStream(qint32 n);
    // The same without calculating.
    std::shared_ptr<clsDataStream> InernalDataStream(qint32 n) const;
    // How many stream lookups (DataStream, InernalDataStream) the step has
    // answered: every sample read goes through one, so a value answered from
    // what the step keeps adds none.
    qint64 StreamRequestCount() const { return m_StreamRequests; }
    // Decides which channels are meaningful for the analysis type and copies
    // each channel's flag into the owning file's DataStreamAvailable. Decodes no
    // samples; samples decoded later keep these flags.
    void ProcessDataStreams(qint32 tAnalysisTypeID);
    bool DataImported() const { return m_DataImported; }
    // Lowest and highest sample of the test-time channel (seconds), as the
    // decoded channel would hold them; a step whose samples wait to be decoded
    // reads them from its time column alone, decoding nothing.
    void TestTimeRange(float& minVal, float& maxVal) const;
    // Adds an offset to every test-time sample (each sum a 32-bit float) and
    // recomputes that channel's statistics. A step whose samples wait to be
    // decoded keeps the offset and applies it when they are decoded, after the
    // averaging regions are found, so the step ends up as if it had been
    // shifted after decoding.
    void OffsetTestTime(float offset);
    qint64 SampleStart() const { return m_SampleStart; }

    // --- links
    std::shared_ptr<clsDataSet> DSPrev() const { return m_DSPrev.lock(); }
    void DSPrev(const std::shared_ptr<clsDataSet>& value);
    std::shared_ptr<clsDataSet> DSNext() const { return m_DSNext.lock(); }
    void DSNext(const std::shared_ptr<clsDataSet>& value);
    std::shared_ptr<clsDataSet> SCPreShear() const { return m_SCPreShear.lock(); }
    void SCPreShear(const std::shared_ptr<clsDataSet>& value);
    // The nearest earlier linked step of a type; false when there is none.
    bool DSPrevType(qint32 type, std::shared_ptr<clsDataSet>& step, qint32& stepsWalked) const;

    // --- values of the owning file
    QString DFBatch() const;
    QString DFMaterial() const;
    float BladeRadius() const;

    // --- ranges, bounds and results kept on the step
    qint32 LastRawPlotColour() const { return m_LastRawPlotColour; }
    void LastRawPlotColour(qint32 value) { m_LastRawPlotColour = value; }
    float DeAerationRatio() const { return m_DeAerationRatio; }
    void DeAerationRatio(float value);
    float DeAerationEnergy() const { return m_DeAerationEnergy; }
    void DeAerationEnergy(float value);
    float HRange_m_Min() const { return m_HRange_m_Min; }
    void HRange_m_Min(float value);
    float HRange_m_Max() const { return m_HRange_m_Max; }
    void HRange_m_Max(float value);
    float HRange_mm_Min() const { return m_HRange_m_Min * 1000.0F; }
    float HRange_mm_Max() const { return m_HRange_m_Max * 1000.0F; }
    bool HRangeKnown() const { return m_HRangeKnown; }
    void HRangeKnown(bool value);
    // Bounds of averaging region i (0 to 5); std::out_of_range for any other i.
    qint32 AverageBounds_Lo(qint32 i) const;
    qint32 AverageBounds_Hi(qint32 i) const;
    qint32 CycleNumber() const { return m_CycleNumber; }
    void CycleNumber(qint32 value) { m_CycleNumber = value; }
    qint32 FirstForceDataIndex() const { return m_FirstForceDataIndex; }

    // --- descriptions (localised; numbers in the user's locale)
    // The name of the step's type.
    QString DSTypeText() const;
    // The short code of the step's type ("T", "C", "FC" ...).
    QString DSTypeShortText() const;
    QString DirectionCarriageText() const;
    QString DirectionCarriageTextShort() const;
    QString DirectionSpindleText() const;
    QString DirectionSpindleTextShort() const;
    // Type name and running number: "Test 3".
    QString DSShortDesc() const;
    // One line naming the step and its set-point: "Down Test 2", "Pre-Shear (9.00 kPa)".
    QString Description_List() const;
    // The same, shorter for some types.
    QString Description_ListShort() const;
    // The step's control parameters as labelled values.
    QString Description_Parameters() const;
    // The list text and the name of the file: "Down Test 2 from ABC". A step
    // without a file gives the list text alone.
    QString Description_OneLiner() const;
    // The multi-line tool tip of the step's data point (lines end in CR LF, a Tab
    // between label and value, "|Grey|" colour markers). While the M key is held
    // (the application's key-state source) it adds the file's own tool tip and
    // the step's user variables.
    QString Description_ToolTip() const;
    // A user-variable slot's name and units as the step holds them: at their
    // stored widths of 32 and 16 characters, blanks kept.
    QString DSUserVariable_NameStored(qint32 i) const;
    QString DSUserVariable_UnitsStored(qint32 i) const;

    // --- step user variables (slots 0 to 5; std::out_of_range for any other)
    // The header's count, kept within 0 to 6.
    qint32 DSUserVariable_Count() const;
    QString DSUserVariable_Name(qint32 i) const;
    QString DSUserVariable_Units(qint32 i) const;
    QString DSUserVariable_Value(qint32 i) const;
    QString DSUserVariable_NameUnits(qint32 i) const;
    bool GetDSVariable(const QString& name, QString& value, QString& units) const;
    bool GetDSVariable_ByValue(const QString& value, QString& foundValue, QString& units) const;

    // --- notes and warnings
    void AddNote(const QString& text);
    QString DSNote(bool includeVariables) const;
    std::shared_ptr<clsStringList> ImportWarnings();
    void AddImportWarnings(const QString& text, const QString& detail);
    bool HasImportWarnings(QString& text) const;
    QString ImportWarningString() const;

    // --- derived values
    bool TC_GetTCSeconds(float& seconds) const;
    bool FirstHeight_mm(float& height);
    bool Completed();
    float SC_PCNormalStress() const;
    // Energy of the step between two heights (metres), from the height channel, a
    // per-sample increment channel and the energy-gradient channel.
    float EnergyWithinHeightRange(float lo, float hi, qint32 heightType, qint32 incrementType);
    // Means of the last seconds of the step: height in mm, air velocity and air
    // pressure in their stored units.
    float PermeabilityAverageHeight_mm(float tRange_S);
    float PermeabilityAverageAirFlow_mm_s(float tRange_S);
    float PermeabilityAveragePressure_mBar(float tRange_S);
    // Normal stress in kPa of a force (N) on an annulus of radii in mm; 0 for an
    // annulus without area.
    static float NormalStressFromForce(float force, float outerRadius_mm, float innerRadius_mm);
    // Shear stress in Pa of a torque (N m) on an annulus of radii in mm; 0 for an
    // annulus without area.
    static float ShearStressFromTorque(float tT_Nm, float tRo_mm, float tRi_mm);
    // Slope (and intercept) of the least-squares line of channel tYVar against
    // channel tXVar over the samples whose tYVar value lies in tYMin..tYMax.
    float MValueSpecialY(qint32 tXVar, qint32 tYVar, float tYMin, float tYMax, float& intercept);

    // --- graph values
    // The single result value of Y code tYValBy in the code's display unit. Both
    // bounds -1 use the step's height range (found once) and receive it; any
    // other bounds (metres) are used as they are. tVar is the code that code 64
    // stands for. Results are kept per step while its file's values stay
    // unchanged (see clsDataFile::ValuesRevision).
    float YValue(qint32 tYValBy, float& tYMin, float& tYMax, qint32 tVar);
    // The key of the series this step belongs to for a series-by code; "(Blank)"
    // when that text is blank, "" for a step without a file.
    QString SeriesID(qint32 code, const QString& name);
    // The X label of an X code (a number as text, a file name, a variable).
    QString X2Label(qint32 tXByVal, const QString& name, qint32 second);
    // The X label as a number, or its 0-based place in the category list (added
    // when missing); 0 for a label that is no number without a list.
    float X1Value(qint32 tXByVal, const QString& name, clsStringList* categories, qint32 second);
    // Whether the torque has a peak in the last 10 % of the step: the values
    // read at the kinematic peaks (X codes 39 and 40, Y codes 41 and 42) are
    // measured only then; without one they read 0, which nobody measured.
    bool KinematicPeaksFound();
    // Whether the value of a Y code (code 64: of `second`) was measured. Not
    // so the values read at the kinematic peaks of a step without one (41,
    // 42), the bulk density of a file that records no split mass (15, 24)
    // and its comparison with a split bulk density the file does not hold
    // (22, 23): YValue gives 0 for them, which no reader may show as a value.
    bool YValueAvailable(qint32 code, qint32 second);
    // The same for an X code: the normal force and stress at the kinematic
    // peaks (39, 40).
    bool X1ValueAvailable(qint32 code, qint32 second);

    // --- workbook export
    // The step's block from `row`: a bold header of the listed channel types
    // that hold data (a missing or empty list becomes, and is handed back as,
    // time, data-set time, height, force and torque) and one "0.00" row per
    // sample. `row` moves past the block (SampleCount + 1 rows) also when no
    // listed channel holds data, which writes nothing.
    void IO_ExportToExcel(ISpreadsheetSheet& sheet, qint32& row, std::shared_ptr<clsStringList>& channels);

    // --- reading
    // Reads one data-set section from just after its id; `index` is the 0-based
    // position of the step in its file.
    bool IO_ImportDS(clsBinCursor& cursor, qint32 versionCode, QString& message, bool loadSamples, qint32 index);
    bool IO_ImportDSHeader(clsBinCursor& cursor, qint32 versionCode, QString& message);
    // Checks and decodes the samples at once (the data-set reader defers the
    // decoding; see EnsureSamplesDecoded).
    bool IO_ImportDSData(clsBinCursor& cursor, qint32 versionCode, QString& message);

    // --- writing
    // Appends the step header in the current layout and SampleCount 40-byte
    // sample records built from the stored streams 0 to 7 (test time, height,
    // torque and energy back in thousandths; columns 8 and 9 as 0). No section
    // id is written, nor debug variables or extra channels, so the header counts
    // neither. `ok` is true once everything is appended; the result is always
    // false, as the step offers no complete section of its own.
    bool IO_ExportDS(clsBinWriter& writer, bool& ok) const;

private:
    // Building blocks of the descriptions: the air-velocity text (empty unless
    // the file has air data), a set-point shown as a force or as a stress, and
    // the stress of Flag7.
    QString AirVelocityText(const QString& prefix, const QString& suffix) const;
    QString ForceOrStressText(float force) const;
    QString StressText() const;
    QString DescriptionListOrShort(bool shortForm) const;
    QString ToolTipTypeSection() const;

    // Makes the 25 channels afresh, each sized to `count` samples (not allocated).
    void CreateStreams(qint32 count);
    // The sample-block checks shared by the eager and the deferred reading: the
    // cursor at the samples, at least one sample, every record within the bytes.
    bool CheckSampleBlock(clsBinCursor& cursor, qint32 versionCode, QString& message);
    // Fills the recorded channels from n records (n >= 1) whose bytes are checked.
    void DecodeSamples(const char* records, qint32 n, qint32 versionCode);
    void DecodePendingSamples();
    void ReleasePendingSamples();
    void SetAverageBounds();
    bool DecideAutoImport() const;
    bool VersionDefaultAutoImport() const;
    bool StepAfterNextIsType(qint32 type) const;
    float AverageOverLastSeconds(qint32 type, float seconds);
    float EnergyWithinHeightRangeUncached(float lo, float hi, qint32 heightType, qint32 incrementType);
    void FillHeightRange(float& tYMin, float& tYMax);
    float YValueRaw(qint32 code, float& tYMin, float& tYMax, qint32 tVar, qint32& exponent);
    float StreamValueAtNearest(qint32 yType, qint32 xType, float target);
    float AccumulatedTotalEnergy(bool all);
    float PermeabilityFromAverages(float seconds);
    float NormalisedTotalEnergy();
    float BulkDensityAtHeight(float height_mm);
    float AerationSlope(qint32 code);
    // Something a kept value reads has changed: the file's values move on.
    void ValuesChanged();
    // The kept values of this step still hold (clears them when the file's
    // values moved on); false for a step without a file, which keeps none.
    bool MemoUsable();
    void ApplyStreamAvailability();
    bool HeightAt_mm(qint32 sample, float& height) const;
    void CompleteSetPoints();
    // Sets the greatest tip speed and helix angle of samples not decoded yet
    // straight from their records, as decoding would; false when the records
    // cannot be read that way (decoding then decides).
    bool ReadPendingPeaks();

    DataSetHeader m_Header;
    QList<DebugVariableRecord> m_DebugVariables;
    qint32 m_Index = 0;
    bool m_InGlobal = false;
    clsDataFile* m_DataFile = nullptr; // the owning file, not owned
    qint64 m_SampleStart = 0;
    bool m_DataImported = false;
    std::vector<std::shared_ptr<clsDataStream>> m_Streams;
    // Sample records not decoded yet: a share of the whole file's bytes, with the
    // offset, count and layout found at import.
    QByteArray m_PendingBytes;
    qint64 m_PendingStart = 0;
    qint32 m_PendingCount = 0;
    qint32 m_PendingCode = 0;
    // Test-time offset to apply when the pending samples are decoded (0: none).
    float m_PendingTimeOffset = 0.0F;
    bool m_SamplesPending = false;
    // m_HelixAngle and m_TipSpeed already hold the pending samples' peaks.
    bool m_PendingPeaksKnown = false;
    // The channels are still to be made (a step for the reader before first use).
    bool m_StreamsDeferred = false;
    float m_HelixAngle = 0.0F;
    float m_TipSpeed = 0.0F;
    qint16 m_PreviousDSType = 0;
    bool m_AutoImport = false;
    bool m_AutoImportDecided = false;

    std::weak_ptr<clsDataSet> m_DSPrev;
    std::weak_ptr<clsDataSet> m_DSNext;
    std::weak_ptr<clsDataSet> m_SCPreShear;
    qint32 m_LastRawPlotColour = 0;
    float m_HRange_m_Min = 0.0F;
    float m_HRange_m_Max = 0.0F;
    bool m_HRangeKnown = false;
    std::array<qint32, AverageRegionCount> m_AverageBoundsLo{};
    std::array<qint32, AverageRegionCount> m_AverageBoundsHi{};
    float m_DeAerationRatio = 0.0F;
    float m_DeAerationEnergy = 0.0F;
    std::shared_ptr<clsStringList> m_ImportWarnings;
    QString m_Note;
    qint32 m_CycleNumber = 0;
    qint32 m_FirstForceDataIndex = -1;

    // Channel flags decided by ProcessDataStreams, applied to channels made later.
    bool m_StreamAvailabilityDecided = false;
    std::array<bool, StreamCount> m_StreamAvailability{};
    mutable qint64 m_StreamRequests = 0;

    // Values kept while the file's values stay at m_MemoRevision.
    struct ValueKey
    {
        qint32 Code;
        quint32 LoBits;
        quint32 HiBits;
        qint32 Second;
        bool operator==(const ValueKey&) const = default;
    };
    struct ValueKeyHash
    {
        size_t operator()(const ValueKey& k) const noexcept;
    };
    quint64 m_MemoRevision = 0;
    // The values' revision channel 23 (bulk density, from the file's split mass,
    // volume and height) was computed at.
    quint64 m_BulkDensityRevision = 0;
    std::unordered_map<ValueKey, float, ValueKeyHash> m_YValueMemo;
    std::unordered_map<ValueKey, float, ValueKeyHash> m_EnergyMemo;
};

} // namespace sorvala
