#pragma once
#include <QtGlobal>

namespace sorvala {

// Tick step and first tick of an axis of the raw-data quick plot: about ten
// steps over the range with a step of 1, 2 or 4 (or 5 or 10) times a power of
// ten. False (outputs unchanged) when no step can be formed, e.g. min = max.
bool QGraphCalcTickSpacing(float min, float max, float& rStep, float& rFirst);
// Base-10 logarithm, held as a single.
float QGraphLog10(float x);
// Base-10 logarithm of |x|, rounded to the nearest integer (halves to even).
// For 0 or a value without a finite logarithm: 0, and *ok (when given) false.
qint16 OrderOfMagnitude(float x, bool* ok = nullptr);
// 1, 2, 4, 5 or 10 for a mantissa up to 1, 2, 4, 5 or above.
qint32 NiceTickMantissa(float x);

} // namespace sorvala
