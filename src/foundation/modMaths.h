#pragma once
#include <QList>
#include <QtGlobal>

#include <functional>

namespace sorvala {

class clsSeriesAnalysis_Fit;

// Single-precision constants used as stored: degrees to radians, π and the
// tolerance of IsNearInteger.
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kSinglePi = 3.1415927f;
// That same π widened to a Double (3.1415927410125732), for the conversions
// worked out in double precision: the decimal 3.1415927 read as a Double is a
// little smaller and moves some results an ulp.
inline constexpr double kSinglePiWidened = static_cast<double>(kSinglePi);
inline constexpr float kNearIntegerTolerance = 2E-05f;

bool IsEven(qint32 x);
// Afterwards a ≤ b (unordered values are left as they are).
void SortPairAscending(float& a, float& b);
// The larger value; a when equal.
float MaxSingle(float a, float b);
// The smaller value; b when equal.
float MinSingle(float a, float b);
void SwapLong(qint32& a, qint32& b);
// a / b, or 0 when b is 0.
float SafeDivide(float a, float b);
float SafeRatio(float a, float b);
// low ≤ value ≤ high.
bool IsInRange(qint32 value, qint32 low, qint32 high);
// Radians to degrees in double precision, dividing by (π / 180) with the
// program's single-precision π.
double RadiansToDegrees(double radians);
// tan of an angle in degrees; 1.0 for exactly 0 so that a division by it stays defined.
double TanDegrees(float angleDegrees);

// The standard-deviation formula: 0 sample (divisor n − 1), 1 population (divisor n).
// It is the user option StandardDevMode, read at every call through the source that
// the options register; without one the population formula (1) is used.
using StandardDevModeSource = std::function<qint32()>;
void SetStandardDevModeSource(StandardDevModeSource source);
qint32 CurrentStandardDevMode();

// Mean and standard deviation of the count values from index start, by the
// current standard-deviation mode. False (outputs unchanged) for count below 1,
// a run outside the values or an unknown mode.
bool MeanAndStdDev(const QList<float>& values, qint32 start, qint32 count, float& mean, float& stdDev);
bool MeanAndStdDevSample(const QList<float>& values, qint32 start, qint32 count, float& mean, float& stdDev);
bool MeanAndStdDevPopulation(const QList<float>& values, qint32 start, qint32 count, float& mean, float& stdDev);

// The mean of the values summed in double in the order given, so equal
// values give that value exactly; no values give 0, a value that is no
// number gives no number. Values that differ may round the sum differently
// in another order: a caller that means several files gives them in one
// fixed order (see clsSeriesPoint), never in the order they were imported.
float MeanInGivenOrder(const QList<float>& values);

// Arcsine in radians; ±π/2 of the single-precision π at ±1. The argument must lie
// in [−1, 1]; outside it the result is NaN.
double ArcSin(double x);

// Moves y from xFrom to xTo keeping its offset from the fitted curve; without a
// curve the value stays y.
void TranslateAlongFit(float xFrom, float y, float xTo, float& translatedY, const clsSeriesAnalysis_Fit* fit);

// Distance from point p to the segment a–b, with the nearest point of the segment.
// An overflow ends it with the result so far (0 when none).
float PointToSegmentDistance(float px, float py, float ax, float ay, float bx, float by, float& nx, float& ny);

// Square root of |x|.
float SqrtAbs(float x);
float Distance2D(float x1, float y1, float x2, float y2);
// Force in N on a vessel of 25, 50 or 62 mm diameter from a stress in kPa; 0 for
// any other diameter.
float VesselStressToForce(float diameterMm, float stressKPa);
// A whole number n with x − 2E-05 < n ≤ x + 2E-05 exists.
bool IsNearInteger(float x);

} // namespace sorvala
