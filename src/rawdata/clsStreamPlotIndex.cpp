#include "rawdata/clsStreamPlotIndex.h"

#include "datafile/clsDataStream.h"
#include "foundation/modMaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace sorvala {

clsStreamPlotIndex::clsStreamPlotIndex(const clsDataStream& stream)
    : m_Data(stream.Samples().data()),
      m_DataCount(stream.DataCount()),
      m_Held(stream.Samples().size()),
      m_Scale(stream.ScaleFactor())
{
    m_Count = static_cast<qint32>(std::min<std::size_t>(static_cast<std::size_t>(std::max(m_DataCount, 0)), m_Held));
    m_AllFinite = std::isfinite(m_Scale);
    const qint32 smallBlocks = (m_Count + kSmallBlock - 1) / kSmallBlock;
    m_SmallMin.resize(static_cast<std::size_t>(smallBlocks));
    m_SmallMax.resize(static_cast<std::size_t>(smallBlocks));
    bool rises = false;
    bool falls = false;
    for (qint32 b = 0; b < smallBlocks && m_AllFinite; ++b) {
        const qint32 start = b * kSmallBlock;
        const qint32 end = std::min(start + kSmallBlock, m_Count);
        float lo = m_Data[start];
        float hi = lo;
        // Finite values compare as numbers; one non-finite value ends the index.
        float prev = start > 0 ? m_Data[start - 1] : m_Data[start];
        for (qint32 i = start; i < end; ++i) {
            const float v = m_Data[i];
            if (!std::isfinite(v)) {
                m_AllFinite = false;
                break;
            }
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            rises |= v > prev;
            falls |= v < prev;
            prev = v;
        }
        m_SmallMin[static_cast<std::size_t>(b)] = lo;
        m_SmallMax[static_cast<std::size_t>(b)] = hi;
    }
    if (!m_AllFinite) {
        m_Direction = 0;
        m_SmallMin.clear();
        m_SmallMax.clear();
        m_SmallMin.shrink_to_fit();
        m_SmallMax.shrink_to_fit();
        return;
    }
    // A product with a finite scale can still overflow to infinity.
    if (m_Count > 0) {
        const float lo = *std::min_element(m_SmallMin.begin(), m_SmallMin.end());
        const float hi = *std::max_element(m_SmallMax.begin(), m_SmallMax.end());
        if (!std::isfinite(lo * m_Scale) || !std::isfinite(hi * m_Scale)) {
            m_AllFinite = false;
            m_Direction = 0;
            return;
        }
    }
    if (rises && falls)
        m_Direction = 0;
    else if (m_Scale == 0.0f || (!rises && !falls))
        m_Direction = 1;
    else
        m_Direction = (rises == (m_Scale > 0.0f)) ? 1 : -1;
    if (!(rises && falls)) {
        // Samples that run one way have their extremes at the ends of any run:
        // no table is needed (a time or position stream, the usual X, keeps
        // nothing beside its samples).
        m_RawOneWay = true;
        m_RawFalls = falls;
        m_SmallMin.clear();
        m_SmallMax.clear();
        m_SmallMin.shrink_to_fit();
        m_SmallMax.shrink_to_fit();
        return;
    }
    const qint32 per = kLargeBlock / kSmallBlock;
    const qint32 largeBlocks = (smallBlocks + per - 1) / per;
    m_LargeMin.resize(static_cast<std::size_t>(largeBlocks));
    m_LargeMax.resize(static_cast<std::size_t>(largeBlocks));
    for (qint32 b = 0; b < largeBlocks; ++b) {
        const auto from = m_SmallMin.begin() + b * per;
        const auto to = m_SmallMin.begin() + std::min(b * per + per, smallBlocks);
        m_LargeMin[static_cast<std::size_t>(b)] = *std::min_element(from, to);
        const auto fromMax = m_SmallMax.begin() + b * per;
        const auto toMax = m_SmallMax.begin() + std::min(b * per + per, smallBlocks);
        m_LargeMax[static_cast<std::size_t>(b)] = *std::max_element(fromMax, toMax);
    }
}

bool clsStreamPlotIndex::Matches(const clsDataStream& stream) const
{
    return stream.Samples().data() == m_Data && stream.Samples().size() == m_Held && stream.DataCount() == m_DataCount
        && (stream.ScaleFactor() == m_Scale || (std::isnan(stream.ScaleFactor()) && std::isnan(m_Scale)));
}

std::size_t clsStreamPlotIndex::MemoryBytes() const
{
    return sizeof(*this)
         + sizeof(float) * (m_SmallMin.capacity() + m_SmallMax.capacity() + m_LargeMin.capacity() + m_LargeMax.capacity());
}

qint32 clsStreamPlotIndex::firstEqual(qint32 from, qint32 to, float value) const
{
    for (qint32 i = from; i < to; ++i)
        if (m_Data[i] == value)
            return i;
    return from;
}

void clsStreamPlotIndex::rawExtremes(qint32 first, qint32 last, float& lo, qint32& loIndex, float& hi,
                                     qint32& hiIndex) const
{
    if (m_RawOneWay) {
        // The far end's value is first reached where the run stops moving
        // towards it: the first sample from there holding it, by binary search.
        const float* from = m_Data + first;
        const float* to = m_Data + last + 1;
        const float end = m_Data[last];
        if (!m_RawFalls) {
            loIndex = first;
            hiIndex = static_cast<qint32>(std::lower_bound(from, to, end) - m_Data);
        } else {
            hiIndex = first;
            loIndex = static_cast<qint32>(std::lower_bound(from, to, end, std::greater<float>()) - m_Data);
        }
        lo = m_Data[loIndex];
        hi = m_Data[hiIndex];
        return;
    }
    // Where each extreme was first seen: a sample, a small block or a large block.
    enum class Where { Sample, Small, Large };
    Where loWhere = Where::Sample;
    Where hiWhere = Where::Sample;
    qint32 loAt = first;
    qint32 hiAt = first;
    lo = hi = m_Data[first];
    const auto sample = [&](qint32 i) {
        const float v = m_Data[i];
        if (v < lo) { lo = v; loWhere = Where::Sample; loAt = i; }
        if (v > hi) { hi = v; hiWhere = Where::Sample; hiAt = i; }
    };
    const auto small = [&](qint32 b) {
        if (m_SmallMin[static_cast<std::size_t>(b)] < lo) { lo = m_SmallMin[static_cast<std::size_t>(b)]; loWhere = Where::Small; loAt = b; }
        if (m_SmallMax[static_cast<std::size_t>(b)] > hi) { hi = m_SmallMax[static_cast<std::size_t>(b)]; hiWhere = Where::Small; hiAt = b; }
    };
    const auto large = [&](qint32 b) {
        if (m_LargeMin[static_cast<std::size_t>(b)] < lo) { lo = m_LargeMin[static_cast<std::size_t>(b)]; loWhere = Where::Large; loAt = b; }
        if (m_LargeMax[static_cast<std::size_t>(b)] > hi) { hi = m_LargeMax[static_cast<std::size_t>(b)]; hiWhere = Where::Large; hiAt = b; }
    };
    const qint32 end = last + 1;
    qint32 i = first;
    while (i < end && i % kSmallBlock != 0)
        sample(i++);
    while (i + kSmallBlock <= end && i % kLargeBlock != 0) {
        small(i / kSmallBlock);
        i += kSmallBlock;
    }
    while (i + kLargeBlock <= end) {
        large(i / kLargeBlock);
        i += kLargeBlock;
    }
    while (i + kSmallBlock <= end) {
        small(i / kSmallBlock);
        i += kSmallBlock;
    }
    while (i < end)
        sample(i++);
    // Down from the block where an extreme was first seen to its first sample.
    const auto resolve = [&](Where where, qint32 at, float value, const std::vector<float>& smallTable) {
        if (where == Where::Sample)
            return at;
        qint32 smallBlock = at;
        if (where == Where::Large) {
            const qint32 per = kLargeBlock / kSmallBlock;
            const qint32 to = std::min(at * per + per, static_cast<qint32>(smallTable.size()));
            smallBlock = at * per;
            for (qint32 b = at * per; b < to; ++b)
                if (smallTable[static_cast<std::size_t>(b)] == value) {
                    smallBlock = b;
                    break;
                }
        }
        const qint32 from = smallBlock * kSmallBlock;
        return firstEqual(from, std::min(from + kSmallBlock, m_Count), value);
    };
    loIndex = resolve(loWhere, loAt, lo, m_SmallMin);
    hiIndex = resolve(hiWhere, hiAt, hi, m_SmallMax);
}

bool clsStreamPlotIndex::Extremes(qint32 first, qint32 last, float& minValue, qint32& minIndex, float& maxValue,
                                  qint32& maxIndex) const
{
    if (!m_AllFinite || first < 0 || last < first || last >= m_Count)
        return false;
    float lo = 0.0f;
    float hi = 0.0f;
    qint32 loIndex = first;
    qint32 hiIndex = first;
    rawExtremes(first, last, lo, loIndex, hi, hiIndex);
    if (m_Scale >= 0.0f) {
        minValue = lo * m_Scale;
        minIndex = loIndex;
        maxValue = hi * m_Scale;
        maxIndex = hiIndex;
    } else {
        minValue = hi * m_Scale;
        minIndex = hiIndex;
        maxValue = lo * m_Scale;
        maxIndex = loIndex;
    }
    return true;
}

namespace {

// First index in (from, to] whose pixel differs from `column`, for pixels that
// change monotonically with the index; `to` when none does before it.
qint32 columnEnd(const clsStreamPlotIndex& x, const PixelMapping& toX, qint32 from, qint32 to, qint32 column)
{
    const auto differs = [&](qint32 i) {
        qint32 px = 0;
        toX(x.Value(i), px);
        return px != column;
    };
    // Gallop, then halve.
    qint32 step = 1;
    qint32 lo = from; // pixel == column
    qint32 hi = from + 1;
    while (hi < to && !differs(hi)) {
        lo = hi;
        step *= 2;
        hi = (to - lo > step) ? lo + step : to;
    }
    // Now lo has the column and hi differs (or is `to`).
    while (hi - lo > 1) {
        const qint32 mid = lo + (hi - lo) / 2;
        if (differs(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

// First index in (from, to] where `still` stops holding, for a predicate that
// holds for a prefix of the indices from `from` on; `to` when it holds to the end.
template <typename Still>
qint32 prefixEnd(qint32 from, qint32 to, Still&& still)
{
    qint32 step = 1;
    qint32 lo = from;
    qint32 hi = from + 1;
    while (hi < to && still(hi)) {
        lo = hi;
        step *= 2;
        hi = (to - lo > step) ? lo + step : to;
    }
    while (hi - lo > 1) {
        const qint32 mid = lo + (hi - lo) / 2;
        if (still(mid))
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

} // namespace

bool ReduceStreamByColumns(const clsStreamPlotIndex& x, const clsStreamPlotIndex& y, qint32 first, qint32 last,
                           const PixelMapping& toX, const PixelMapping& toY, std::vector<PlotPixel>& out,
                           qint32 keepFrom, qint32 keepTo)
{
    if (first < 0 || last >= x.Count() || last >= y.Count() || x.Direction() == 0 || !y.AllFinite())
        return false;
    std::vector<PlotPixel> points;
    if (last < first) {
        out.swap(points);
        return true;
    }
    // Every pixel of the run must exist: X runs one way, so its ends bound it;
    // Y's extremes bound every Y pixel.
    qint32 px = 0;
    qint32 py = 0;
    if (!toX(x.Value(first), px) || !toX(x.Value(last), px))
        return false;
    float yMin = 0.0f;
    float yMax = 0.0f;
    qint32 yMinAt = 0;
    qint32 yMaxAt = 0;
    if (!y.Extremes(first, last, yMin, yMinAt, yMax, yMaxAt) || !toY(yMin, py) || !toY(yMax, py))
        return false;

    PlotPixel prev{0, 0};
    const qint32 end = last + 1;
    qint32 i = first;
    // Leading samples on (0, 0) are not kept: the first point is compared with it.
    while (i < end) {
        toX(x.Value(i), px);
        toY(y.Value(i), py);
        if (px != 0 || py != 0)
            break;
        ++i;
    }
    const auto keep = [&](const PlotPixel& p) {
        if (!(p == prev)) {
            points.push_back(p);
            prev = p;
        }
    };
    const auto pixelOf = [&](qint32 k) {
        PlotPixel p;
        toX(x.Value(k), p.X);
        toY(y.Value(k), p.Y);
        return p;
    };
    while (i < end) {
        qint32 column = 0;
        toX(x.Value(i), column);
        if (column < keepFrom || column > keepTo) {
            // X runs one way, so the samples on this far side are a run.
            const bool left = column < keepFrom;
            const qint32 j = prefixEnd(i, end, [&](qint32 k) {
                qint32 c = 0;
                toX(x.Value(k), c);
                return left ? c < keepFrom : c > keepTo;
            });
            keep(pixelOf(i));
            keep(pixelOf(j - 1));
            i = j;
            continue;
        }
        const qint32 j = columnEnd(x, toX, i, end, column);
        float lo = 0.0f;
        float hi = 0.0f;
        qint32 loAt = i;
        qint32 hiAt = i;
        y.Extremes(i, j - 1, lo, loAt, hi, hiAt);
        std::array<std::pair<qint32, float>, 4> picks{
            {{i, y.Value(i)}, {loAt, lo}, {hiAt, hi}, {j - 1, y.Value(j - 1)}}};
        std::stable_sort(picks.begin(), picks.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& pick : picks) {
            qint32 row = 0;
            toY(pick.second, row);
            const PlotPixel p{column, row};
            if (!(p == prev)) {
                points.push_back(p);
                prev = p;
            }
        }
        i = j;
    }
    out.swap(points);
    return true;
}

bool PixelLineNear(const std::vector<PlotPixel>& line, float px, float py, float within)
{
    if (line.empty() || !(within > 0.0f))
        return false;
    const auto distance = [&](const PlotPixel& a, const PlotPixel& b) {
        float nx = 0.0f;
        float ny = 0.0f;
        return PointToSegmentDistance(px, py, static_cast<float>(a.X), static_cast<float>(a.Y), static_cast<float>(b.X),
                                      static_cast<float>(b.Y), nx, ny);
    };
    if (line.size() == 1)
        return distance(line.front(), line.front()) < within;
    // Read the line so that X rises; a segment can come near only when its X
    // extent meets [px - within, px + within].
    const bool rising = line.front().X <= line.back().X;
    const qint64 n = static_cast<qint64>(line.size());
    const auto at = [&](qint64 k) -> const PlotPixel& {
        return line[static_cast<std::size_t>(rising ? k : n - 1 - k)];
    };
    const auto firstWhere = [&](auto&& pred) {
        qint64 lo = 0;
        qint64 hi = n;
        while (lo < hi) {
            const qint64 mid = lo + (hi - lo) / 2;
            if (pred(static_cast<float>(at(mid).X)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    // Segment k joins points k and k + 1 (in rising order).
    const qint64 from = std::max<qint64>(firstWhere([&](float v) { return v >= px - within; }) - 1, 0);
    const qint64 to = std::min<qint64>(firstWhere([&](float v) { return v > px + within; }), n - 1);
    for (qint64 k = from; k < to; ++k)
        if (distance(at(k), at(k + 1)) < within)
            return true;
    return false;
}

} // namespace sorvala
