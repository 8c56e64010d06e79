/*
 * Wraps the shared Mohr-circle search and secant refinement for a straight yield locus y = m·x +
 * c: each entry point builds a fit from (c, m) and passes every other argument straight through.
 */
#include "analyses/modTimeConsolidation.h"

#include "foundation/clsSeriesAnalysis_Fit.h"
#include "series/modMohrCircle.h"

namespace sorvala {

namespace {

// A fresh fit is built on each call, so no state is shared between searches.
clsSeriesAnalysis_Fit StraightLocus(float c, float m)
{
    clsSeriesAnalysis_Fit line;
    line.SetCoeffs_2(c, m);
    return line;
}

} // namespace

bool SolveMohrCircleTangent(float start, float halfEnd, float px, float py, float c, float m, float& centre,
                            float& radius)
{
    return MohrCircleSearch(StraightLocus(c, m), start, halfEnd, px, py, centre, radius);
}

bool RefineMohrCircleTangent(float x0, float x1, float d0, float d1, float px, float py, float c, float m,
                             float& centre, float& radius)
{
    return MohrCircleSecant(StraightLocus(c, m), x0, x1, d0, d1, px, py, centre, radius);
}

} // namespace sorvala
