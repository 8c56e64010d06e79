#pragma once
#include <QString>

namespace sorvala {

// The value rounded to that many decimals exactly as FormatWithDecimals shows it
// (by the exact binary value, a true half away from zero), worked out without a
// round trip through text. A value that is not finite, or a negative count,
// comes back unchanged; counts above 15 count as 15.
double RoundToShownDecimals(double value, qint32 decimals);

// The number of decimals of a number pattern "0" or "0." followed by zeros
// (with any one-character decimal separator); -1 for any other pattern.
qint32 PatternDecimals(const QString& pattern);

} // namespace sorvala
