/*
 * Holds one sampled channel of a step and derives everything read from it: Init fixes the type,
 * name, units, scale factor and count, and ResizeArray or AdoptSamples then supplies the samples.
 * ProcessAllData recomputes the minimum, maximum and all-same flag and marks the channel ready.
 * CalculateRawData fills calculated types from sibling channels fetched through the owning data
 * set. Averages use region bounds from that data set and are cached per region. Peaks are found
 * once: a sliding least-squares slope against stream 14 changes sign from positive to negative,
 * and the highest sample in that window is taken as the peak.
 */
#include "datafile/clsDataStream.h"

#include "settings/modGlobals.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/modMaths.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modXML.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

// Only three exponents come back. Type 16 gives 3, so a stored 2500 shows as 2.5. Type 3 gives -3,
// so a stored 0.25 shows as 250.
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
    // With e = 3 the factor is 0.001, and with e = -3 it is 1000.
    static const float kFactorE3 = static_cast<float>(1.0 / std::pow(10.0, 3));
    static const float kFactorEMinus3 = static_cast<float>(1.0 / std::pow(10.0, -3));
    const qint32 exponent = DataStreamTypeScaleExponent(tDataStreamType);
    // Any exponent other than 0 or 3 takes the 1000 factor; the exponent function returns nothing
    // else.
    m_ScaleFactor = exponent == 0 ? kFactorE0 : (exponent == 3 ? kFactorE3 : kFactorEMinus3);
    // A null data set or a negative SampleCount leaves DataCount at 0.
    m_DataCount = tDataSet != nullptr ? std::max<qint32>(0, tDataSet->SampleCount()) : 0;
    return true;
}

void clsDataStream::ResizeArray()
{
    // assign overwrites samples that were already allocated, so calling this again zeroes them
    // all.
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
    // Limiting to the smaller of vector size and DataCount keeps the scan inside both; 5 samples
    // with DataCount 8 give n = 5.
    const qint32 n = static_cast<qint32>(std::min<size_t>(m_Samples.size(), static_cast<size_t>(std::max(0, m_DataCount))));
    float minVal = 0.0F;
    float maxVal = 0.0F;
    qint32 minIndex = 0;
    qint32 maxIndex = 0;
    // With no samples, min, max and both indexes stay 0.
    if (n > 0) {
        minVal = maxVal = m_Samples[0];
        for (qint32 i = 1; i < n; ++i) {
            const float v = m_Samples[static_cast<size_t>(i)];
            // Strict comparisons keep the first index of a tie: [3, 1, 1] gives MinValIndex 1.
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
    // True for an empty channel or a single sample, since both extremes are then equal.
    m_AllTheSame = minVal == maxVal;
    m_Available = true;
    m_IsCalculated = true;
    return true;
}

bool clsDataStream::OffsetData(float tOffset)
{
    // Walks the whole vector, including any samples past DataCount.
    for (float& v : m_Samples)
        v = v + tOffset;
    return ProcessAllData();
}

void clsDataStream::AverageEx(qint32 lo, qint32 hi, qint32& count, float& average) const
{
    // last is -1 for an empty channel, which makes lo > hi below.
    const qint32 last = static_cast<qint32>(std::min<size_t>(m_Samples.size(), static_cast<size_t>(std::max(0, m_DataCount)))) - 1;
    lo = std::max(lo, 0);
    hi = std::min(hi, last);
    count = 0;
    average = 0.0F;
    // For example, lo -3 and hi 100 over 10 samples clamp to 0..9, giving a count of 10.
    if (lo > hi)
        return;
    float sum = 0.0F;
    for (qint32 i = lo; i <= hi; ++i)
        sum = sum + m_Samples[static_cast<size_t>(i)];
    count = hi - lo + 1;
    // The float sum is divided in double, then narrowed back to float.
    average = static_cast<float>(static_cast<double>(sum) / count);
}

namespace {

// A value that cannot stand as a sample (a zero divisor, an overflow, an input
// that was not a number) is stored as 0.
float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0F;
}

// Mean of two neighbouring samples, as a 32-bit float.
float Mid(float a, float b)
{
    return (a + b) / 2.0F;
}

} // namespace

bool clsDataStream::CalculateRawData()
{
    // Unavailable channels, including unknown types marked below, stop here.
    if (!m_Available)
        return false;
    // ProcessAllData sets IsCalculated, so recorded channels that were read and processed also
    // return here without recomputing.
    if (m_IsCalculated)
        return true;
    if (!m_SamplesAllocated)
        ResizeArray();

    // Inputs come through the step, which calculates them first when they are
    // calculated channels themselves; a missing input reads 0 throughout.
    std::shared_ptr<clsDataStream> inputs[clsDataSet::StreamCount];
    // Each input is fetched at most once per call, and its shared_ptr is held in inputs until the
    // calculation ends.
    auto in = [&](qint32 type) -> const clsDataStream* {
        auto& slot = inputs[type];
        if (!slot && m_DataSet != nullptr)
            slot = m_DataSet->DataStream(type);
        return slot.get();
    };
    // A null input reads 0; Data itself also reads 0 outside that input's samples.
    auto at = [](const clsDataStream* s, qint32 i) { return s != nullptr ? s->Data(i) : 0.0F; };
    // Writes stay within both DataCount and the allocated vector.
    const qint32 n = std::min<qint32>(m_DataCount, static_cast<qint32>(m_Samples.size()));
    float* y = m_Samples.data();
    clsDataFile* file = m_DataSet != nullptr ? m_DataSet->DataFile() : nullptr;
    const float bladeRadius = m_DataSet != nullptr ? m_DataSet->BladeRadius() : 0.0F;

    // A(i) of the torque terms: the blade's radius in metres times the tangent of
    // the helix angle.
    auto helixArm = [&](const clsDataStream* hlx, qint32 i) {
        // bladeRadius 50 gives r = 0.05; with a helix of 45° the tangent is 1, so A = 0.05.
        const float r = bladeRadius / 1000.0F;
        return static_cast<float>(static_cast<double>(r) * TanDegrees(at(hlx, i)));
    };

    switch (m_DataStreamType) {
    // These types go straight to ProcessAllData, keeping the samples they already hold.
    case 0: case 1: case 2: case 3: case 4: case 5: case 8: case 9:
        break; // recorded channels stay as read
    case 6: {
        const auto* c19 = in(19);
        const auto* c18 = in(18);
        for (qint32 i = 0; i < n; ++i)
            y[i] = Finite(at(c19, i) + at(c18, i));
        break;
    }
    case 7: {
        const auto* T = in(5);
        const auto* F = in(4);
        const auto* hlx = in(2);
        // Sample 0 keeps the value recorded in the file.
        for (qint32 i = 1; i < n; ++i) {
            const float a = helixArm(hlx, i);
            // Torque and force are averaged across the step i-1..i. With T at 2 and 4, tm = 3;
            // with A = 0.05 that gives 60 + fm.
            const float tm = Mid(at(T, i - 1), at(T, i));
            const float fm = Mid(at(F, i - 1), at(F, i));
            y[i] = a == 0.0F ? 0.0F : Finite(tm / a + fm);
        }
        break;
    }
    case 10: case 11: case 12: case 13: {
        // Types 10 and 12 read channel 8, and types 11 and 13 read channel 9. For type 12, a
        // sample of 2500 becomes 2.5.
        const auto* s = in(m_DataStreamType == 10 || m_DataStreamType == 12 ? 8 : 9);
        const bool perThousand = m_DataStreamType >= 12;
        for (qint32 i = 0; i < n; ++i)
            y[i] = Finite(perThousand ? at(s, i) / 1000.0F : at(s, i));
        break;
    }
    case 14: case 21: {
        const auto* s = in(m_DataStreamType == 14 ? 0 : 3);
        // Subtracting the first sample makes the output start at 0: [5, 7, 9] becomes [0, 2, 4].
        const float first = s != nullptr ? s->FirstVal() : 0.0F;
        for (qint32 i = 0; i < n; ++i)
            y[i] = Finite(at(s, i) - first);
        break;
    }
    case 15: {
        const auto* T = in(5);
        const auto* F = in(4);
        for (qint32 i = 0; i < n; ++i)
            y[i] = Finite(SafeRatio(at(T, i), at(F, i)));
        break;
    }
    case 16: {
        const auto* T = in(5);
        for (qint32 i = 0; i < n; ++i)
            y[i] = clsDataSet::ShearStressFromTorque(at(T, i), bladeRadius, 0.0F);
        break;
    }
    case 17: {
        const auto* F = in(4);
        for (qint32 i = 0; i < n; ++i)
            y[i] = Finite(clsDataSet::NormalStressFromForce(at(F, i), bladeRadius, 0.0F));
        break;
    }
    case 18: {
        const auto* h = in(3);
        const auto* F = in(4);
        // Sample 0 is left unwritten. With h going from 10 to 12 and F at 3 and 5, the result is
        // |2 × 4| = 8.
        for (qint32 i = 1; i < n; ++i) {
            const float fm = Mid(at(F, i - 1), at(F, i));
            y[i] = Finite(std::fabs((at(h, i) - at(h, i - 1)) * fm));
        }
        break;
    }
    case 19: {
        const auto* h = in(3);
        const auto* T = in(5);
        const auto* hlx = in(2);
        for (qint32 i = 1; i < n; ++i) {
            const float a = helixArm(hlx, i);
            if (a == 0.0F) {
                y[i] = 0.0F;
                continue;
            }
            const float tm = Mid(at(T, i - 1), at(T, i));
            // dh is divided by 1000 and the result is multiplied by 1000 afterwards. A zero A is
            // skipped before the division.
            const float dh = (at(h, i) - at(h, i - 1)) / 1000.0F;
            y[i] = Finite(std::fabs(tm / a * dh) * 1000.0F);
        }
        break;
    }
    case 20: {
        const auto* E = in(6);
        const auto* t = in(0);
        for (qint32 i = 1; i < n; ++i) {
            const float dt = at(t, i) - at(t, i - 1);
            // When two time samples are equal, the sample keeps the value it already had.
            if (dt != 0.0F)
                y[i] = Finite(at(E, i) / dt);
        }
        break;
    }
    case 22: {
        const auto* h = in(3);
        const auto* F = in(4);
        float h0 = 0.0F;
        // h0 is the height at the first force sample of at least 0.05. If no force sample reaches
        // that, h0 stays 0.
        const qint32 forceCount = F != nullptr ? F->DataCount() : 0;
        for (qint32 k = 0; k < forceCount; ++k) {
            if (F->Data(k) >= 0.05F) {
                h0 = at(h, k);
                break;
            }
        }
        for (qint32 i = 0; i < n; ++i) {
            const float depth = Finite(h0 - at(h, i));
            // Heights above h0 give negative depths, which are clamped to 0. With h0 = 100, h = 98
            // gives 2 and h = 101 gives 0.
            y[i] = depth < 0.0F ? 0.0F : depth;
        }
        break;
    }
    case 23: {
        const auto* h = in(3);
        float mass = 0.0F;
        float v0 = 0.0F;
        float diameter = 0.0F;
        float firstForceHeight = 0.0F;
        // Without a data file, mass, initial volume, diameter and first-force height all stay 0.
        if (file != nullptr) {
            mass = file->SplitMass();
            v0 = file->VesselSplitVolume_Initial();
            ConvertTypedValue(diameter, file->VesselDiameter_Initial());
            std::shared_ptr<clsDataSet> unused;
            // Only the height output is used; the data-set output is discarded.
            file->FirstForceHeight_mm(unused, firstForceHeight);
        }
        for (qint32 i = 0; i < n; ++i) {
            // Unlike the other cases, height is read through DataRaw, so channel 3's scale factor
            // applies.
            const float hmm = h != nullptr ? h->DataRaw(i) : 0.0F;
            const float volume = v0 - VesselStressToForce(diameter, firstForceHeight - hmm);
            // A volume of exactly 0 yields 0 instead of dividing.
            y[i] = volume == 0.0F ? 0.0F : Finite(mass / volume);
        }
        break;
    }
    case 24: {
        const auto* s8 = in(8);
        float diameter = 0.0F;
        if (file != nullptr)
            ConvertTypedValue(diameter, file->VesselDiameter_Initial());
        for (qint32 i = 0; i < n; ++i)
            y[i] = Finite(AirFlowRateFromVelocity(at(s8, i) / 1000.0F, diameter));
        break;
    }
    default:
        // Marking the channel unavailable makes every later call return false at the first check.
        m_IsCalculated = false;
        m_Available = false;
        return false;
    }
    return ProcessAllData();
}

qint32 clsDataStream::PeakIndex(qint32 i) const
{
    // Also -1 while peaks have never been found, because the list is then empty.
    if (i < 0 || static_cast<size_t>(i) >= m_PeakIndexes.size())
        return -1;
    return m_PeakIndexes[static_cast<size_t>(i)];
}

void clsDataStream::LinearRegression(const clsDataStream* x, const clsDataStream& y, qint32 lo, qint32 hi,
                                     float& slope, float& intercept)
{
    // An empty y gives last = -1; both bounds then clamp to 0, but the loop is skipped.
    const qint32 last = y.DataCount() - 1;
    lo = std::clamp(lo, 0, std::max(last, 0));
    hi = std::clamp(hi, 0, std::max(last, 0));
    // x is taken from the window's first sample: the slope does not change, but
    // single-precision sums of times hundreds of seconds into a step would drown
    // the spread of a few samples (the line through them came out at random).
    const float x0 = x != nullptr && last >= 0 ? x->Data(lo) : 0.0F;
    float sx = 0.0F;
    float sy = 0.0F;
    float sxy = 0.0F;
    float sxx = 0.0F;
    qint32 count = 0;
    if (last >= 0) {
        for (qint32 j = lo; j <= hi; ++j) {
            // A null x makes every xj 0, so sxx and d are 0 and the slope stays 0.
            const float xj = x != nullptr ? x->Data(j) - x0 : 0.0F;
            const float yj = y.Data(j);
            ++count;
            sx = sx + xj;
            sy = sy + yj;
            sxy = sxy + xj * yj;
            sxx = sxx + xj * xj;
        }
    }
    const double n = count;
    // d = n·Σx² − (Σx)². Example x 0, 1, 2 and y 1, 3, 5: d = 3·5 − 9 = 6, m = (3·13 − 3·9)/6 = 2,
    // and c = 3 − 2 − 2·x0.
    const double d = n * static_cast<double>(sxx) - static_cast<double>(sx) * static_cast<double>(sx);
    slope = 0.0F;
    intercept = 0.0F;
    // d is 0 for a single point or when every x is equal; slope and intercept then stay 0.
    if (d == 0.0 || !std::isfinite(d))
        return;
    const auto m = static_cast<float>((n * static_cast<double>(sxy) - static_cast<double>(sx) * sy) / d);
    const auto c = static_cast<float>(static_cast<double>(sy) / n - static_cast<double>(m) * sx / n
                                      - static_cast<double>(m) * x0);
    if (!std::isfinite(m) || !std::isfinite(c))
        return;
    slope = m;
    intercept = c;
}

void clsDataStream::CalculatePeaks(qint32 tFilterPoints)
{
    // m_PeakCount starts at -1, so only the first call computes; a different window later has no
    // effect.
    if (m_PeakCount >= 0)
        return;
    const qint32 w = tFilterPoints;
    // With no data set, x is null, every slope is 0, and no peaks are found.
    const std::shared_ptr<clsDataStream> x = m_DataSet != nullptr ? m_DataSet->DataStream(14) : nullptr;
    const qint32 n = std::min<qint32>(m_DataCount, static_cast<qint32>(m_Samples.size()));
    m_PeakIndexes.clear();
    m_PeakCount = 0;
    // A window of 0 or less holds one sample or none: every slope is 0, so no
    // sample can be a peak; without samples there is nothing to find.
    if (n <= 0 || w <= 0)
        return;
    std::vector<float> slopes(static_cast<size_t>(n), 0.0F);
    // The window lo..hi spans w + 1 samples, and the first lo of -1 is clamped to 0. Slopes before
    // index w-1 stay 0.
    for (qint32 i = w - 1; i < n; ++i) {
        float intercept = 0.0F;
        LinearRegression(x.get(), *this, i - w, i, slopes[static_cast<size_t>(i)], intercept);
    }
    for (qint32 i = 1; i < n; ++i) {
        // A peak is signalled where the slope changes from positive to negative; a zero slope on
        // either side does not count.
        if (!(slopes[static_cast<size_t>(i - 1)] > 0.0F && slopes[static_cast<size_t>(i)] < 0.0F))
            continue;
        // Takes the highest sample in i-w..i, clamped at 0; the strict > keeps the earliest of
        // equal highs.
        qint32 best = std::max(i - w, 0);
        for (qint32 j = best + 1; j <= i; ++j) {
            if (m_Samples[static_cast<size_t>(j)] > m_Samples[static_cast<size_t>(best)])
                best = j;
        }
        m_PeakIndexes.push_back(best);
        ++m_PeakCount;
    }
}

void clsDataStream::GetPeakLocationsBetweenIndexs(qint32 tAverageType, std::vector<qint32>& rLocations, qint32& count)
{
    // Does nothing when peaks were already found with another window.
    CalculatePeaks(4);
    qint32 lo = 0;
    // Without a data set, the region covers every sample.
    qint32 hi = m_DataCount - 1;
    if (m_DataSet != nullptr) {
        lo = m_DataSet->AverageBounds_Lo(tAverageType);
        hi = m_DataSet->AverageBounds_Hi(tAverageType);
    }
    std::vector<qint32> found;
    for (const qint32 p : m_PeakIndexes) {
        if (lo <= p && p <= hi)
            found.push_back(p);
    }
    // Peaks are collected in the order their sign changes were found, which need not be ascending,
    // so they are sorted here.
    std::sort(found.begin(), found.end());
    count = static_cast<qint32>(found.size());
    if (found.empty())
        return;
    // rLocations only grows; entries past count keep their old values.
    if (rLocations.size() < found.size())
        rLocations.resize(found.size());
    std::copy(found.begin(), found.end(), rLocations.begin());
}

float clsDataStream::AveragePeaks(qint32 tAverageType, qint32 tSeedStreamType, qint32 tFilterPoints)
{
    std::shared_ptr<clsDataStream> held;
    clsDataStream* seed = this;
    // Another type seeds from that channel of the data set, and held keeps it alive during the
    // call. A missing channel or data set returns 0.
    if (tSeedStreamType != -1) {
        held = m_DataSet != nullptr ? m_DataSet->DataStream(tSeedStreamType) : nullptr;
        seed = held.get();
    }
    if (seed == nullptr)
        return 0.0F;
    // The seed's first CalculatePeaks call fixes the window, and the call inside
    // GetPeakLocationsBetweenIndexs then changes nothing.
    seed->CalculatePeaks(tFilterPoints);
    std::vector<qint32> locations;
    qint32 count = 0;
    seed->GetPeakLocationsBetweenIndexs(tAverageType, locations, count);
    if (count <= 0)
        return 0.0F;
    float sum = 0.0F;
    for (qint32 k = 0; k < count; ++k)
        sum = sum + Data(locations[static_cast<size_t>(k)]);
    // For example, peaks at values 4 and 6 average to 5.
    return sum / static_cast<float>(count);
}

void clsDataStream::Destroy()
{
    m_DataSet = nullptr;
}

void clsDataStream::Master_ClearSession()
{
    m_DataSet = nullptr;
    // At most one sample is kept, an empty vector stays empty, and DataCount follows the new size.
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

void clsDataStream::Data(qint32 i, float value)
{
    // Bounds are checked against the vector size, not DataCount, so a sample past DataCount can
    // still be written.
    if (i < 0 || static_cast<size_t>(i) >= m_Samples.size())
        return;
    m_Samples[static_cast<size_t>(i)] = value;
}

float clsDataStream::Average(qint32 tAverageType)
{
    if (tAverageType < 0 || tAverageType >= AverageTypeCount)
        return 0.0F;
    const auto k = static_cast<size_t>(tAverageType);
    // A cached mean is returned even if the channel has since become unavailable.
    if (m_AverageDone[k])
        return static_cast<float>(m_AverageValue[k]);
    if (!m_Available)
        return 0.0F;
    m_AverageValue[k] = 0.0;
    qint32 lo = 0;
    // Without a data set, hi = -1 makes the range empty, so 0 is computed and cached.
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
    // Uses the type's name and units, so values given to the Name and Units setters do not appear
    // in the header.
    return TitleWithUnits(DataStreamTypeName(m_DataStreamType), DataStreamTypeUnits(m_DataStreamType));
}

} // namespace sorvala
