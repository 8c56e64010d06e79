#include "ui/modDecimalRounding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sorvala {

namespace {
// Powers of ten that a double holds exactly.
constexpr std::array<double, 16> kShownDecimalTens{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
} // namespace

double RoundToShownDecimals(double value, qint32 decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return value;
    const double scale = kShownDecimalTens[static_cast<size_t>(std::min<qint32>(decimals, 15))];
    const double magnitude = std::fabs(value);
    // magnitude × scale = product + error exactly; the error tells on which side
    // of a seeming half the exact value lies.
    const double product = magnitude * scale;
    if (!std::isfinite(product))
        return value;
    const double error = std::fma(magnitude, scale, -product);
    double whole = std::floor(product);
    const double fraction = product - whole; // exact
    if (fraction > 0.5 || (fraction == 0.5 && error >= 0.0))
        whole += 1.0;
    return std::copysign(whole / scale, value);
}

qint32 PatternDecimals(const QString& pattern)
{
    if (pattern == QLatin1String("0"))
        return 0;
    if (pattern.size() < 2 || pattern.at(0) != u'0' || pattern.at(1).isDigit())
        return -1;
    for (qsizetype i = 2; i < pattern.size(); ++i) {
        if (pattern.at(i) != u'0')
            return -1;
    }
    return static_cast<qint32>(pattern.size() - 2);
}

} // namespace sorvala
