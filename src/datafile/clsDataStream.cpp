#include "datafile/clsDataStream.h"

#include "datafile/clsDataSet.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

qint32 DataStreamTypeScaleExponent(qint32 streamType)
{
    switch (streamType) {
    case 0: case 1: case 2: case 4: case 7: case 8: case 9: case 10: case 11: case 14: case 15: case 17:
    case 23:
        return 0;
    case 16:
        return 3;
    default: // 3, 5, 6, 12, 13, 18 to 22, 24 and every unknown type
        return -3;
    }
}

bool clsDataStream::Init(clsDataSet* tDataSet, qint32 tDataStreamType)
{
    m_DataSet = tDataSet;
    m_DataStreamType = tDataStreamType;
    m_DataStreamTypeGroup = DataStreamTypeClass(tDataStreamType);
    m_Name = DataStreamTypeName(tDataStreamType);
    m_Units = DataStreamTypeUnits(tDataStreamType);
    // Every type has one of three exponents; their factors are worked out once.
    static const float kFactorE0 = static_cast<float>(1.0 / std::pow(10.0, 0));
    static const float kFactorE3 = static_cast<float>(1.0 / std::pow(10.0, 3));
    static const float kFactorEMinus3 = static_cast<float>(1.0 / std::pow(10.0, -3));
    const qint32 exponent = DataStreamTypeScaleExponent(tDataStreamType);
    m_ScaleFactor = exponent == 0 ? kFactorE0 : (exponent == 3 ? kFactorE3 : kFactorEMinus3);
    m_DataCount = tDataSet != nullptr ? std::max<qint32>(0, tDataSet->SampleCount()) : 0;
    return true;
}

void clsDataStream::ResizeArray()
{
    m_Samples.assign(static_cast<size_t>(std::max<qint32>(0, m_DataCount)), 0.0F);
    m_SamplesAllocated = true;
}

void clsDataStream::AdoptSamples(std::vector<float> samples)
{
    m_Samples = std::move(samples);
    m_SamplesAllocated = true;
}

bool clsDataStream::ProcessAllData()
{
    const qint32 n = static_cast<qint32>(std::min<size_t>(m_Samples.size(), static_cast<size_t>(std::max(0, m_DataCount))));
    float minVal = 0.0F;
    float maxVal = 0.0F;
    qint32 minIndex = 0;
    qint32 maxIndex = 0;
    if (n > 0) {
        minVal = maxVal = m_Samples[0];
        for (qint32 i = 1; i < n; ++i) {
            const float v = m_Samples[static_cast<size_t>(i)];
            if (v < minVal) {
                minVal = v;
                minIndex = i;
            }
            if (v > maxVal) {
                maxVal = v;
                maxIndex = i;
            }
        }
    }
    m_MinVal = minVal;
    m_MinValIndex = minIndex;
    m_MaxVal = maxVal;
    m_MaxValIndex = maxIndex;
    m_AllTheSame = minVal == maxVal;
    m_Available = true;
    m_IsCalculated = true;
    return true;
}

bool clsDataStream::OffsetData(float tOffset)
{
    for (float& v : m_Samples)
        v = v + tOffset;
    return ProcessAllData();
}

void clsDataStream::AverageEx(qint32 lo, qint32 hi, qint32& count, float& average) const
{
    const qint32 last = static_cast<qint32>(std::min<size_t>(m_Samples.size(), static_cast<size_t>(std::max(0, m_DataCount)))) - 1;
    lo = std::max(lo, 0);
    hi = std::min(hi, last);
    count = 0;
    average = 0.0F;
    if (lo > hi)
        return;
    float sum = 0.0F;
    for (qint32 i = lo; i <= hi; ++i)
        sum = sum + m_Samples[static_cast<size_t>(i)];
    count = hi - lo + 1;
    average = static_cast<float>(static_cast<double>(sum) / count);
}

bool clsDataStream::CalculateRawData()
{
    if (!m_Available)
        return false;
    return true;
}

void clsDataStream::Destroy()
{
    m_DataSet = nullptr;
}

void clsDataStream::Master_ClearSession()
{
    m_DataSet = nullptr;
    m_Samples.resize(std::min<size_t>(m_Samples.size(), 1));
    m_Samples.shrink_to_fit();
    m_DataCount = static_cast<qint32>(m_Samples.size());
}

QString clsDataStream::DataStreamTypeText() const
{
    return DataStreamTypeName(m_DataStreamType);
}

QString clsDataStream::DataStreamTypeGroupText() const
{
    return DataStreamGroupName(m_DataStreamTypeGroup);
}

float clsDataStream::Data(qint32 i) const
{
    if (i < 0 || i >= m_DataCount || static_cast<size_t>(i) >= m_Samples.size())
        return 0.0F;
    return m_Samples[static_cast<size_t>(i)];
}

void clsDataStream::Data(qint32 i, float value)
{
    if (i < 0 || static_cast<size_t>(i) >= m_Samples.size())
        return;
    m_Samples[static_cast<size_t>(i)] = value;
}

float clsDataStream::Average(qint32 tAverageType)
{
    if (tAverageType < 0 || tAverageType >= AverageTypeCount)
        return 0.0F;
    const auto k = static_cast<size_t>(tAverageType);
    if (m_AverageDone[k])
        return static_cast<float>(m_AverageValue[k]);
    if (!m_Available)
        return 0.0F;
    m_AverageValue[k] = 0.0;
    qint32 lo = 0;
    qint32 hi = -1;
    if (m_DataSet != nullptr) {
        lo = m_DataSet->AverageBounds_Lo(tAverageType);
        hi = m_DataSet->AverageBounds_Hi(tAverageType);
    }
    qint32 count = 0;
    float mean = 0.0F;
    AverageEx(lo, hi, count, mean);
    m_AverageValue[k] = mean;
    m_AverageDone[k] = true;
    return mean;
}

QString clsDataStream::ColumnHeader() const
{
    return TitleWithUnits(DataStreamTypeName(m_DataStreamType), DataStreamTypeUnits(m_DataStreamType));
}

} // namespace sorvala
