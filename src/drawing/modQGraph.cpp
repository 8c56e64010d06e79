/*
 * Computes the tick step and first tick for a quick-plot axis. A tenth of the range is split into
 * a power of ten and a mantissa, and the mantissa is rounded up to 1, 2, 4, 5 or 10. Each failure
 * path returns false before the outputs are written.
 */
#include "drawing/modQGraph.h"

#include <cmath>
#include <limits>

namespace sorvala {

float QGraphLog10(float x)
{
    return static_cast<float>(std::log(static_cast<double>(x)) / std::log(10.0));
}

qint16 OrderOfMagnitude(float x, bool* ok)
{
    const float logarithm = QGraphLog10(std::fabs(x));
    // std::nearbyint in the default rounding mode sends halves to the even neighbour.
    const double rounded = std::nearbyint(static_cast<double>(logarithm));
    const bool valid = std::isfinite(logarithm) && rounded >= std::numeric_limits<qint16>::min()
                    && rounded <= std::numeric_limits<qint16>::max();
    if (ok)
        *ok = valid;
    return valid ? static_cast<qint16>(rounded) : qint16(0);
}

qint32 NiceTickMantissa(float x)
{
    if (x <= 1.0f)
        return 1;
    if (x <= 2.0f)
        return 2;
    if (x <= 4.0f)
        return 4;
    if (x <= 5.0f)
        return 5;
    return 10;
}

bool QGraphCalcTickSpacing(float min, float max, float& rStep, float& rFirst)
{
    const float range = max - min;
    const qint16 tickCount = 10;
    const float rawStep = range / tickCount;
    bool ok = false;
    const qint16 order = OrderOfMagnitude(rawStep, &ok);
    if (!ok)
        return false;
    // Example: range 0..37 gives a raw step of 3.7, order 0, mantissa 3.7, nice 4, step 4.
    const float mantissa = static_cast<float>(rawStep * std::pow(10.0, -order));
    const qint32 nice = NiceTickMantissa(mantissa);
    const float step = static_cast<float>(std::pow(10.0, order) * nice);
    if (!std::isfinite(step) || !std::isfinite(mantissa))
        return false;
    if (step > 0.0f) {
        const float quotient = min / step;
        if (!std::isfinite(quotient))
            return false;
        rStep = step;
        // Example: min -7.3 and step 2 give a quotient of -3.65, floored to -4, so the first tick
        // is -8.
        rFirst = std::floor(quotient) * step;
        return true;
    }
    return false;
}

} // namespace sorvala
