#pragma once
#include <QtGlobal>

namespace sorvala {

class clsSeriesAnalysis_Fit;

// The Mohr circle of a yield locus: centre on the normal-stress axis, touching
// the locus at some abscissa x and passing through the target point (px, py).
// All arithmetic is single precision.
//
// The search scans x from `start` to 2·xMax in 1000 equal steps (at most 1001
// abscissas) and, at the first sign change of r − d (radius of the circle
// normal to the locus at x, minus its distance to the target), refines it with
// MohrCircleSecant. It never reports a circle it did not find: a step of 0, a
// non-finite start or end, a slope of exactly 0 or any non-finite y, slope,
// centre, radius or distance on the way mean "not found", and then centre and
// radius are left as they were.
bool MohrCircleSearch(const clsSeriesAnalysis_Fit& locus, float start, float xMax, float px, float py,
                      float& centre, float& radius);

// Refines a sign change of r − d between x1 (d1) and x2 (d2) with a secant of
// fixed chord slope, at most 20 iterations; the circle of the last iteration
// counts as found. False, writing nothing, when an iteration meets a slope of
// 0 or a non-finite value.
bool MohrCircleSecant(const clsSeriesAnalysis_Fit& locus, float x1, float x2, float d1, float d2, float px,
                      float py, float& centre, float& radius);

// Whether a line through the origin touches the circle (centre on the
// normal-stress axis): only a circle that lies wholly right of the origin has
// such a tangent, whose angle is the effective angle of internal friction. A
// circle that reaches the origin or past it has none, nor has one of centre 0.
inline bool MohrCircleHasOriginTangent(float centre, float radius)
{
    return centre != 0.0F && radius < centre;
}

// Scan abscissas the search visits at most.
inline constexpr qint32 kMohrScanMaxSteps = 1001;
inline constexpr qint32 kMohrSecantMaxIterations = 20;

} // namespace sorvala
