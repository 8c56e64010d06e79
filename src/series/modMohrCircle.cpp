#include "series/modMohrCircle.h"

#include "foundation/clsSeriesAnalysis_Fit.h"

#include <cmath>

namespace sorvala {

namespace {

// The circle normal to the locus at x: its centre c where the normal meets the
// axis, its radius r to the locus point and diff = r − (distance from c to the
// target). False at a slope of 0 or on any non-finite quantity.
bool CircleAt(const clsSeriesAnalysis_Fit& locus, float x, float px, float py, float& c, float& r, float& diff)
{
    const float y = locus.Fx(x);
    const float s = locus.FxSlope(x);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(s) || s == 0.0F)
        return false;
    const float m = -1.0F / s;
    const float b = y - x * m;
    const float centre = -b / m;
    const float dx = centre - x;
    const float radius = std::sqrt(dx * dx + y * y);
    const float tx = px - centre;
    const float distance = std::sqrt(tx * tx + py * py);
    if (!std::isfinite(m) || !std::isfinite(b) || !std::isfinite(centre) || !std::isfinite(radius)
        || !std::isfinite(distance))
        return false;
    const float d = radius - distance;
    if (!std::isfinite(d))
        return false;
    c = centre;
    r = radius;
    diff = d;
    return true;
}

} // namespace

bool MohrCircleSearch(const clsSeriesAnalysis_Fit& locus, float start, float xMax, float px, float py,
                      float& centre, float& radius)
{
    if (!std::isfinite(start) || !std::isfinite(xMax))
        return false;
    const float end = 2.0F * xMax;
    const float step = (end - start) / 1000.0F;
    // A step of 0 would "find" the first circle again at once, touching the
    // target or not.
    if (!std::isfinite(end) || !std::isfinite(step) || step == 0.0F)
        return false;
    float x = start;
    float previousX = 0.0F;
    float previousDiff = 0.0F;
    for (qint32 visited = 0; visited < kMohrScanMaxSteps; ++visited) {
        if (step > 0.0F ? !(x <= end) : !(x >= end))
            break;
        float c = 0.0F;
        float r = 0.0F;
        float diff = 0.0F;
        if (!CircleAt(locus, x, px, py, c, r, diff))
            return false;
        if (diff == 0.0F || diff == previousDiff) {
            centre = c;
            radius = r;
            return true;
        }
        if (previousDiff / diff < 0.0F)
            return MohrCircleSecant(locus, previousX, x, previousDiff, diff, px, py, centre, radius);
        previousX = x;
        previousDiff = diff;
        x += step;
    }
    return false;
}

bool MohrCircleSecant(const clsSeriesAnalysis_Fit& locus, float x1, float x2, float d1, float d2, float px,
                      float py, float& centre, float& radius)
{
    const float chord = d2 - d1;
    const float width = x2 - x1;
    float x = x1 - d1 * width / chord;
    float c = 0.0F;
    float r = 0.0F;
    for (qint32 iteration = 1; iteration <= kMohrSecantMaxIterations; ++iteration) {
        float diff = 0.0F;
        if (!CircleAt(locus, x, px, py, c, r, diff))
            return false;
        if (diff == 0.0F || iteration == kMohrSecantMaxIterations)
            break;
        x = x - width * diff / chord;
    }
    centre = c;
    radius = r;
    return true;
}

} // namespace sorvala
