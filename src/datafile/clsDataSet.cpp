/*
 * Holds one test step of a data file: its header, its channels of samples (clsDataStream objects
 * indexed by type), its links to the previous, next and paired pre-shear steps, and the values
 * derived from them for graphs and reports. IO_ImportDS reads the header, the debug variables and
 * the sample block. The block is only checked and kept as a share of the file's bytes, and is
 * decoded into channels on first use through EnsureSamplesDecoded and InernalDataStream. Setters
 * of kept values call ValuesChanged, which raises the owning file's revision; the YValue and
 * energy memo tables are dropped whenever that revision has moved. IO_ExportDS always writes the
 * current layout back.
 */
#include "datafile/clsDataSet.h"

#include "settings/modGlobals.h"
#include "datafile/clsBinCursor.h"
#include "datafile/clsBinWriter.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataStream.h"
#include "datafile/modDataFileFormat.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modXML.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace sorvala {
namespace {

// Step header sizes in bytes: 854 for the current layout (600 bytes of fields plus a 254-byte
// spare text), 512 for codes 14 to 19, 32 for code 13.
constexpr qint64 kCurrentStepHeaderSize = 854;
constexpr qint64 kV11StepHeaderSize = 512;
constexpr qint64 kV10StepHeaderSize = 32;
// Each debug variable after its id: number 4, name 32, value 32, units 16 and mode 4 bytes, 88 in
// all.
constexpr qint64 kDebugVariableSize = 88;
// Only channels 0 to 9 are filled from the sample records; higher channel types are never decoded
// from the file.
constexpr qint32 kRecordedColumns = 10;

// Any code other than 13 to 19 gets the current size; IO_ImportDSHeader rejects codes outside the
// known range before asking.
qint64 StepHeaderSize(qint32 code)
{
    if (code == 13)
        return kV10StepHeaderSize;
    if (code >= 14 && code <= 19)
        return kV11StepHeaderSize;
    return kCurrentStepHeaderSize;
}

// Four bytes per field: 28 is seven fields (up to code 16), 40 is ten fields (code 18 on), and
// code 17 has 32-byte records whose fields are not read.
qint64 SampleRecordSize(qint32 code)
{
    if (code <= 16)
        return 28;
    return code == 17 ? 32 : 40;
}

// The header's variable arrays have kUserVariableSlots entries, so a slot outside them throws
// instead of indexing past the array.
void CheckSlot(qint32 i)
{
    if (i < 0 || i >= kUserVariableSlots)
        throw std::out_of_range("clsDataSet: user-variable slot outside 0 to 5");
}

// Takes four little-endian bytes as the bit pattern of an IEEE float; memcpy makes the
// reinterpretation well defined at any alignment of p.
float SingleFrom(const char* p)
{
    const quint32 bits = qFromLittleEndian<quint32>(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Whole millimetres of a height in metres, halves to even.
float RoundedMillimetres(float metres)
{
    // For example 0.1234 m gives 123.4 and so 123.
    return static_cast<float>(std::nearbyint(metres * 1000.0F));
}

// Result of StatisticsOf: the smallest and largest value and the index that StatisticsOf settled
// on for each.
struct ColumnStatistics
{
    float MinVal;
    qint32 MinIndex;
    float MaxVal;
    qint32 MaxIndex;
};

// Seeded from the first and the last sample, then a strictly smaller or larger
// sample wins; count >= 1. Kept out of line: inlined into the decoding loop, the
// running minimum and maximum went through memory on every sample (twice as slow).
[[gnu::noinline]] ColumnStatistics StatisticsOf(const float* col, size_t count)
{
    // The seeds fix which index wins a tie. Column {5, 3, 5}: first and last are equal, so min is
    // 5 at 0 and max is 5 at 2; then 3 at index 1 is strictly smaller and wins, while no value
    // beats the max, so it stays at index 2.
    const float first = col[0];
    const float last = col[count - 1];
    const auto lastIndex = static_cast<qint32>(count - 1);
    float minVal = first;
    float maxVal = last;
    qint32 minIndex = 0;
    qint32 maxIndex = lastIndex;
    if (first > last) {
        minVal = last;
        minIndex = lastIndex;
        maxVal = first;
        maxIndex = 0;
    }
    // Samples 0 and count-1 are seen again but cannot beat themselves strictly. A NaN compares
    // false both ways, so it never takes over; but a NaN seed (first or last sample) is never
    // replaced.
    for (size_t j = 0; j < count; ++j) {
        const float v = col[j];
        if (v < minVal) {
            minVal = v;
            minIndex = static_cast<qint32>(j);
        }
        if (v > maxVal) {
            maxVal = v;
            maxIndex = static_cast<qint32>(j);
        }
    }
    return {minVal, minIndex, maxVal, maxIndex};
}

// Lowest and highest test time (s) of n checked sample records, with the
// arithmetic and comparisons of the decoding, so that the values are equal.
// Layouts up to 1.4 hold no test time: the decoded column is all 0.
void TimeColumnRange(const char* records, qint32 n, qint32 code, qint64 recordSize, float& lo, float& hi)
{
    // The zeros for codes below 18 match the decoded time column: DecodeSamples gives column 0 no
    // field for codes up to 17.
    lo = 0.0F;
    hi = 0.0F;
    if (n < 1 || code < 18)
        return;
    // Code 18 stores seconds: multiplying by 1000 and then dividing by 1000 repeats the two float
    // steps of DecodeSamples, so rounding gives the same value. Later codes store ms and are only
    // divided.
    auto at = [&](qint64 j) {
        float v = SingleFrom(records + j * recordSize);
        if (code == 18)
            v = v * 1000.0F;
        return v / 1000.0F;
    };
    const float first = at(0);
    const float last = at(n - 1);
    // Seeded as in StatisticsOf; only the values are wanted here, not their indices.
    if (first > last) {
        lo = last;
        hi = first;
    } else {
        lo = first;
        hi = last;
    }
    for (qint64 j = 0; j < n; ++j) {
        const float v = at(j);
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
}

// Reads n characters at an absolute offset, then pads them to the header field's width.
QString StepPadded(const clsBinCursor& c, qint64 offset, qint64 n, qint32 width)
{
    return PadText(c.CharsAt(offset, n), width);
}

} // namespace

// A step made directly has its channels at once, each with zero samples.
clsDataSet::clsDataSet()
{
    CreateStreams(0);
}

// The reader's step makes no channels: IO_ImportDS decides later whether they are filled, left
// deferred or made empty.
clsDataSet::clsDataSet(ReaderKey)
    : m_StreamsDeferred(true)
{
}

// Made by make_shared, so that weak_from_this in AddImportWarnings can find the owning pointer.
std::shared_ptr<clsDataSet> clsDataSet::MakeForReading()
{
    return std::make_shared<clsDataSet>(ReaderKey());
}

clsDataSet::~clsDataSet()
{
    Destroy();
}

// Replaces every channel, dropping any samples they held; each new channel is given this step and
// its type and count samples (a negative count becomes 0), then the availability flags decided
// earlier are applied.
void clsDataSet::CreateStreams(qint32 count)
{
    m_StreamsDeferred = false;
    m_Streams.clear();
    m_Streams.reserve(StreamCount);
    for (qint32 type = 0; type < StreamCount; ++type) {
        auto stream = std::make_shared<clsDataStream>();
        stream->Init(this, type);
        stream->DataCount(std::max<qint32>(0, count));
        m_Streams.push_back(std::move(stream));
    }
    ApplyStreamAvailability();
}

// Resetting the links drops this step's shares in its neighbours; steps linked both ways through
// shared pointers keep each other alive until one side lets go.
void clsDataSet::Destroy()
{
    ReleasePendingSamples();
    m_StreamsDeferred = false;
    for (const auto& stream : m_Streams)
        stream->Destroy();
    m_Streams.clear();
    m_DataFile = nullptr;
    m_DSPrev.reset();
    m_DSNext.reset();
    m_SCPreShear.reset();
}

// As Destroy, except each channel is given Master_ClearSession instead of Destroy.
void clsDataSet::Master_ClearSession()
{
    ReleasePendingSamples();
    m_StreamsDeferred = false;
    for (const auto& stream : m_Streams)
        stream->Master_ClearSession();
    m_Streams.clear();
    m_DataFile = nullptr;
    m_DSPrev.reset();
    m_DSNext.reset();
    m_SCPreShear.reset();
}

// For example a UID of 42 gives "RDS_42".
QString clsDataSet::UIDStr() const
{
    return QStringLiteral("RDS_") + QString::number(UID());
}

// ---------------------------------------------------------------------------
// Header accessors and timing

void clsDataSet::DSType(qint16 value)
{
    // The type in force before this call is kept, then the file's values are moved on.
    m_PreviousDSType = m_Header.DSType;
    m_Header.DSType = value;
    ValuesChanged();
}

// ---------------------------------------------------------------------------
// Setters of what the kept values read: each moves the file's values on.

void clsDataSet::DataFile(clsDataFile* value)
{
    // Memo entries are tied to one file's revision counter: another file's counter could hold the
    // same number, so changing the file clears them and restarts the revision at 0.
    if (value != m_DataFile) {
        m_YValueMemo.clear();
        m_EnergyMemo.clear();
        m_MemoRevision = 0;
    }
    m_DataFile = value;
}

void clsDataSet::Header(const DataSetHeader& value)
{
    m_Header = value;
    ValuesChanged();
}

void clsDataSet::DSPrev(const std::shared_ptr<clsDataSet>& value)
{
    m_DSPrev = value;
    ValuesChanged();
}

void clsDataSet::DSNext(const std::shared_ptr<clsDataSet>& value)
{
    m_DSNext = value;
    ValuesChanged();
}

void clsDataSet::SCPreShear(const std::shared_ptr<clsDataSet>& value)
{
    m_SCPreShear = value;
    ValuesChanged();
}

void clsDataSet::DeAerationRatio(float value)
{
    m_DeAerationRatio = value;
    ValuesChanged();
}

void clsDataSet::DeAerationEnergy(float value)
{
    m_DeAerationEnergy = value;
    ValuesChanged();
}

void clsDataSet::HRange_m_Min(float value)
{
    m_HRange_m_Min = value;
    ValuesChanged();
}

void clsDataSet::HRange_m_Max(float value)
{
    m_HRange_m_Max = value;
    ValuesChanged();
}

void clsDataSet::HRangeKnown(bool value)
{
    m_HRangeKnown = value;
    ValuesChanged();
}

// Without an owning file there is no revision to raise; MemoUsable then also refuses to memoise.
void clsDataSet::ValuesChanged()
{
    if (m_DataFile != nullptr)
        m_DataFile->RaiseValuesRevision();
}

// Answers whether the memo tables may be read and filled now. A step without a file never
// memoises; a file revision other than the one stored empties both tables and stores the new
// revision.
bool clsDataSet::MemoUsable()
{
    if (m_DataFile == nullptr)
        return false;
    const quint64 revision = m_DataFile->ValuesRevision();
    if (revision != m_MemoRevision) {
        m_YValueMemo.clear();
        m_EnergyMemo.clear();
        m_MemoRevision = revision;
    }
    return true;
}

// Folds the code, the two range bit patterns and the second code in that order by multiplying and
// adding in wrapping 64-bit arithmetic, then xors the bits from 29 up into the low bits.
size_t clsDataSet::ValueKeyHash::operator()(const ValueKey& k) const noexcept
{
    quint64 h = static_cast<quint32>(k.Code);
    h = h * 0x9E3779B97F4A7C15ULL + k.LoBits;
    h = h * 0x9E3779B97F4A7C15ULL + k.HiBits;
    h = h * 0x9E3779B97F4A7C15ULL + static_cast<quint32>(k.Second);
    return static_cast<size_t>(h ^ (h >> 29));
}

// A zero demand counts as unset: it is filled from Flag7 and stored, so later calls return the
// stored value. The header is written without ValuesChanged.
float clsDataSet::Req_NormalForce()
{
    if (m_Header.TestForceDemand == 0.0F)
        m_Header.TestForceDemand = Flag7();
    return m_Header.TestForceDemand;
}

QString clsDataSet::DSTypeText() const
{
    return DataSetTypeName(m_Header.DSType);
}

// The span of test time covered by channel 0 (greatest minus least), or 0 when the step has no
// channel 0.
float clsDataSet::TimerData() const
{
    const auto t = InernalDataStream(0);
    return t ? t->MaxVal() - t->MinVal() : 0.0F;
}

// The span is rounded to whole seconds: a span of 59.6 s adds 60 s to the start date.
QDateTime clsDataSet::EndDateCorrected() const
{
    const double seconds = std::nearbyint(static_cast<double>(TimerData()));
    // A damaged file can hold test times that span more than any date range (or
    // are not numbers at all): such a step has no end date.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15)
        return QDateTime();
    return m_Header.StartDate.addSecs(static_cast<qint64>(seconds));
}

// A step's parameters text names its greatest helix angle and tip speed; a
// grid of thousands of steps asks for them before any sample is shown, and
// making every channel of every step for two numbers was most of its wait. The
// cast is sound as in EnsureSamplesDecoded.
float clsDataSet::HelixAngle() const
{
    // With samples kept back the peaks come straight from the bytes; only if that fails (no
    // records) is the step decoded. A decoded step returns the field set at decoding or import.
    if (!m_SamplesPending || !const_cast<clsDataSet*>(this)->ReadPendingPeaks())
        EnsureSamplesDecoded();
    return m_HelixAngle;
}

float clsDataSet::TipSpeed() const
{
    if (!m_SamplesPending || !const_cast<clsDataSet*>(this)->ReadPendingPeaks())
        EnsureSamplesDecoded();
    return m_TipSpeed;
}

// Once the peaks are known they are returned until ReleasePendingSamples clears the flag. A false
// result makes the callers decode the step instead.
bool clsDataSet::ReadPendingPeaks()
{
    if (m_PendingPeaksKnown)
        return true;
    const qint32 n = m_PendingCount;
    const qint32 code = m_PendingCode;
    clsBinCursor c(m_PendingBytes);
    // The same check as at import, repeated because the columns are read from raw memory.
    if (n < 1 || !c.Seek(m_PendingStart) || !c.NeedCount(n, SampleRecordSize(code)))
        return false;
    const qint64 recordSize = SampleRecordSize(code);
    const char* records = m_PendingBytes.constData() + m_PendingStart;
    const auto count = static_cast<size_t>(n);
    // The columns' places and the statistics are those of DecodeSamples, so the
    // peaks equal the decoded channels' greatest values bit for bit.
    std::vector<float> column(count, 0.0F);
    // Field places follow DecodeSamples: for code 16, column 1 is field 0 and column 2 field 4;
    // for code 19, column 1 is field 4 and column 2 field 8. Columns 1 and 2 are not scaled, so
    // the raw values are compared.
    const auto peakOf = [&](qint32 k) {
        qint64 field = -1;
        if (code <= 16)
            field = 4 * (k - 1);
        else if (code >= 18)
            field = 4 * k;
        if (field >= 0) {
            const char* p = records + field;
            for (size_t j = 0; j < count; ++j, p += recordSize)
                column[j] = SingleFrom(p);
        } else {
            // Code 17 has no known fields, so its peaks are 0, as for its decoded channels.
            std::fill(column.begin(), column.end(), 0.0F);
        }
        return StatisticsOf(column.data(), count).MaxVal;
    };
    m_TipSpeed = peakOf(1);
    m_HelixAngle = peakOf(2);
    m_PendingPeaksKnown = true;
    return true;
}

// Channel 3 holds height in metres after decoding, so the least height is taken to whole
// millimetres.
float clsDataSet::HeightMin_mm() const
{
    const auto h = InernalDataStream(3);
    return h ? RoundedMillimetres(h->MinVal()) : 0.0F;
}

float clsDataSet::HeightMax_mm() const
{
    const auto h = InernalDataStream(3);
    return h ? RoundedMillimetres(h->MaxVal()) : 0.0F;
}

// Checked against both the channel's count and its sample vector: channels made by CreateStreams
// with a count but never filled have a count and no samples.
bool clsDataSet::HeightAt_mm(qint32 sample, float& height) const
{
    const auto h = InernalDataStream(3);
    if (!h || sample < 0 || sample >= h->DataCount() || static_cast<size_t>(sample) >= h->Samples().size())
        return false;
    height = RoundedMillimetres(h->Data(sample));
    return true;
}

// ---------------------------------------------------------------------------
// Automatic use

bool clsDataSet::AutoImport()
{
    // Decided on the first call and then fixed; the setter also fixes it. Neither path calls
    // ValuesChanged.
    if (!m_AutoImportDecided) {
        m_AutoImport = DecideAutoImport();
        m_AutoImportDecided = true;
    }
    return m_AutoImport;
}

void clsDataSet::AutoImport(bool value)
{
    m_AutoImport = value;
    m_AutoImportDecided = true;
}

// True only when there are two further steps and the second of them has the type.
bool clsDataSet::StepAfterNextIsType(qint32 type) const
{
    const auto next = DSNext();
    const auto afterNext = next ? next->DSNext() : nullptr;
    return afterNext && afterNext->DSType() == type;
}

// By file version code: code 13 imports every step; 14 to 22 a fixed set of types, type 6 only
// when the step after next is type 8; 23 its own table; later codes a short table, falling back to
// the header's flag. A step without a file counts as code 0 and takes the last table.
bool clsDataSet::VersionDefaultAutoImport() const
{
    const qint32 code = m_DataFile != nullptr ? m_DataFile->DataFileVersion() : 0;
    const qint16 type = m_Header.DSType;
    if (code == 13)
        return true;
    if (code >= 14 && code <= 22) {
        switch (type) {
        case 0: case 8: case 12: case 13: case 14: return true;
        case 6: return StepAfterNextIsType(8);
        default: return false;
        }
    }
    if (code == 23) {
        switch (type) {
        case 0: case 14: return true;
        case 1: case 2: case 3: case 4: case 13: return false;
        case 12: return StepAfterNextIsType(14);
        default: return AutoImportFlag();
        }
    }
    switch (type) {
    case 0: return true;
    case 1: case 2: case 3: case 4: return false;
    default: return AutoImportFlag();
    }
}

// Analysis types 33 and 35 further limit the default to step types 14 and 22.
bool clsDataSet::DecideAutoImport() const
{
    const bool versionDefault = VersionDefaultAutoImport();
    const qint32 analysis = m_DataFile != nullptr ? m_DataFile->AnalysisTypeID() : 0;
    if (analysis == 33 || analysis == 35)
        return versionDefault && (m_Header.DSType == 14 || m_Header.DSType == 22);
    return versionDefault;
}

// ---------------------------------------------------------------------------
// Streams

std::shared_ptr<clsDataStream> clsDataSet::DataStream(qint32 n)
{
    // Unlike InernalDataStream this also calculates the channel. Bulk density (type 23) reads file
    // values: after, say, the split mass changes, the file's revision differs from
    // m_BulkDensityRevision, the calculated flag is dropped and CalculateRawData works it out
    // again.
    auto stream = InernalDataStream(n);
    if (!stream)
        return stream;
    // The bulk density reads the file's split mass, volume and height: computed
    // again once any of the file's values has changed.
    const bool bulkDensity = n == 23 && m_DataFile != nullptr;
    if (bulkDensity && stream->IsCalculated() && m_BulkDensityRevision != m_DataFile->ValuesRevision())
        stream->IsCalculated(false);
    stream->CalculateRawData();
    // Stored after calculating, so the next call at the same revision reuses the result.
    if (bulkDensity)
        m_BulkDensityRevision = m_DataFile->ValuesRevision();
    return stream;
}

// Counts the request, decodes kept-back samples and makes deferred channels, but calculates
// nothing; a type outside the channels gives null.
std::shared_ptr<clsDataStream> clsDataSet::InernalDataStream(qint32 n) const
{
    ++m_StreamRequests;
    EnsureSamplesDecoded();
    // A step for the reader without samples gets its channels as the default
    // constructor makes them (the cast is sound as in EnsureSamplesDecoded).
    if (m_StreamsDeferred)
        const_cast<clsDataSet*>(this)->CreateStreams(0);
    if (n < 0 || static_cast<size_t>(n) >= m_Streams.size())
        return nullptr;
    return m_Streams[static_cast<size_t>(n)];
}

// ---------------------------------------------------------------------------
// Links and the owning file

bool clsDataSet::DSPrevType(qint32 type, std::shared_ptr<clsDataSet>& step, qint32& stepsWalked) const
{
    // Walks back one link at a time; the first match is the nearest earlier step of the type, with
    // stepsWalked 1 for the immediate predecessor. Without a match step and stepsWalked are left
    // as they were.
    qint32 walked = 0;
    auto current = DSPrev();
    while (current) {
        ++walked;
        if (current->DSType() == type) {
            step = current;
            stepsWalked = walked;
            return true;
        }
        current = current->DSPrev();
    }
    return false;
}

QString clsDataSet::DFBatch() const
{
    return m_DataFile != nullptr ? m_DataFile->Batch() : QString();
}

QString clsDataSet::DFMaterial() const
{
    return m_DataFile != nullptr ? m_DataFile->Material() : QString();
}

float clsDataSet::BladeRadius() const
{
    return m_DataFile != nullptr ? m_DataFile->BladeRadius_Initial() : 0.0F;
}

// The bounds are set by SetAverageBounds during decoding, so kept-back samples are decoded before
// one is read.
qint32 clsDataSet::AverageBounds_Lo(qint32 i) const
{
    if (i < 0 || i >= AverageRegionCount)
        throw std::out_of_range("clsDataSet::AverageBounds_Lo: region outside 0 to 5");
    EnsureSamplesDecoded();
    return m_AverageBoundsLo[static_cast<size_t>(i)];
}

qint32 clsDataSet::AverageBounds_Hi(qint32 i) const
{
    if (i < 0 || i >= AverageRegionCount)
        throw std::out_of_range("clsDataSet::AverageBounds_Hi: region outside 0 to 5");
    EnsureSamplesDecoded();
    return m_AverageBoundsHi[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------------------
// User variables

qint32 clsDataSet::DSUserVariable_Count() const
{
    // Clamped so that a damaged count in the header cannot take the loops past the six slots.
    return std::clamp<qint32>(m_Header.UserVariableCount, 0, kUserVariableSlots);
}

// The header keeps the texts padded to their field widths; callers get them trimmed.
QString clsDataSet::DSUserVariable_Name(qint32 i) const
{
    CheckSlot(i);
    return TrimBlanks(m_Header.UserVarName[static_cast<size_t>(i)]);
}

QString clsDataSet::DSUserVariable_Units(qint32 i) const
{
    CheckSlot(i);
    return TrimBlanks(m_Header.UserVarUnits[static_cast<size_t>(i)]);
}

QString clsDataSet::DSUserVariable_Value(qint32 i) const
{
    CheckSlot(i);
    return TrimBlanks(m_Header.UserVarValue[static_cast<size_t>(i)]);
}

QString clsDataSet::DSUserVariable_NameUnits(qint32 i) const
{
    return TitleWithUnits(DSUserVariable_Name(i), DSUserVariable_Units(i));
}

// The name matches case-insensitively either the bare name or the name with units; the first
// matching slot gives the value and units.
bool clsDataSet::GetDSVariable(const QString& name, QString& value, QString& units) const
{
    const QString wanted = name.toLower();
    for (qint32 i = 0; i < DSUserVariable_Count(); ++i) {
        if (wanted == DSUserVariable_Name(i).toLower() || wanted == DSUserVariable_NameUnits(i).toLower()) {
            value = DSUserVariable_Value(i);
            units = DSUserVariable_Units(i);
            return true;
        }
    }
    return false;
}

// Matched case-insensitively by value; foundValue receives the value as stored, trimmed, not as
// asked.
bool clsDataSet::GetDSVariable_ByValue(const QString& value, QString& foundValue, QString& units) const
{
    const QString wanted = value.toLower();
    for (qint32 i = 0; i < DSUserVariable_Count(); ++i) {
        if (wanted == DSUserVariable_Value(i).toLower()) {
            foundValue = DSUserVariable_Value(i);
            units = DSUserVariable_Units(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Notes and warnings

void clsDataSet::AddNote(const QString& text)
{
    // Notes are separated by CRLF; the first note gets no separator.
    if (!m_Note.isEmpty())
        m_Note += QStringLiteral("\r\n");
    m_Note += text;
}

// Each variable is added on its own line as its title with units, " = " and its value.
QString clsDataSet::DSNote(bool includeVariables) const
{
    QString text = m_Note;
    if (includeVariables) {
        for (qint32 i = 0; i < DSUserVariable_Count(); ++i) {
            if (!text.isEmpty())
                text += QStringLiteral("\r\n");
            text += DSUserVariable_NameUnits(i) + QStringLiteral(" = ") + DSUserVariable_Value(i);
        }
    }
    return text;
}

// Made on first request, so a step without warnings holds no list.
std::shared_ptr<clsStringList> clsDataSet::ImportWarnings()
{
    if (!m_ImportWarnings)
        m_ImportWarnings = std::make_shared<clsStringList>();
    return m_ImportWarnings;
}

// Only when AddStr reports an addition is the step registered with its file and the detail stored
// on the item. A step not owned by a shared pointer gets null from the weak lock and is not
// registered.
void clsDataSet::AddImportWarnings(const QString& text, const QString& detail)
{
    qint32 position = 0;
    clsStringList::ItemPtr item;
    if (ImportWarnings()->AddStr(text, true, position, false, 0, &item)) {
        if (m_DataFile != nullptr) {
            if (auto self = weak_from_this().lock())
                m_DataFile->AddImportWarningDataSet(self);
        }
        if (item)
            item->Str1(detail);
    }
}

// Appends to whatever text already holds: warnings "A" and "B" into an empty text give "A | B".
// Without warnings text is untouched and the result is false.
bool clsDataSet::HasImportWarnings(QString& text) const
{
    if (!m_ImportWarnings || m_ImportWarnings->count() < 1)
        return false;
    for (qint32 i = 0; i < m_ImportWarnings->count(); ++i) {
        if (!text.isEmpty())
            text += QStringLiteral(" | ");
        text += m_ImportWarnings->ValStr(i);
    }
    return true;
}

QString clsDataSet::ImportWarningString() const
{
    QString text;
    HasImportWarnings(text);
    return text;
}

// ---------------------------------------------------------------------------
// Derived values

bool clsDataSet::TC_GetTCSeconds(float& seconds) const
{
    // The walk does not stop at a match, so the value kept is Flag5 of the farthest type-8 step
    // back. With type-8 steps two and four links back, the one four back wins.
    bool found = false;
    auto current = DSPrev();
    while (current) {
        if (current->DSType() == 8) {
            seconds = current->Flag5();
            found = true;
        }
        current = current->DSPrev();
    }
    return found;
}

bool clsDataSet::FirstHeight_mm(float& height)
{
    // The first sample whose force (channel 4) reaches 0.04 gives the height, read raw from
    // channel 3, and its index is kept in m_FirstForceDataIndex.
    const auto force = InernalDataStream(4);
    const auto h = InernalDataStream(3);
    if (!force || !h)
        return false;
    for (qint32 i = 0; i < SampleCount(); ++i) {
        if (force->Data(i) >= 0.04F) {
            m_FirstForceDataIndex = i;
            height = h->DataRaw(i);
            return true;
        }
    }
    return false;
}

bool clsDataSet::Completed()
{
    // Only types 0 and 1 are judged; every other type counts as completed.
    if (m_Header.DSType != 0 && m_Header.DSType != 1)
        return true;
    // A step without samples did not travel at all.
    float start = 0.0F;
    float end = 0.0F;
    // HeightAt_mm fails on a step without samples, so such a step is not completed.
    if (!HeightAt_mm(0, start) || !HeightAt_mm(SampleCount() - 1, end))
        return false;
    const float travel = std::fabs(start - end);
    const QString diameter = m_DataFile != nullptr ? m_DataFile->VesselDiameter_Initial() : QString();
    float threshold = 0.0F;
    // The vessel diameter text picks the travel needed: "62" or "50" need more than 60 mm, "25"
    // more than 30 mm, and any other diameter counts as completed. Start 120 mm and end 55 mm
    // travel 65 mm, completing on a 50 mm vessel.
    if (diameter == QLatin1String("62") || diameter == QLatin1String("50"))
        threshold = 60.0F;
    else if (diameter == QLatin1String("25"))
        threshold = 30.0F;
    else
        return true;
    return travel > threshold;
}

// Radii in mm become metres; the ring area between them is worked in double. A force of 10 on a 25
// mm disk: area about 0.0019635 m², giving about 5093 per square metre, returned as 5.093. Equal
// radii give zero area and a result of 0.
float clsDataSet::NormalStressFromForce(float force, float outerRadius_mm, float innerRadius_mm)
{
    const float ro = outerRadius_mm / 1000.0F;
    const float ri = innerRadius_mm / 1000.0F;
    const double pi = kSinglePiWidened;
    const auto area = static_cast<float>(static_cast<double>(ro) * ro * pi - static_cast<double>(ri) * ri * pi);
    if (area == 0.0F)
        return 0.0F;
    const float pascal = force / area;
    return pascal / 1000.0F;
}

// Pre-shear types 12 and 20 use their own Flag7; shear types 13, 14, 21 and 22 use Flag7 of their
// paired pre-shear step (0 without one); any other type gives 0. The area is the full disk of the
// blade radius.
float clsDataSet::SC_PCNormalStress() const
{
    float normalForce = 0.0F;
    switch (m_Header.DSType) {
    case 12:
    case 20:
        normalForce = Flag7();
        break;
    case 13:
    case 14:
    case 21:
    case 22: {
        const auto preShear = SCPreShear();
        if (!preShear)
            return 0.0F;
        normalForce = preShear->Flag7();
        break;
    }
    default:
        return 0.0F;
    }
    return NormalStressFromForce(normalForce, BladeRadius(), 0.0F);
}

float clsDataSet::EnergyWithinHeightRange(float lo, float hi, qint32 heightType, qint32 incrementType)
{
    const bool keep = MemoUsable();
    // The range goes into the key by bit pattern, so the key compares exactly; 0.0 and -0.0 are
    // different keys.
    const ValueKey key{heightType, std::bit_cast<quint32>(lo), std::bit_cast<quint32>(hi), incrementType};
    if (keep) {
        const auto found = m_EnergyMemo.find(key);
        if (found != m_EnergyMemo.end())
            return found->second;
    }
    const float energy = EnergyWithinHeightRangeUncached(lo, hi, heightType, incrementType);
    // The second MemoUsable brings the tables up to the file's current revision before the value
    // is stored.
    if (keep && MemoUsable())
        m_EnergyMemo.emplace(key, energy);
    return energy;
}

// Each pair of neighbouring samples, walked from the end, is ordered by height. A pair wholly
// inside the range adds the increment (channel incrementType) of its lower sample; a pair wholly
// below or above adds nothing; a pair crossing an edge adds the area under the gradient (channel
// 7), taken as linear in height, over its part inside the range.
float clsDataSet::EnergyWithinHeightRangeUncached(float lo, float hi, qint32 heightType, qint32 incrementType)
{
    const auto X = DataStream(heightType);
    const auto E = DataStream(incrementType);
    const auto G = DataStream(7);
    if (!X || !E || !G)
        return 0.0F;
    // Below is x < lo, Inside is lo <= x < hi, Above is x >= hi.
    enum Place { Below, Inside, Above };
    auto place = [lo, hi](float x) { return x < lo ? Below : (x < hi ? Inside : Above); };

    float total = 0.0F;
    for (qint32 i = X->DataCount() - 2; i >= 0; --i) {
        qint32 a = i;
        qint32 b = i + 1;
        float xa = X->Data(a);
        float xb = X->Data(b);
        if (xa > xb) {
            std::swap(a, b);
            std::swap(xa, xb);
        }
        const Place pa = place(xa);
        const Place pb = place(xb);
        float contribution = 0.0F;
        if (pa == pb) {
            if (pa == Inside)
                contribution = E->Data(a);
        } else if (xa != xb) {
            // Worked: lo 0.01, hi 0.11, xa 0.005 (Below) with ga 2, xb 0.02 (Inside) with gb 4.
            // Slope 133.33, intercept 1.3333, gStart 2.6667 at lo, so the pair adds (2.6667 + 4) /
            // 2 × 0.01 = 0.0333.
            const float ga = G->Data(a);
            const float gb = G->Data(b);
            const float slope = (gb - ga) / (xb - xa);
            const float intercept = gb - slope * xb;
            float start = xa;
            float end = xb;
            float gStart = ga;
            float gEnd = gb;
            if (pa == Below) {
                start = lo;
                gStart = slope * lo + intercept;
            }
            if (pb == Above) {
                end = hi;
                gEnd = slope * hi + intercept;
            }
            contribution = std::fabs((gStart + gEnd) / 2.0F * (end - start));
        }
        total = total + contribution;
    }
    return total;
}

// Averages the samples whose time lies less than seconds before the latest time. Times 0 to 10 s
// in steps of 1 and seconds 2 take the samples at 9 and 10 only, since the one at 8 is exactly 2 s
// old. No such sample gives 0.
float clsDataSet::AverageOverLastSeconds(qint32 type, float seconds)
{
    const auto t = DataStream(0);
    const auto y = DataStream(type);
    if (!t || !y || !t->CalculateRawData() || !y->CalculateRawData())
        return 0.0F;
    const float tEnd = t->MaxVal();
    float sum = 0.0F;
    qint32 count = 0;
    for (qint32 i = 0; i < SampleCount(); ++i) {
        const float age = tEnd - t->Data(i);
        if (age < seconds) {
            sum = sum + y->Data(i);
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0F;
}

float clsDataSet::PermeabilityAverageHeight_mm(float tRange_S)
{
    // Channel 3 holds metres, so the average is given in millimetres.
    return AverageOverLastSeconds(3, tRange_S) * 1000.0F;
}

float clsDataSet::PermeabilityAverageAirFlow_mm_s(float tRange_S)
{
    return AverageOverLastSeconds(12, tRange_S);
}

float clsDataSet::PermeabilityAveragePressure_mBar(float tRange_S)
{
    return AverageOverLastSeconds(13, tRange_S);
}

// Radii in mm become metres; the cubes are taken in double. The torque is divided by 1000 and
// multiplied back, so the result is 3|T| over the denominator: T 0.01 with a 25 mm radius gives
// about 305.6. Equal radii or a non-finite result give 0.
float clsDataSet::ShearStressFromTorque(float tT_Nm, float tRo_mm, float tRi_mm)
{
    const float ro = tRo_mm / 1000.0F;
    const float ri = tRi_mm / 1000.0F;
    const double roD = ro;
    const double riD = ri;
    const double denominator = static_cast<double>(6.2831855F) * (roD * roD * roD - riD * riD * riD);
    if (denominator == 0.0)
        return 0.0F;
    const double pascal = 1000.0 * (3.0 * std::fabs(static_cast<double>(tT_Nm) / 1000.0)) / denominator;
    const auto result = static_cast<float>(pascal);
    return std::isfinite(result) ? result : 0.0F;
}

// Least-squares line of y on x over the samples whose y lies in [tYMin, tYMax]; a NaN y is left
// out, as both comparisons fail. Points (1,2), (2,4), (3,6) give n 3, d 6, slope 2 and intercept
// 0.
float clsDataSet::MValueSpecialY(qint32 tXVar, qint32 tYVar, float tYMin, float tYMax, float& intercept)
{
    const auto x = DataStream(tXVar);
    const auto y = DataStream(tYVar);
    if (!x || !y) {
        intercept = 0.0F;
        return 0.0F;
    }
    qint32 n = 0;
    float sx = 0.0F;
    float sy = 0.0F;
    float sxy = 0.0F;
    float sxx = 0.0F;
    for (qint32 i = 0; i < x->DataCount(); ++i) {
        const float yi = y->Data(i);
        if (!(tYMin <= yi && yi <= tYMax))
            continue;
        const float xi = x->Data(i);
        ++n;
        sx = sx + xi;
        sy = sy + yi;
        sxy = sxy + xi * yi;
        sxx = sxx + xi * xi;
    }
    // One point or none has no line: slope and intercept are 0.
    if (n <= 1) {
        intercept = 0.0F;
        return 0.0F;
    }
    // The determinant is formed in double from the float sums.
    const double d = static_cast<double>(n) * sxx - static_cast<double>(sx) * sx;
    if (d == 0.0 || !std::isfinite(d))
        return 0.0F;
    const auto slope = static_cast<float>((static_cast<double>(n) * sxy - static_cast<double>(sx) * sy) / d);
    const float c = sy / static_cast<float>(n) - sx * slope / static_cast<float>(n);
    if (!std::isfinite(slope) || !std::isfinite(c)) {
        intercept = 0.0F;
        return 0.0F;
    }
    intercept = c;
    return slope;
}

// ---------------------------------------------------------------------------
// Graph values

void clsDataSet::FillHeightRange(float& tYMin, float& tYMax)
{
    // Found from the samples once; the fields are set directly, as the range
    // follows from the samples and changes none of the kept values.
    if (!m_HRangeKnown) {
        // Heights are snapped in millimetres and stored back in metres.
        const auto h = DataStream(3);
        const float m = (h ? h->MinVal() : 0.0F) * 1000.0F;
        const float M = (h ? h->MaxVal() : 0.0F) * 1000.0F;
        m_HRange_m_Min = SnapToNominalValue(m) / 1000.0F;
        m_HRange_m_Max = SnapToNominalValue(M) / 1000.0F;
        m_HRangeKnown = true;
    }
    tYMin = m_HRange_m_Min;
    tYMax = m_HRange_m_Max;
}

// A range of (-1, -1) means "use the step's height range", and the caller's variables receive that
// range. The result is memoised per file revision under the code, the exact range bits and, for
// code 64 only, the second code.
float clsDataSet::YValue(qint32 tYValBy, float& tYMin, float& tYMax, qint32 tVar)
{
    if (tYMin == -1.0F && tYMax == -1.0F)
        FillHeightRange(tYMin, tYMax);
    // Only code 64 reads the second code.
    const ValueKey key{tYValBy, std::bit_cast<quint32>(tYMin), std::bit_cast<quint32>(tYMax),
                       tYValBy == 64 ? tVar : 0};
    const bool keep = MemoUsable();
    if (keep) {
        const auto found = m_YValueMemo.find(key);
        if (found != m_YValueMemo.end())
            return found->second;
    }
    qint32 exponent = 0;
    const float v = YValueRaw(tYValBy, tYMin, tYMax, tVar, exponent);
    // YValueRaw reports its scale as an exponent: -3 multiplies by 1000 (an energy of 0.0123 gives
    // 12.3), 3 divides by 1000, -7 multiplies by 10^7. The scaling is done in double and rounded
    // to float once; a non-finite result becomes 0.
    double scaled = v;
    if (exponent == -3)
        scaled = scaled * 1000.0;
    else if (exponent == 3)
        scaled = scaled / 1000.0;
    else if (exponent == -7)
        scaled = scaled * 10000000.0;
    float result = static_cast<float>(scaled);
    if (!std::isfinite(result))
        result = 0.0F;
    if (keep && MemoUsable())
        m_YValueMemo.emplace(key, result);
    return result;
}

// Each code returns a raw value and sets the exponent YValue scales it by.
float clsDataSet::YValueRaw(qint32 code, float& tYMin, float& tYMax, qint32 tVar, qint32& exponent)
{
    exponent = 0;
    // A missing channel is replaced by a new empty one, so each case can call its methods without
    // a null check.
    auto stream = [this](qint32 type) {
        auto s = DataStream(type);
        return s ? s : std::make_shared<clsDataStream>();
    };
    auto tau = [this](float torque) { return ShearStressFromTorque(torque, BladeRadius(), 0.0F); };
    switch (code) {
    // Codes 2 to 4 take channel 3 as height and channels 6, 19 or 18 as the increment summed over
    // the height range.
    case 2: exponent = -3; return EnergyWithinHeightRange(tYMin, tYMax, 3, 6);
    case 3: exponent = -3; return EnergyWithinHeightRange(tYMin, tYMax, 3, 19);
    case 4: exponent = -3; return EnergyWithinHeightRange(tYMin, tYMax, 3, 18);
    // These codes have no value: -1, which codes 6, 10 and 13 turn into -1000 through their
    // exponent.
    case 5: case 7: case 8: case 9: return -1.0F;
    case 6: case 10: case 13: exponent = -3; return -1.0F;
    case 11: exponent = -3; return stream(5)->Average(0);
    case 12: return stream(4)->Average(0);
    case 14: exponent = -3; return PermeabilityAverageHeight_mm(2.0F) / 1000.0F;
    // The bulk density at the average height over the last 2 s of the step.
    case 15: case 24: return BulkDensityAtHeight(PermeabilityAverageHeight_mm(2.0F));
    case 16: return SampleMass();
    case 17: exponent = 3; return tau(stream(5)->MaxVal());
    case 18: exponent = 3; return tau(stream(5)->Average(2));
    case 19: exponent = -3; return stream(5)->MaxVal();
    case 20: exponent = -3; return stream(5)->Average(2);
    // The file's first-force height less the step's average height over its last 2 s, both in mm.
    case 21: {
        std::shared_ptr<clsDataSet> unused;
        float firstForceHeight = 0.0F;
        if (m_DataFile != nullptr)
            m_DataFile->FirstForceHeight_mm(unused, firstForceHeight);
        return firstForceHeight - PermeabilityAverageHeight_mm(2.0F);
    }
    // Code 22 is the percentage by which the step's bulk density exceeds the split bulk density,
    // code 23 their ratio: 1.2 against 1.0 gives 16.67 and 1.2. A zero divisor gives 0.
    case 22: case 23: {
        const float bd = BulkDensityAtHeight(PermeabilityAverageHeight_mm(2.0F));
        const float sbd = m_DataFile != nullptr ? m_DataFile->SplitBulkDensity() : 0.0F;
        if (code == 22)
            return bd == 0.0F ? 0.0F : (bd - sbd) / bd * 100.0F;
        return bd == 0.0F || sbd == 0.0F ? 0.0F : bd / sbd;
    }
    case 25: exponent = -3; return PermeabilityAverageAirFlow_mm_s(2.0F);
    case 26: case 27: exponent = -3; return PermeabilityAveragePressure_mBar(2.0F);
    case 28: exponent = -7; return PermeabilityFromAverages(2.0F);
    case 29: return NormalisedTotalEnergy();
    case 30: {
        // The kinematic shear stress (kPa) of the pre-shear step this shear step
        // was paired with; steps without one have none.
        const auto preShear = SCPreShear();
        if (!preShear)
            return 0.0F;
        // (-1, -1) makes the pre-shear step use its own height range.
        float lo = -1.0F;
        float hi = -1.0F;
        return preShear->YValue(18, lo, hi, 0);
    }
    case 31: return stream(4)->Average(3);
    case 32: exponent = -3; return stream(5)->Average(3);
    case 33: exponent = -3; return stream(3)->Average(3);
    case 34: exponent = 3; return tau(stream(5)->Average(3));
    case 35: return AerationSlope(2);
    case 36: return AerationSlope(29);
    // Code 37 sums every step up to this one, code 38 only type 0 steps; the 0.001 and the
    // exponent of -3 cancel in YValue.
    case 37: case 38:
        exponent = -3;
        return static_cast<float>(static_cast<double>(AccumulatedTotalEnergy(code == 37)) * 0.001);
    case 39: return m_DeAerationRatio;
    case 40: return m_DeAerationEnergy;
    case 41: exponent = 3; return tau(stream(5)->AveragePeaks(2, -1, 4));
    case 42: exponent = -3; return stream(5)->AveragePeaks(2, -1, 4);
    case 43: return stream(22)->LastVal() * 1000.0F;
    // Codes 44 to 49 take channel 22 at the sample whose force (channel 4) is nearest to 1, 2, 4,
    // 6, 10 or 20.
    case 44: return StreamValueAtNearest(22, 4, 1.0F) * 1000.0F;
    case 45: return StreamValueAtNearest(22, 4, 2.0F) * 1000.0F;
    case 46: return StreamValueAtNearest(22, 4, 4.0F) * 1000.0F;
    case 47: return StreamValueAtNearest(22, 4, 6.0F) * 1000.0F;
    case 48: return StreamValueAtNearest(22, 4, 10.0F) * 1000.0F;
    case 49: return StreamValueAtNearest(22, 4, 20.0F) * 1000.0F;
    // The slope of force (channel 4) against channel 22 over forces from 4 to 10 (code 50) or 4 to
    // 20 (code 51), divided by 1000.
    case 50: case 51: {
        float intercept = 0.0F;
        return MValueSpecialY(22, 4, 4.0F, code == 50 ? 10.0F : 20.0F, intercept) / 1000.0F;
    }
    // Code 64 passes on to its second code once, with 0 as that call's second code; 0 and 64 as
    // second code give 0, so it never calls itself.
    case 64:
        if (tVar == 0 || tVar == 64)
            return 0.0F;
        return YValue(tVar, tYMin, tYMax, 0);
    default:
        return 0.0F;
    }
}

// Takes y at the sample whose x is nearest target; strict comparison keeps the earliest on a tie.
// An empty channel gives 0; the loop runs over y's count and reads x at the same index.
float clsDataSet::StreamValueAtNearest(qint32 yType, qint32 xType, float target)
{
    const auto y = DataStream(yType);
    const auto x = DataStream(xType);
    if (!y || !x)
        return 0.0F;
    float best = 0.0F;
    float taken = 0.0F;
    for (qint32 i = 0; i < y->DataCount(); ++i) {
        const float d = std::fabs(x->Data(i) - target);
        if (i == 0 || d < best) {
            best = d;
            taken = y->Data(i);
        }
    }
    return taken;
}

// Sums code 2 energy over the file's steps in list order up to and including this one. With types
// 0, 1, 0 (this), all false takes the first and third. A step missing from the list sums the whole
// list.
float clsDataSet::AccumulatedTotalEnergy(bool all)
{
    if (m_DataFile == nullptr)
        return 0.0F;
    float sum = 0.0F;
    for (const auto& ds : m_DataFile->DSList()) {
        if (all || ds->DSType() == 0) {
            float lo = -1.0F;
            float hi = -1.0F;
            sum = sum + ds->YValue(2, lo, hi, 0);
        }
        if (ds.get() == this)
            break;
    }
    return sum;
}

// k·v·h/p with velocity and height each divided by 10; zero pressure or a non-finite result gives
// 0.
float clsDataSet::PermeabilityFromAverages(float seconds)
{
    const auto k = static_cast<float>(1.0e-5 * 1.74);
    const float v = PermeabilityAverageAirFlow_mm_s(seconds) / 10.0F;
    const float h = PermeabilityAverageHeight_mm(seconds) / 10.0F;
    const float p = PermeabilityAveragePressure_mBar(seconds);
    if (p == 0.0F)
        return 0.0F;
    const float result = k * v * h / p;
    return std::isfinite(result) ? result : 0.0F;
}

// This step's code 2 energy over that of the file's BFE step, each with its own height range; no
// BFE step or a zero base gives 0.
float clsDataSet::NormalisedTotalEnergy()
{
    const auto bfe = m_DataFile != nullptr ? m_DataFile->BFEDataSet() : nullptr;
    if (!bfe)
        return 0.0F;
    float lo = -1.0F;
    float hi = -1.0F;
    const float own = YValue(2, lo, hi, 0);
    float bfeLo = -1.0F;
    float bfeHi = -1.0F;
    const float base = bfe->YValue(2, bfeLo, bfeHi, 0);
    if (base == 0.0F)
        return 0.0F;
    const float ratio = own / base;
    return std::isfinite(ratio) ? ratio : 0.0F;
}

// The volume is the file's split volume less VesselStressToForce of the vessel diameter and the
// drop from the first-force height; the density is the split mass over that volume, 0 for zero
// volume or a non-finite result.
float clsDataSet::BulkDensityAtHeight(float height_mm)
{
    if (m_DataFile == nullptr)
        return 0.0F;
    float diameter = 0.0F;
    ConvertTypedValue(diameter, m_DataFile->VesselDiameter_Initial());
    std::shared_ptr<clsDataSet> unused;
    float firstForceHeight = 0.0F;
    m_DataFile->FirstForceHeight_mm(unused, firstForceHeight);
    const float removed = VesselStressToForce(diameter, firstForceHeight - height_mm);
    const float volume = m_DataFile->VesselSplitVolume_Initial() - removed;
    if (volume == 0.0F)
        return 0.0F;
    const float density = m_DataFile->SplitMass() / volume;
    return std::isfinite(density) ? density : 0.0F;
}

// Against the nearest earlier type 0 step: the difference of their y values over that of their
// code 34 x values, as (theirs - own) / (x - xp). Own x 10, y 5 and earlier x 5, y 3 give -0.4.
// Equal x or no such step give 0.
float clsDataSet::AerationSlope(qint32 code)
{
    std::shared_ptr<clsDataSet> previous;
    qint32 walked = 0;
    if (!DSPrevType(0, previous, walked))
        return 0.0F;
    const float x = X1Value(34, QString(), nullptr, 0);
    const float xp = previous->X1Value(34, QString(), nullptr, 0);
    if (x == xp)
        return 0.0F;
    float lo = -1.0F;
    float hi = -1.0F;
    const float own = YValue(code, lo, hi, 0);
    float prevLo = -1.0F;
    float prevHi = -1.0F;
    const float theirs = previous->YValue(code, prevLo, prevHi, 0);
    const float slope = (theirs - own) / (x - xp);
    return std::isfinite(slope) ? slope : 0.0F;
}

// ---------------------------------------------------------------------------
// Series keys and X values

QString clsDataSet::SeriesID(qint32 code, const QString& name)
{
    // No file gives an empty text; a text that trims to nothing, such as that of code 32, gives
    // "(Blank)".
    if (m_DataFile == nullptr)
        return QString();
    const clsDataFile& file = *m_DataFile;
    QString t;
    switch (code) {
    case -2: t = QStringLiteral("(") + GetLangString(2206, QStringLiteral("Not used for Bar Graphs")) + QStringLiteral(")"); break;
    case 0: t = QStringLiteral("(") + GetLangString(1960, QStringLiteral("None")) + QStringLiteral(")"); break;
    case 1: t = file.UserName(); break;
    case 2: t = file.DFNameNoExt(); break;
    case 3: t = DSTypeText() + QStringLiteral(" ") + QString::number(DSTypeNumber()); break;
    case 4: t = QString::number(DSNumber()); break;
    case 5: t = SingleToText(TipSpeed()); break;
    case 6: t = SingleToText(HelixAngle()); break;
    case 7: t = file.ProgramName(); break;
    case 8: t = file.Material(); break;
    case 9: t = file.Batch(); break;
    case 10: t = AppendWithSeparator(file.Material(), file.Batch(), QStringLiteral(" / ")); break;
    // Widened to 64 bits before the absolute value and padded to five digits: 42 gives "SN00042",
    // -7 gives "SN-00007".
    case 11: {
        const qint32 serial = file.InstrumentSerialNumber();
        const QString digits = QString::number(std::abs(static_cast<qint64>(serial))).rightJustified(5, QLatin1Char('0'));
        t = QStringLiteral("SN") + (serial < 0 ? QStringLiteral("-") : QString()) + digits;
        break;
    }
    case 12: t = file.TZVersionFull(); break;
    case 13: t = file.LogRef(); break;
    case 32: break;
    default:
        // The slot is checked here: the variable accessors treat a slot outside
        // 0 to 5 as a programming error, and such a key is simply blank.
        if ((code & 256) != 0) {
            // Bit 256 picks a step variable by the low 8 bits (258 gives slot 2); it is tested
            // first, so a code with both bits set takes this branch.
            const qint32 n = code & 255;
            if (n >= 0 && n < kUserVariableSlots)
                t = DSUserVariable_NameUnits(n);
        } else if ((code & 128) != 0) {
            // The picker lists a header variable once per name, with the place it
            // has in one of the files; a file that keeps the same name at another
            // place is split by its own variable of that name. Without one, the
            // place decides.
            qint32 n = code & 127;
            // The name, compared exactly with the file's titles with units, overrides the place
            // given by the low 7 bits (131 gives place 3).
            if (!name.isEmpty()) {
                for (qint32 k = 0; k < kUserVariableSlots; ++k) {
                    if (file.DFUserVariable_NameUnits(k) == name) {
                        n = k;
                        break;
                    }
                }
            }
            if (n >= 0 && n < kUserVariableSlots)
                t = file.DFUserVariable_Value(n);
        } else {
            // Any other code looks up the name among the file's user variables.
            QString value;
            if (m_DataFile->UserVariable_Get(name, value))
                t = value;
        }
        break;
    }
    // The test trims, but a text that is not blank is returned untrimmed.
    if (TrimBlanks(t).isEmpty())
        return QStringLiteral("(Blank)");
    return t;
}

// The x value of a code as text; X1Value turns it into a number or a category.
QString clsDataSet::X2Label(qint32 tXByVal, const QString& name, qint32 second)
{
    auto number = [](float v) { return SingleToText(v); };
    auto stream = [this](qint32 type) {
        auto s = DataStream(type);
        return s ? s : std::make_shared<clsDataStream>();
    };
    const float radius = BladeRadius();
    switch (tXByVal) {
    case 0: return QStringLiteral("0");
    // m_Index is set by IO_ImportDS; the label counts from 1.
    case 2: case 7: return QString::number(m_Index + 1);
    case 3: return QString::number(DSTypeNumber());
    case 4: return number(TipSpeed());
    case 5: return number(HelixAngle());
    case 6: return m_DataFile != nullptr ? m_DataFile->DFNameNoExt() : QString();
    case 8: return number(EnergyWithinHeightRange(0.01F, 0.11F, 3, 6));
    case 9: return number(EnergyWithinHeightRange(0.01F, 0.11F, 3, 19));
    case 10: return number(EnergyWithinHeightRange(0.01F, 0.11F, 3, 18));
    case 11: return number(Req_NormalForce());
    case 12: return number(NormalStressFromForce(Req_NormalForce(), radius, 0.0F));
    case 13: case 14: {
        const auto preShear = SCPreShear();
        const float force = preShear ? preShear->Req_NormalForce() : 0.0F;
        return number(tXByVal == 13 ? force : NormalStressFromForce(force, radius, 0.0F));
    }
    case 15: case 16: {
        const auto torque = stream(5);
        // The force at the sample where torque peaks: a torque peak at sample 17 takes force
        // sample 17.
        const float force = stream(4)->Data(torque->MaxValIndex());
        return number(tXByVal == 15 ? force : NormalStressFromForce(force, radius, 0.0F));
    }
    case 17: return number(stream(4)->Average(2));
    case 18: return number(NormalStressFromForce(stream(4)->Average(2), radius, 0.0F));
    case 19: {
        const auto pressure = stream(13);
        // Without a pressure channel the label is "0".
        return pressure->Available() ? number(pressure->AverageRaw(3)) : QStringLiteral("0");
    }
    case 34: {
        const auto velocity = stream(12);
        // The averaged air velocity when recorded, otherwise the step's velocity demand.
        return number(velocity->Available() ? velocity->AverageRaw(3) : AirVelocity_Demand());
    }
    case 38: return number(NormalStressFromForce(stream(4)->AverageRaw(3), radius, 0.0F));
    case 39: case 40: {
        const float force = stream(4)->AveragePeaks(2, 5, 4);
        return number(tXByVal == 39 ? force : NormalStressFromForce(force, radius, 0.0F));
    }
    case 41: {
        // Reads back its own code 34 label and the vessel diameter text to give a flow rate.
        double velocity = 0.0;
        double diameter = 0.0;
        TextToDouble(X2Label(34, name, 0), velocity);
        if (m_DataFile != nullptr)
            TextToDouble(m_DataFile->VesselDiameter_Initial(), diameter);
        return number(AirFlowRateFromVelocity(static_cast<float>(velocity), static_cast<float>(diameter)));
    }
    case 64:
        if (second == 0 || second == 64)
            return QString();
        return X2Label(second, name, 0);
    default:
        if (tXByVal >= 256 && tXByVal <= 511) {
            // Codes 256 to 511 look up the name among the step's variables; the code's low bits
            // are not used.
            QString value;
            QString units;
            if (GetDSVariable(name, value, units))
                return value;
        }
        return QString();
    }
}

// A label that parses as a number gives that number; otherwise its index in categories through
// StrIndex; without categories 0.
float clsDataSet::X1Value(qint32 tXByVal, const QString& name, clsStringList* categories, qint32 second)
{
    const QString label = X2Label(tXByVal, name, second);
    double value = 0.0;
    if (TextToDouble(label, value))
        return static_cast<float>(value);
    if (categories != nullptr)
        return static_cast<float>(categories->StrIndex(label, true));
    return 0.0F;
}

// True when the torque channel has at least one peak in averaging region 2.
bool clsDataSet::KinematicPeaksFound()
{
    const auto torque = DataStream(5);
    if (!torque)
        return false;
    std::vector<qint32> locations;
    qint32 count = 0;
    torque->GetPeakLocationsBetweenIndexs(2, locations, count);
    return count > 0;
}

// Codes whose value rests on a recorded quantity or on found peaks can be unavailable; every other
// code is available.
bool clsDataSet::YValueAvailable(qint32 code, qint32 second)
{
    switch (code) {
    case 15:
    case 24:
        return m_DataFile != nullptr && m_DataFile->SplitMassRecorded();
    case 22:
    case 23:
        // The split bulk density is recorded only with the split (and so its mass).
        return m_DataFile != nullptr && m_DataFile->SplitBulkDensityRecorded();
    case 41:
    case 42:
        return KinematicPeaksFound();
    case 64:
        return second == 0 || second == 64 || YValueAvailable(second, 0);
    default:
        return true;
    }
}

bool clsDataSet::X1ValueAvailable(qint32 code, qint32 second)
{
    switch (code) {
    case 39:
    case 40:
        return KinematicPeaksFound();
    case 64:
        return second == 0 || second == 64 || X1ValueAvailable(second, 0);
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Reading

bool clsDataSet::IO_ImportDSHeader(clsBinCursor& c, qint32 code, QString& message)
{
    // Codes outside the known range are refused before any byte is read.
    if (code < kFirstVersionCode || code > kLastVersionCode) {
        message = QStringLiteral("IO_ImportDSHeader: Unhandled File Version (") + QString::number(code)
                  + QStringLiteral(")");
        return false;
    }
    const qint64 size = StepHeaderSize(code);
    const qint64 b = c.Pos();
    // The whole header must be present before any field is read; the message names the header's
    // start.
    if (!c.Need(size)) {
        message = TruncatedMessage(b);
        return false;
    }
    namespace W = DataSetWidth;
    DataSetHeader h;
    // The older layouts hold no step texts: they stay blank at their widths.
    if (code < 20) {
        // Layouts before code 20 hold no variable texts, so they are set blank at their field
        // widths for IO_ExportDS to write.
        for (size_t i = 0; i < kUserVariableSlots; ++i) {
            h.UserVarName[i] = PadText(QString(), W::UserVarName);
            h.UserVarUnits[i] = PadText(QString(), W::UserVarUnits);
            h.UserVarValue[i] = PadText(QString(), W::UserVarValue);
        }
        h.Spare = PadText(QString(), W::Spare);
    }
    // Current layout: the variable texts are three tables of six, so slot 2's name is at b+104,
    // its units at b+264 and its value at b+392.
    if (code >= 20) {
        h.StartDate = c.DateAt(b + 0);
        h.EndDate = c.DateAt(b + 8);
        h.MSTimeElapsed = c.LongAt(b + 16);
        h.DSNumber = c.IntegerAt(b + 20);
        h.DSType = c.IntegerAt(b + 22);
        h.DSTypeNumber = c.IntegerAt(b + 24);
        h.DirectionCarriage = c.IntegerAt(b + 26);
        h.SampleCount = c.LongAt(b + 28);
        h.StartTimer = c.LongAt(b + 32);
        h.UserVariableCount = c.LongAt(b + 36);
        for (size_t i = 0; i < kUserVariableSlots; ++i) {
            const auto k = static_cast<qint64>(i);
            h.UserVarName[i] = StepPadded(c, b + 40 + 32 * k, 32, W::UserVarName);
            h.UserVarUnits[i] = StepPadded(c, b + 232 + 16 * k, 16, W::UserVarUnits);
            h.UserVarValue[i] = StepPadded(c, b + 328 + 32 * k, 32, W::UserVarValue);
        }
        h.PowderHeightKnown = c.IntegerAt(b + 520);
        h.PowderHeight = c.SingleAt(b + 522);
        h.SampleMassKnown = c.IntegerAt(b + 526);
        h.SampleMass = c.SingleAt(b + 528);
        for (size_t i = 0; i < 8; ++i)
            h.Flags[i] = c.SingleAt(b + 532 + 4 * static_cast<qint64>(i));
        h.AutoImportFlag = c.IntegerAt(b + 564);
        h.DirectionSpindle = c.IntegerAt(b + 566);
        h.NotInterpreted568 = c.BytesAt(b + 568, 4);
        h.AirVelocityDemand = c.SingleAt(b + 572);
        h.AirPressureDemand = c.SingleAt(b + 576);
        h.PCForceDemand = c.SingleAt(b + 580);
        h.HoldForceDemand = c.SingleAt(b + 584);
        h.TestForceDemand = c.SingleAt(b + 588);
        h.DebugVariableCount = c.LongAt(b + 592);
        h.ExtraChannelField = c.LongAt(b + 596);
        h.Spare = StepPadded(c, b + 600, 254, W::Spare);
    } else if (code >= 14) {
        // Codes 14 to 19 hold only these fields; the rest keep their defaults.
        h.StartDate = c.DateAt(b + 0);
        h.EndDate = c.DateAt(b + 8);
        h.MSTimeElapsed = c.LongAt(b + 16);
        h.DSNumber = c.IntegerAt(b + 20);
        h.SampleCount = c.LongAt(b + 22);
        h.PowderHeight = c.SingleAt(b + 26);
        h.DSType = c.IntegerAt(b + 30);
        h.DSTypeNumber = c.IntegerAt(b + 32);
        h.DirectionCarriage = c.IntegerAt(b + 34);
        h.StartTimer = c.LongAt(b + 172);
        h.PowderHeightKnown = c.IntegerAt(b + 176);
    } else {
        // Code 13 holds no dates or type: dates become OLE -1 and every step is type 1.
        h.MSTimeElapsed = c.LongAt(b + 0);
        h.DSNumber = c.IntegerAt(b + 4);
        h.SampleCount = c.IntegerAt(b + 6);
        h.DirectionCarriage = c.IntegerAt(b + 8);
        h.StartDate = OleDateToDateTime(-1.0);
        h.EndDate = OleDateToDateTime(-1.0);
        h.DSType = 1;
    }
    // Types 15 and 23 are read as 14 and 22, so the rest of the code tests only 14 and 22.
    if (h.DSType == 15)
        h.DSType = 14;
    else if (h.DSType == 23)
        h.DSType = 22;
    // The header is replaced whole, then the cursor moves past the layout's full size whatever the
    // fields used.
    m_Header = h;
    c.Skip(size);
    return true;
}

void clsDataSet::SetAverageBounds()
{
    // Regions 0 to 5 start as the whole step, [0, count-1]. Region 1 starts at the last 5% of
    // samples, region 2 at the last 10%, and regions 3 to 5 at the lowest index whose time lies
    // within 2, 5 or 10 s of the last sample's. With no samples the upper bounds of -1 are raised
    // to 0.
    const auto t = InernalDataStream(0);
    const qint32 c = t ? t->DataCount() : 0;
    m_AverageBoundsLo.fill(0);
    m_AverageBoundsHi.fill(c - 1);
    if (t && t->Range() != 0.0F && c > 0) {
        const float last = t->Data(c - 1);
        for (qint32 j = c - 1; j >= 0; --j) {
            const float d = last - t->Data(j);
            if (j == 0) {
                // Done once, when the backward walk reaches index 0: 200 samples give 190 and 180;
                // 30 samples give 28.5, rounded to even, so 28.
                m_AverageBoundsLo[1] = static_cast<qint32>(std::nearbyint(c - 0.05 * c));
                m_AverageBoundsLo[2] = static_cast<qint32>(std::nearbyint(c - 0.1 * c));
            }
            // The walk goes backwards and keeps assigning, so the lowest index within the window
            // wins, even if times are out of order.
            if (d <= 2.0F)
                m_AverageBoundsLo[3] = j;
            if (d <= 5.0F)
                m_AverageBoundsLo[4] = j;
            if (d <= 10.0F)
                m_AverageBoundsLo[5] = j;
        }
    }
    for (qint32& v : m_AverageBoundsLo)
        v = std::max(v, 0);
    for (qint32& v : m_AverageBoundsHi)
        v = std::max(v, 0);
}

// Moves the cursor to m_SampleStart. No samples marks the step as not imported and fails with no
// message; records running past the data fail with the offset.
bool clsDataSet::CheckSampleBlock(clsBinCursor& c, qint32 code, QString& message)
{
    const qint32 n = m_Header.SampleCount;
    if (!c.Seek(m_SampleStart))
        return false;
    if (n < 1) {
        m_DataImported = false;
        return false;
    }
    if (!c.NeedCount(n, SampleRecordSize(code))) {
        message = TruncatedMessage(c.Pos());
        return false;
    }
    return true;
}

// Needs the ten channels made and the records checked. For each column the samples are read from
// its field, converted, measured and handed to channel k, which is marked available and
// calculated.
void clsDataSet::DecodeSamples(const char* records, qint32 n, qint32 code)
{
    const qint64 recordSize = SampleRecordSize(code);
    const auto count = static_cast<size_t>(n);
    for (qint32 k = 0; k < kRecordedColumns; ++k) {
        // Where column k sits in a record: versions up to 1.3 hold columns 1 to 7
        // in their first seven fields; version 1.4 records are read past, as
        // their fields are not known, so every column stays 0; later versions
        // hold all ten columns in order.
        qint64 field = -1;
        // For code 16 column 3 is field 8; for code 19 it is field 12; column 0 has no field up to
        // code 17.
        if (code <= 16) {
            if (k >= 1 && k <= 7)
                field = 4 * (k - 1);
        } else if (code >= 18) {
            field = 4 * k;
        }
        // Version 1.3 stores the test time in seconds; it is taken back to ms.
        const bool secondsToMs = code == 18 && k == 0;
        // Test time (ms), height (mm), energies (mJ) are held in s, m and J.
        const bool perThousand = k == 0 || k == 3 || k == 5 || k == 6;
        // Sized once, then each pass is a plain loop the compiler can vectorise;
        // measured, this beats filling by push_back without the zero fill.
        std::vector<float> samples(count, 0.0F);
        float* out = samples.data();
        if (field >= 0) {
            const char* p = records + field;
            for (size_t j = 0; j < count; ++j, p += recordSize)
                out[j] = SingleFrom(p);
            if (secondsToMs) {
                for (size_t j = 0; j < count; ++j)
                    out[j] = out[j] * 1000.0F;
            }
            if (perThousand) {
                for (size_t j = 0; j < count; ++j)
                    out[j] = out[j] / 1000.0F;
            }
        }

        // The statistics are of the converted values, which the channel then holds.
        const ColumnStatistics st = StatisticsOf(out, count);
        clsDataStream& s = *m_Streams[static_cast<size_t>(k)];
        s.Available(true);
        s.AdoptSamples(std::move(samples));
        s.AllTheSame(st.MinVal == st.MaxVal);
        s.MinVal(st.MinVal);
        s.MinValIndex(st.MinIndex);
        s.MaxVal(st.MaxVal);
        s.MaxValIndex(st.MaxIndex);
        s.IsCalculated(true);
    }

    // Found from the unshifted times; OffsetTestTime or a kept offset moves them afterwards.
    SetAverageBounds();
    // Energy and energy gradient are worked out again from the other channels on
    // first use; until then they hold the recorded values.
    m_Streams[6]->IsCalculated(false);
    m_Streams[7]->IsCalculated(false);
    m_DataImported = true;
    // Flags decided for the analysis type before the samples were decoded stand.
    ApplyStreamAvailability();
}

// ---------------------------------------------------------------------------
// Channel availability

void clsDataSet::ProcessDataStreams(qint32 tAnalysisTypeID)
{
    // Decides each channel's availability from the analysis type, the file's air and pressure data
    // and its original program type, stores the flags, applies them, reports each to the file and
    // moves the file's values on.
    const qint32 t = tAnalysisTypeID;
    const bool air = m_DataFile != nullptr && m_DataFile->HasAirData();
    const bool pressure = m_DataFile != nullptr && m_DataFile->HasPressureData();
    const qint32 program = m_DataFile != nullptr ? m_DataFile->OriginalProgramTypeID() : 0;
    std::array<bool, StreamCount> a{};
    for (qint32 type = 0; type < StreamCount; ++type) {
        bool on = false;
        switch (type) {
        case 0: case 3: case 4: case 5: case 6: case 7: case 14: case 15: case 18: case 19: case 20: case 21:
            on = true;
            break;
        case 1: case 2: on = t == 16; break;
        case 8: case 9: on = false; break;
        case 10: on = !air; break;
        case 11: on = !pressure; break;
        case 12: on = air; break;
        case 13: on = pressure; break;
        case 16: on = t == 33 || t == 34 || t == 35; break;
        case 17: on = t == 33 || t == 34 || t == 35 || t == 64 || t == 128 || t == 256 || t == 512; break;
        case 22: on = t == 512 || program == 512 || program == 256; break;
        case 23: on = program == 64; break;
        // Channel 24 copies channel 12's flag, already set because the loop runs in ascending
        // order.
        case 24: on = a[12]; break;
        default: break;
        }
        a[static_cast<size_t>(type)] = on;
    }
    m_StreamAvailability = a;
    m_StreamAvailabilityDecided = true;
    ApplyStreamAvailability();
    if (m_DataFile != nullptr) {
        for (qint32 type = 0; type < StreamCount; ++type)
            m_DataFile->DataStreamAvailable(type, a[static_cast<size_t>(type)]);
    }
    ValuesChanged();
}

// CreateStreams calls this again once channels are made, so skipping here loses nothing.
void clsDataSet::ApplyStreamAvailability()
{
    // Channels still to be made take the flags when they are made.
    if (!m_StreamAvailabilityDecided || m_SamplesPending || m_StreamsDeferred)
        return;
    for (size_t k = 0; k < m_Streams.size() && k < m_StreamAvailability.size(); ++k)
        m_Streams[k]->Available(m_StreamAvailability[k]);
}

// Decodes at once instead of keeping the bytes back; the header must have been read so that
// m_SampleStart and the count are set.
bool clsDataSet::IO_ImportDSData(clsBinCursor& c, qint32 code, QString& message)
{
    // Records kept back by an earlier reading are decoded first, so that what
    // that reading left on the step (helix angle, tip speed) stands as it would.
    if (m_SamplesPending)
        DecodePendingSamples();
    // Channels are made with the header's count before the check; on failure they keep that count
    // with no samples.
    CreateStreams(m_Header.SampleCount);
    if (!CheckSampleBlock(c, code, message))
        return false;
    const qint32 n = m_Header.SampleCount;
    // CheckSampleBlock left the cursor at m_SampleStart, where the records begin.
    DecodeSamples(c.Bytes().constData() + c.Pos(), n, code);
    c.Skip(static_cast<qint64>(n) * SampleRecordSize(code));
    return true;
}

// Gives the least and greatest test time without decoding kept-back samples; a step with deferred
// channels gives 0 and 0.
void clsDataSet::TestTimeRange(float& minVal, float& maxVal) const
{
    minVal = 0.0F;
    maxVal = 0.0F;
    if (m_DataFile != nullptr)
        m_DataFile->EnsureTestTimeLaidOut();
    if (!m_SamplesPending) {
        if (m_StreamsDeferred)
            return; // no samples, no channels made yet
        if (const auto t = InernalDataStream(0)) {
            minVal = t->MinVal();
            maxVal = t->MaxVal();
        }
        return;
    }
    // From the time column alone (checked at import); an offset kept for the
    // decoding moves both (float addition is monotonic, so the shifted samples
    // have these bounds).
    clsBinCursor c(m_PendingBytes);
    if (m_PendingCount < 1 || !c.Seek(m_PendingStart) || !c.NeedCount(m_PendingCount, SampleRecordSize(m_PendingCode)))
        return;
    TimeColumnRange(m_PendingBytes.constData() + m_PendingStart, m_PendingCount, m_PendingCode,
                    SampleRecordSize(m_PendingCode), minVal, maxVal);
    if (m_PendingTimeOffset != 0.0F) {
        minVal = minVal + m_PendingTimeOffset;
        maxVal = maxVal + m_PendingTimeOffset;
    }
}

// A zero offset changes nothing. Kept-back samples hold the offset until decoding. A shift of 5
// then 3 decodes at the second call (applying 5) and shifts the decoded channel by 3, 8 in all.
void clsDataSet::OffsetTestTime(float offset)
{
    if (offset == 0.0F)
        return;
    if (m_SamplesPending && m_PendingTimeOffset != 0.0F)
        DecodePendingSamples(); // a second shift adds to the decoded samples, as it would
    if (m_SamplesPending) {
        m_PendingTimeOffset = offset;
    } else if (const auto t = InernalDataStream(0)) {
        t->OffsetData(offset);
    }
    ValuesChanged();
}

void clsDataSet::EnsureSamplesDecoded() const
{
    // The file's steps take their place in time before any sample is read.
    if (m_DataFile != nullptr)
        m_DataFile->EnsureTestTimeLaidOut();
    // Decoding only fills in what the step already stands for; steps are made by
    // make_shared and are never const objects, so the cast is sound.
    if (m_SamplesPending)
        const_cast<clsDataSet*>(this)->DecodePendingSamples();
}

// The pending state is cleared before decoding, so DataStream below passes through
// EnsureSamplesDecoded without decoding again.
void clsDataSet::DecodePendingSamples()
{
    // The share of the file's bytes goes when this function returns.
    const QByteArray bytes = std::move(m_PendingBytes);
    const qint64 start = m_PendingStart;
    const qint32 n = m_PendingCount;
    const qint32 code = m_PendingCode;
    const float timeOffset = m_PendingTimeOffset;
    ReleasePendingSamples();
    // Channels are made even if the check below fails; they then hold the count and no samples.
    CreateStreams(n);
    // Checked at import; checked again since decoding reads raw memory.
    clsBinCursor c(bytes);
    if (n < 1 || !c.Seek(start) || !c.NeedCount(n, SampleRecordSize(code)))
        return;
    DecodeSamples(bytes.constData() + start, n, code);
    // The averaging regions were found on the unshifted times, as for a step
    // shifted after decoding.
    if (timeOffset != 0.0F)
        m_Streams[0]->OffsetData(timeOffset);
    // The peaks come from the decoded channels, as ReadPendingPeaks would have given them.
    if (const auto helix = DataStream(2))
        m_HelixAngle = helix->MaxVal();
    if (const auto tip = DataStream(1))
        m_TipSpeed = tip->MaxVal();
}

// Drops the share of the file's bytes and every trace of the kept-back block, including known
// peaks and offset.
void clsDataSet::ReleasePendingSamples()
{
    m_PendingTimeOffset = 0.0F;
    m_PendingBytes = QByteArray();
    m_PendingStart = 0;
    m_PendingCount = 0;
    m_PendingCode = 0;
    m_SamplesPending = false;
    m_PendingPeaksKnown = false;
}

// Fills each zero demand from the step variable of the same name; a non-zero demand is kept. With
// "Pressure" holding "2.5" and a zero pressure demand, the demand becomes 2.5.
void clsDataSet::CompleteSetPoints()
{
    const std::pair<float*, const char*> pairs[] = {
        {&m_Header.AirVelocityDemand, "Air Velocity"},
        {&m_Header.AirPressureDemand, "Pressure"},
        {&m_Header.PCForceDemand, "PC Force"},
        {&m_Header.HoldForceDemand, "Hold Force"},
        {&m_Header.TestForceDemand, "Test Force"},
    };
    // As GetDSVariable by each name, with the step's names lowered once.
    const qint32 slotCount = DSUserVariable_Count();
    // No variables means no set point can be found.
    if (slotCount == 0)
        return;
    QStringList names;
    QStringList namesWithUnits;
    for (qint32 i = 0; i < slotCount; ++i) {
        names.append(DSUserVariable_Name(i).toLower());
        namesWithUnits.append(DSUserVariable_NameUnits(i).toLower());
    }
    for (const auto& [setPoint, name] : pairs) {
        const QString wanted = QString::fromLatin1(name).toLower();
        for (qint32 i = 0; i < slotCount; ++i) {
            if (wanted != names[i] && wanted != namesWithUnits[i])
                continue;
            float converted = 0.0F;
            // The first matching slot decides: if its value does not convert, later slots of the
            // same name are not tried.
            if (ConvertTypedValue(converted, DSUserVariable_Value(i)) && *setPoint == 0.0F)
                *setPoint = converted;
            break;
        }
    }
}

// The cursor must stand at the step's header; on success it stands after the step, extra channels
// included. With loadSamples false the samples are only checked and skipped.
bool clsDataSet::IO_ImportDS(clsBinCursor& c, qint32 code, QString& message, bool loadSamples, qint32 index)
{
    // Records kept back by an earlier reading of this step are decoded first, so
    // that what that reading left on the step stands as it would.
    if (m_SamplesPending)
        DecodePendingSamples();
    QString inner;
    // 1. Step header.
    if (!IO_ImportDSHeader(c, code, inner)) {
        message = GetLangString(2083, QStringLiteral("Unable to import file header")) + QStringLiteral(" -> ") + inner;
        return false;
    }
    // 2. Debug variables (a negative count reads none).
    auto debugFailed = [] { return GetLangString(3829, QStringLiteral("Unable to import debug variables")); };
    // A negative count reads none. Each record must begin with kSecDebugVariable; any other id
    // fails the step.
    for (qint32 i = 0; i < m_Header.DebugVariableCount; ++i) {
        const qint64 at = c.Pos();
        qint32 id = 0;
        if (!c.ReadLong(id)) {
            message = debugFailed() + QStringLiteral(" -> ") + TruncatedMessage(at);
            return false;
        }
        if (id != kSecDebugVariable) {
            message = debugFailed() + QStringLiteral(" -> ");
            return false;
        }
        const qint64 b = c.Pos();
        if (!c.Need(kDebugVariableSize)) {
            message = debugFailed() + QStringLiteral(" -> ") + TruncatedMessage(b);
            return false;
        }
        DebugVariableRecord v;
        v.Number = c.LongAt(b);
        v.Name = c.CharsAt(b + 4, 32);
        v.Value = c.CharsAt(b + 36, 32);
        v.Units = c.CharsAt(b + 68, 16);
        v.Mode = c.LongAt(b + 84);
        m_DebugVariables.append(v);
        c.Skip(kDebugVariableSize);
    }
    // 3. Where the samples start.
    m_SampleStart = c.Pos();
    // index is the step's place, shown counting from 1 in X2Label.
    m_Index = index;
    const qint32 n = std::max<qint32>(0, m_Header.SampleCount);
    auto dataFailed = [] { return GetLangString(2208, QStringLiteral("Unable to import dataset data")); };
    // 4. Samples. A step without samples is kept; samples that run past the end of
    //    the file fail the step, since nothing after them can be found.
    if (loadSamples) {
        // Every check is made now; the decoding waits for first use.
        QString dataMessage;
        // Keeping the samples holds a share of the whole byte array, and the cursor moves past the
        // records unread.
        if (CheckSampleBlock(c, code, dataMessage)) {
            m_PendingBytes = c.Bytes();
            m_PendingStart = m_SampleStart;
            m_PendingCount = m_Header.SampleCount;
            m_PendingCode = code;
            m_SamplesPending = true;
            m_PendingPeaksKnown = false;
            m_DataImported = true;
            c.Skip(static_cast<qint64>(m_PendingCount) * SampleRecordSize(code));
        } else {
            // Without samples the channels are those of a new step: made on first use.
            if (m_Header.SampleCount < 1) {
                // Clearing and deferring leaves the channels to be made empty on first use.
                m_Streams.clear();
                m_StreamsDeferred = true;
            } else {
                CreateStreams(m_Header.SampleCount);
            }
            message = dataFailed() + QStringLiteral(" -> ") + dataMessage;
            // Only a step that should have samples fails here; a step with none goes on.
            if (n > 0)
                return false;
        }
    } else if (!c.Seek(m_SampleStart) || !c.NeedCount(n, SampleRecordSize(code)) || !c.Skip(n * SampleRecordSize(code))) {
        // n * record size is formed in 64 bits, as record size is qint64.
        message = dataFailed() + QStringLiteral(" -> ") + TruncatedMessage(m_SampleStart);
        return false;
    }
    // 5. Extra channels are read past.
    if (code >= 20 && m_Header.ExtraChannelField != 0) {
        // The field divided by 4 and rounded gives the channel count: 8 gives 2 channels, read
        // past as 2 × 32 bytes of description and 2 × n × 4 bytes of values. A negative count
        // fails the step.
        const auto channels = static_cast<qint64>(std::nearbyint(m_Header.ExtraChannelField / 4.0));
        const qint64 at = c.Pos();
        if (channels < 0 || !c.NeedCount(channels, 32) || !c.Skip(channels * 32)
            || !c.NeedCount(channels * n, 4) || !c.Skip(channels * n * 4)) {
            message = dataFailed() + QStringLiteral(" -> ") + TruncatedMessage(at);
            return false;
        }
    }
    // 6. Finish the step (samples kept back set these when they are decoded).
    if (m_StreamsDeferred) {
        // Channels still to be made are new ones, whose greatest value is 0.
        m_HelixAngle = 0.0F;
        m_TipSpeed = 0.0F;
    } else if (!m_SamplesPending) {
        // Decoded channels give the peaks now; kept-back samples set them when decoded.
        if (const auto helix = DataStream(2))
            m_HelixAngle = helix->MaxVal();
        if (const auto tip = DataStream(1))
            m_TipSpeed = tip->MaxVal();
    }
    // Run after the header is read, so the demands the file left at 0 come from the step's
    // variables.
    CompleteSetPoints();
    return true;
}

// Always writes the current layout: the field order matches the offsets IO_ImportDSHeader reads
// for code 20 on, 854 bytes in all, whatever code the step was read from.
bool clsDataSet::IO_ExportDS(clsBinWriter& w, bool& ok) const
{
    const DataSetHeader& h = m_Header;
    w.WriteDate(h.StartDate);
    w.WriteDate(h.EndDate);
    w.WriteLong(h.MSTimeElapsed);
    w.WriteInteger(h.DSNumber);
    w.WriteInteger(h.DSType);
    w.WriteInteger(h.DSTypeNumber);
    w.WriteInteger(h.DirectionCarriage);
    w.WriteLong(h.SampleCount);
    w.WriteLong(h.StartTimer);
    w.WriteLong(h.UserVariableCount);
    for (const QString& name : h.UserVarName)
        w.WriteChars(name, 32);
    for (const QString& units : h.UserVarUnits)
        w.WriteChars(units, 16);
    for (const QString& value : h.UserVarValue)
        w.WriteChars(value, 32);
    w.WriteInteger(h.PowderHeightKnown);
    w.WriteSingle(h.PowderHeight);
    w.WriteInteger(h.SampleMassKnown);
    w.WriteSingle(h.SampleMass);
    for (float flag : h.Flags)
        w.WriteSingle(flag);
    w.WriteInteger(h.AutoImportFlag);
    w.WriteInteger(h.DirectionSpindle);
    w.WriteBytes(h.NotInterpreted568, 4);
    w.WriteSingle(h.AirVelocityDemand);
    w.WriteSingle(h.AirPressureDemand);
    w.WriteSingle(h.PCForceDemand);
    w.WriteSingle(h.HoldForceDemand);
    w.WriteSingle(h.TestForceDemand);
    // Neither debug variables nor extra channels follow: a count or field read
    // back from this header must not send a reader looking for them.
    w.WriteLong(0);
    w.WriteLong(0);
    w.WriteChars(h.Spare, 254);

    // The samples as stored, so recorded energy and gradient are written as
    // recorded, not as recalculated from the other channels.
    EnsureSamplesDecoded();
    // InernalDataStream decodes but does not calculate, so energy and gradient are the recorded
    // samples.
    std::array<std::shared_ptr<clsDataStream>, 8> streams;
    for (qint32 k = 0; k < 8; ++k)
        streams[static_cast<size_t>(k)] = InernalDataStream(k);
    // The header's count decides how many records follow; a negative count writes none.
    const qint32 count = std::max<qint32>(h.SampleCount, 0);
    for (qint32 j = 0; j < count; ++j) {
        for (qint32 k = 0; k < 8; ++k) {
            const auto& stream = streams[static_cast<size_t>(k)];
            float value = stream ? stream->Data(j) : 0.0F;
            // Time, height and energies go back from s, m and J to the stored units: 0.0523 m is
            // written as 52.3.
            if (k == 0 || k == 3 || k == 5 || k == 6)
                value = value * 1000.0F;
            w.WriteSingle(value);
        }
        // Each record has ten fields, as in layouts from code 18; columns 8 and 9 are written as
        // 0.
        w.WriteSingle(0.0F);
        w.WriteSingle(0.0F);
    }
    ok = true;
    return false;
}

} // namespace sorvala
