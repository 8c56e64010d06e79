#pragma once
#include "platform/LiveObjectCounter.h"

#include <QString>
#include <array>
#include <vector>

namespace sorvala {

class clsDataSet;
struct SpreadsheetBlock;

// One sampled channel of a test step: its samples as 32-bit floats in stored units
// (height m, force N, torque N m, energies J, test time s), the factor that turns a
// stored value into display units, and its statistics and averages.
//
// Every sample read is bounds-checked: an index outside the samples reads 0, a
// write outside them is ignored, so a step without samples answers 0 everywhere.
class clsDataStream : public LiveCounted<clsDataStream>
{
public:
    static constexpr const char* ClassName = "clsDataStream";
    static constexpr qint32 TypeCount = 25;     // types 0 to 24
    static constexpr qint32 AverageTypeCount = 6; // averaging regions 0 to 5

    clsDataStream() = default;
    clsDataStream(const clsDataStream&) = delete;
    clsDataStream& operator=(const clsDataStream&) = delete;

    // Keeps the step, stores the type with its group, name, units and scale factor
    // and sets DataCount from the step's SampleCount (never below 0). The samples
    // are not allocated. Always true.
    bool Init(clsDataSet* tDataSet, qint32 tDataStreamType);
    // Allocates DataCount samples, all 0.
    void ResizeArray();
    // Takes samples filled elsewhere (the reader) in place of ResizeArray.
    void AdoptSamples(std::vector<float> samples);
    // Recomputes the statistics; Available and IsCalculated become true. Always true.
    bool ProcessAllData();
    // Adds the offset to every sample (each sum a 32-bit float), then ProcessAllData.
    bool OffsetData(float tOffset);
    // Mean of the samples lo..hi: a 32-bit float sum in index order, divided by the
    // count. Bounds outside the samples are clamped to them; with nothing to sum the
    // count and the mean are 0.
    void AverageEx(qint32 lo, qint32 hi, qint32& count, float& average) const;
    // Fills a calculated channel (6, 7 and 10 to 24) from the step's other
    // channels on first use, in stored units. False, changing nothing, while the
    // channel is not available; true once its samples are in place (a second call
    // computes nothing). A sample whose arithmetic meets a zero divisor or a value
    // that is not finite is 0; the other samples are still computed.
    bool CalculateRawData();
    // Fills column `column` (from 0) of the block with the samples in display
    // units (sample × scale factor as a Single), after CalculateRawData; a
    // sample that is not finite stays an empty cell, samples beyond the block's
    // rows are left out. The result is always false.
    bool IO_ExportToExcel(SpreadsheetBlock& block, qint32 column);

    // Finds the peaks once, with the window of the first call (tFilterPoints
    // samples before each sample); later calls keep those peaks.
    void CalculatePeaks(qint32 tFilterPoints);
    // The peak indexes (window 4 unless peaks were found before) that lie within
    // averaging region tAverageType of the step, ascending, in rLocations[0 ..
    // count - 1]; rLocations is enlarged when too small and left as passed when
    // no peak lies in the region.
    void GetPeakLocationsBetweenIndexs(qint32 tAverageType, std::vector<qint32>& rLocations, qint32& count);
    // Mean of this channel's samples at the peaks of the seed channel (this one
    // for -1) within averaging region tAverageType; 0 without such peaks.
    float AveragePeaks(qint32 tAverageType, qint32 tSeedStreamType, qint32 tFilterPoints);
    // Least-squares line of y's samples lo..hi (clamped to y's samples) against
    // the same samples of x; sums in single precision, slope and intercept 0 when
    // the points give no line. x may be null (its samples read 0).
    static void LinearRegression(const clsDataStream* x, const clsDataStream& y, qint32 lo, qint32 hi,
                                 float& slope, float& intercept);

    // Drops the step reference.
    void Destroy();
    // Drops the step reference and shrinks the samples to one.
    void Master_ClearSession();

    qint32 DataStreamType() const { return m_DataStreamType; }
    QString DataStreamTypeText() const;
    qint32 DataStreamTypeGroup() const { return m_DataStreamTypeGroup; }
    QString DataStreamTypeGroupText() const;
    clsDataSet* DataSet() const { return m_DataSet; }

    bool Available() const { return m_Available; }
    void Available(bool value) { m_Available = value; }
    bool IsCalculated() const { return m_IsCalculated; }
    void IsCalculated(bool value) { m_IsCalculated = value; }
    const QString& Name() const { return m_Name; }
    void Name(const QString& value) { m_Name = value; }
    const QString& Units() const { return m_Units; }
    void Units(const QString& value) { m_Units = value; }
    float ScaleFactor() const { return m_ScaleFactor; }

    qint32 DataCount() const { return m_DataCount; }
    // Does not resize the samples.
    void DataCount(qint32 value) { m_DataCount = value; }
    bool SamplesAllocated() const { return m_SamplesAllocated; }

    float Data(qint32 i) const
    {
        if (i < 0 || i >= m_DataCount || static_cast<size_t>(i) >= m_Samples.size())
            return 0.0F;
        return m_Samples[static_cast<size_t>(i)];
    }
    void Data(qint32 i, float value);
    float DataRaw(qint32 i) const { return Data(i) * m_ScaleFactor; }
    float FirstVal() const { return Data(0); }
    float LastVal() const { return Data(m_DataCount - 1); }
    // The samples as held (for readers that walk them all).
    const std::vector<float>& Samples() const { return m_Samples; }
    std::vector<float>& MutableSamples() { return m_Samples; }

    float MinVal() const { return m_MinVal; }
    void MinVal(float value) { m_MinVal = value; }
    qint32 MinValIndex() const { return m_MinValIndex; }
    void MinValIndex(qint32 value) { m_MinValIndex = value; }
    float MaxVal() const { return m_MaxVal; }
    void MaxVal(float value) { m_MaxVal = value; }
    qint32 MaxValIndex() const { return m_MaxValIndex; }
    void MaxValIndex(qint32 value) { m_MaxValIndex = value; }
    float MinValRaw() const { return m_MinVal * m_ScaleFactor; }
    float MaxValRaw() const { return m_MaxVal * m_ScaleFactor; }
    float Range() const { return m_MaxVal - m_MinVal; }
    bool AllTheSame() const { return m_AllTheSame; }
    void AllTheSame(bool value) { m_AllTheSame = value; }

    // Mean over averaging region tAverageType (0 to 5) of the step, computed once and
    // cached; 0 without caching while the channel is not available or for a type
    // outside 0 to 5.
    float Average(qint32 tAverageType);
    float AverageRaw(qint32 tAverageType) { return Average(tAverageType) * m_ScaleFactor; }
    QString ColumnHeader() const;

    // Peak count, -1 until peaks are found.
    qint32 PeakCount() const { return m_PeakCount; }
    // Sample index of peak i (0 to PeakCount - 1), in the order found; -1 outside.
    qint32 PeakIndex(qint32 i) const;

private:
    qint32 m_DataStreamType = 0;
    qint32 m_DataStreamTypeGroup = 0;
    clsDataSet* m_DataSet = nullptr; // the owning step, not owned
    bool m_Available = false;
    bool m_IsCalculated = false;
    QString m_Name;
    QString m_Units;
    float m_ScaleFactor = 0.0F;
    qint32 m_DataCount = 0;
    std::vector<float> m_Samples;
    bool m_SamplesAllocated = false;
    float m_MinVal = 0.0F;
    qint32 m_MinValIndex = 0;
    float m_MaxVal = 0.0F;
    qint32 m_MaxValIndex = 0;
    bool m_AllTheSame = false;
    std::array<bool, AverageTypeCount> m_AverageDone{};
    std::array<double, AverageTypeCount> m_AverageValue{};
    qint32 m_PeakCount = -1;
    std::vector<qint32> m_PeakIndexes;
};

// Scale exponent e of a stream type: a display value is the stored value / 10^e.
qint32 DataStreamTypeScaleExponent(qint32 streamType);

} // namespace sorvala
