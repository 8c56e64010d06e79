#pragma once
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace sorvala {

class clsDataStream;

// What a plot needs to know of one data stream to draw it by pixel columns
// without walking every sample: whether its values are all finite, whether they
// run one way (checked once), and the minima and maxima of blocks of 64 and
// 4,096 samples. It reads the stream's own samples times its scale factor and
// keeps no copy of them; the stream must outlive the index and stay unchanged
// (Matches tells when it has changed). Samples that run one way keep no table:
// the extremes of any run of them lie at its ends.
class clsStreamPlotIndex {
public:
    explicit clsStreamPlotIndex(const clsDataStream& stream);

    // True while the stream still has the samples, count and scale the index was built over.
    bool Matches(const clsDataStream& stream) const;
    // The samples that can be read: the smaller of DataCount and the samples held.
    qint32 Count() const { return m_Count; }
    bool AllFinite() const { return m_AllFinite; }
    // +1 when the scaled values never fall, −1 when they never rise (a constant
    // stream counts as +1), 0 when they do both or are not all finite.
    qint32 Direction() const { return m_Direction; }
    // The scaled value of sample i (0 <= i < Count()).
    float Value(qint32 i) const { return m_Data[i] * m_Scale; }
    // The smallest and largest scaled values of samples first..last (inclusive,
    // within 0..Count()-1) and the first sample that has each. False for an
    // empty or out-of-range run or a stream with non-finite values.
    bool Extremes(qint32 first, qint32 last, float& minValue, qint32& minIndex, float& maxValue,
                  qint32& maxIndex) const;
    // Bytes the index holds beside the stream.
    std::size_t MemoryBytes() const;

    static constexpr qint32 kSmallBlock = 64;
    static constexpr qint32 kLargeBlock = 4096;

private:
    // Raw (unscaled) extremes with their first indices.
    void rawExtremes(qint32 first, qint32 last, float& lo, qint32& loIndex, float& hi, qint32& hiIndex) const;
    qint32 firstEqual(qint32 from, qint32 to, float value) const;

    const float* m_Data = nullptr;
    qint32 m_Count = 0;
    qint32 m_DataCount = 0;
    std::size_t m_Held = 0;
    float m_Scale = 0.0f;
    bool m_AllFinite = true;
    qint32 m_Direction = 1;
    // The raw samples never fall (or, with m_RawFalls, never rise): the
    // extremes of a run lie at its ends and no block table is kept.
    bool m_RawOneWay = false;
    bool m_RawFalls = false;
    std::vector<float> m_SmallMin;
    std::vector<float> m_SmallMax;
    std::vector<float> m_LargeMin;
    std::vector<float> m_LargeMax;
};

// One pixel point of a reduced line.
struct PlotPixel {
    qint32 X = 0;
    qint32 Y = 0;
    bool operator==(const PlotPixel&) const = default;
};

// Maps a value to a whole pixel; false when the value has no pixel (the
// mapping failed). The mapping must be monotone in the value.
using PixelMapping = std::function<bool(float value, qint32& pixel)>;

// The pixel points of samples first..last of an X and a Y stream as a plot's
// loop stores them (a point is kept when it differs from the one kept before,
// the first is compared with (0, 0)), with the points of one pixel column
// reduced to that column's first, lowest, highest and last, in their order.
// Needs X running one way and both streams finite over the run; false (out
// unchanged) when the streams do not allow it or a value has no pixel, so the
// caller walks the samples itself.
// Columns left of keepFrom or right of keepTo are far from what is shown:
// of each run of them only its first and last points are kept (a line that
// leaves the plot there is culled down to those two anyway), so the list
// grows with the columns shown, not with the samples beyond them.
bool ReduceStreamByColumns(const clsStreamPlotIndex& x, const clsStreamPlotIndex& y, qint32 first, qint32 last,
                           const PixelMapping& toX, const PixelMapping& toY, std::vector<PlotPixel>& out,
                           qint32 keepFrom = std::numeric_limits<qint32>::min(),
                           qint32 keepTo = std::numeric_limits<qint32>::max());

// True when some segment of a pixel line whose X runs one way (as a reduced
// line's does) comes nearer than `within` pixels to the point. Only the
// segments whose X extent reaches within `within` of the point are measured,
// found by binary search, so the cost does not grow with the samples behind
// the line's columns. A line of one point is measured as that point.
bool PixelLineNear(const std::vector<PlotPixel>& line, float px, float py, float within);

} // namespace sorvala
