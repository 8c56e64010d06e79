/*
 * Numeric helpers on Singles and Doubles: small comparisons and safe divisions, angle conversions,
 * mean and standard deviation of a run of values, distances and a point-to-segment projection. The
 * standard-deviation formula is not a parameter: MeanAndStdDev asks CurrentStandardDevMode at
 * every call, which calls whatever source SetStandardDevModeSource last stored in one
 * function-local static. Results that leave the Single range are handled in two ways.
 * RoundToSingle turns them into an infinity. CheckedSingle throws SingleOverflow, which only
 * PointToSegmentDistance catches, so it returns what it had so far.
 */
#include "foundation/modMaths.h"

#include "foundation/clsSeriesAnalysis_Fit.h"

#include <cmath>
#include <limits>
#include <utility>

namespace sorvala {

namespace {

// The source is created on first use, so it can be set and read before any other static of the
// program is ready.
StandardDevModeSource& ModeSource()
{
    static StandardDevModeSource source;
    return source;
}

// The run start..start+count−1 lies inside the values.
bool RunInside(const QList<float>& values, qint32 start, qint32 count)
{
    // Widening to qint64 keeps start + count from overflowing 32 bits when both are large.
    return start >= 0 && static_cast<qint64>(start) + count <= values.size();
}

struct SingleOverflow {
};

// A Double rounded to a Single; an overflow of the Single range is reported by
// throwing, for the procedures that end with their result so far.
float CheckedSingle(double value)
{
    // Infinities and NaN pass the test and are returned unchanged; only a finite Double above the
    // largest Single throws.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw SingleOverflow{};
    return static_cast<float>(value);
}

// A Double rounded to a Single; beyond the Single range it becomes an infinity.
float RoundToSingle(double value)
{
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

double DistanceDouble(float x1, float y1, float x2, float y2)
{
    const double dx = static_cast<double>(x2) - static_cast<double>(x1);
    const double dy = static_cast<double>(y2) - static_cast<double>(y1);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

bool IsEven(qint32 x)
{
    // A negative odd x gives −1 here, not 1, so it is still reported as not even.
    return x % 2 == 0;
}

void SortPairAscending(float& a, float& b)
{
    if (a > b)
        std::swap(a, b);
}

float MaxSingle(float a, float b)
{
    return b > a ? b : a;
}

float MinSingle(float a, float b)
{
    return a < b ? a : b;
}

void SwapLong(qint32& a, qint32& b)
{
    std::swap(a, b);
}

float SafeDivide(float a, float b)
{
    if (b == 0.0f)
        return 0.0f;
    return a / b;
}

float SafeRatio(float a, float b)
{
    return SafeDivide(a, b);
}

bool IsInRange(qint32 value, qint32 low, qint32 high)
{
    return low <= value && value <= high;
}

double RadiansToDegrees(double radians)
{
    return radians / (kSinglePiWidened / 180.0);
}

double TanDegrees(float angleDegrees)
{
    // At exactly 0 the result is 1.0, not tan 0, so callers that divide by it never divide by
    // zero.
    if (angleDegrees == 0.0f)
        return 1.0;
    const float radians = angleDegrees * kDegreesToRadians;
    return std::tan(static_cast<double>(radians));
}

void SetStandardDevModeSource(StandardDevModeSource source)
{
    ModeSource() = std::move(source);
}

qint32 CurrentStandardDevMode()
{
    const StandardDevModeSource& source = ModeSource();
    // With no source registered, the population formula (1) is used.
    return source ? source() : 1;
}

bool MeanAndStdDev(const QList<float>& values, qint32 start, qint32 count, float& mean, float& stdDev)
{
    // The mode is read again at each call, so a changed option applies from the next call on.
    switch (CurrentStandardDevMode()) {
    case 0:
        return MeanAndStdDevSample(values, start, count, mean, stdDev);
    case 1:
        return MeanAndStdDevPopulation(values, start, count, mean, stdDev);
    default:
        return false;
    }
}

float MeanInGivenOrder(const QList<float>& values)
{
    if (values.isEmpty())
        return 0.0F;
    double sum = 0.0;
    for (const float value : values)
        sum += value;
    return static_cast<float>(sum / static_cast<double>(values.size()));
}

bool MeanAndStdDevSample(const QList<float>& values, qint32 start, qint32 count, float& mean, float& stdDev)
{
    if (count < 1 || !RunInside(values, start, count))
        return false;
    // A single value would make the divisor n − 1 zero, so it is answered directly with a
    // deviation of 0.
    if (count == 1) {
        mean = values[start];
        stdDev = 0.0f;
        return true;
    }
    double s1 = 0.0;
    double s2 = 0.0;
    for (qint32 i = start; i < start + count; ++i) {
        const double x = values[i];
        s1 += x;
        s2 += x * x;
    }
    const double n = count;
    // Worked case for 1, 2, 3: s1 = 6, s2 = 14, n = 3, (42 − 36) / 6 = 1, so stdDev is 1 and the
    // mean is 2.
    double variance = (n * s2 - s1 * s1) / (n * (n - 1.0));
    // Equal values can leave a tiny negative numerator after rounding.
    if (variance < 0.0)
        variance = 0.0;
    stdDev = RoundToSingle(std::sqrt(variance));
    mean = RoundToSingle(s1 / n);
    return true;
}

bool MeanAndStdDevPopulation(const QList<float>& values, qint32 start, qint32 count, float& mean, float& stdDev)
{
    if (count < 1 || !RunInside(values, start, count))
        return false;
    // The sum is kept in single precision and so are the squares below, each rounded at every
    // step. The results can therefore differ in the last digits from the sample routine, which
    // sums in double. For 1, 2, 3 it gives a mean of 2 and √(2/3) ≈ 0.8165.
    float sum = 0.0f;
    for (qint32 i = start; i < start + count; ++i)
        sum = sum + values[i];
    const float m = RoundToSingle(static_cast<double>(sum) / count);
    float squares = 0.0f;
    for (qint32 i = start; i < start + count; ++i) {
        const double d = values[i] - m;
        squares = RoundToSingle(static_cast<double>(squares) + d * d);
    }
    mean = m;
    stdDev = RoundToSingle(std::sqrt(static_cast<double>(squares) / count));
    return true;
}

double ArcSin(double x)
{
    if (std::fabs(x) == 1.0)
        return (x > 0 ? 1.0 : -1.0) * static_cast<double>(kSinglePi) / 2.0;
    // At ±1 the denominator would be 0, hence the case above; for 0.5, atan(0.5 / √0.75) = atan
    // 0.57735 ≈ 0.5236, which is π/6.
    return std::atan(x / std::sqrt(1.0 - x * x));
}

void TranslateAlongFit(float xFrom, float y, float xTo, float& translatedY, const clsSeriesAnalysis_Fit* fit)
{
    if (!fit) {
        translatedY = y;
        return;
    }
    // Worked case: Fx(xFrom) = 10, Fx(xTo) = 14 and y = 12 give an offset of 2 and a result of 16.
    const float d = y - fit->Fx(xFrom);
    translatedY = fit->Fx(xTo) + d;
}

float PointToSegmentDistance(float px, float py, float ax, float ay, float bx, float by, float& nx, float& ny)
{
    float result = 0.0f;
    try {
        const double length = CheckedSingle(DistanceDouble(ax, ay, bx, by));
        // A segment shorter than 1E-08 is treated as the point a: the distance is measured to a
        // and a is the nearest point.
        if (length < 1E-08) {
            const double dy = static_cast<double>(ay - py);
            const double dx = static_cast<double>(ax - px);
            result = SqrtAbs(CheckedSingle(dy * dy + dx * dx));
            nx = ax;
            ny = ay;
            return result;
        }
        const double abx = static_cast<double>(bx) - ax;
        const double aby = static_cast<double>(by) - ay;
        // t is where p projects onto the line a–b, as a fraction of the segment. For p = (1, 1), a
        // = (0, 0) and b = (2, 0): t = 2 / 4 = 0.5, the nearest point is (1, 0) and the distance
        // is 1.
        const double t = ((static_cast<double>(px) - ax) * abx + aby * (static_cast<double>(py) - ay)) / (length * length);
        if (t >= 1E-05 && t <= 1.0) {
            nx = CheckedSingle(ax + t * abx);
            ny = CheckedSingle(ay + t * aby);
            result = CheckedSingle(DistanceDouble(px, py, nx, ny));
            return result;
        }
        // A projection outside the segment (t below 1E-05 or above 1) falls back to the nearer
        // end; a tie goes to a.
        const float d1 = CheckedSingle(DistanceDouble(px, py, ax, ay));
        const float d2 = CheckedSingle(DistanceDouble(px, py, bx, by));
        if (d1 <= d2) {
            result = d1;
            nx = ax;
            ny = ay;
        } else {
            result = d2;
            nx = bx;
            ny = by;
        }
    } catch (const SingleOverflow&) {
    }
    return result;
}

float SqrtAbs(float x)
{
    if (x == 0.0f)
        return 0.0f;
    return static_cast<float>(std::sqrt(std::fabs(static_cast<double>(x))));
}

float Distance2D(float x1, float y1, float x2, float y2)
{
    return RoundToSingle(DistanceDouble(x1, y1, x2, y2));
}

float VesselStressToForce(float diameterMm, float stressKPa)
{
    const float r = diameterMm / 2000.0f;
    // The radius is in metres, so the area is in m². Times 1000, then times kPa, the result is in
    // N. For 50 mm and 10 kPa: 0.025² · π · 1000 ≈ 1.9635, times 10 gives ≈ 19.63 N.
    const float area = r * r * kSinglePi * 1000.0f;
    if (diameterMm == 25.0f || diameterMm == 50.0f || diameterMm == 62.0f)
        return area * stressKPa;
    return 0.0f;
}

bool IsNearInteger(float x)
{
    // The two floors differ only when a whole number lies inside the tolerance band. For 2.99999
    // they are 3 and 2, giving true; for 2.5 both are 2, giving false.
    const float above = std::floor(x + kNearIntegerTolerance);
    const float below = std::floor(x - kNearIntegerTolerance);
    return above != below;
}

} // namespace sorvala
