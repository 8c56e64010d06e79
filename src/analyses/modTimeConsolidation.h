#pragma once

namespace sorvala {

// The Mohr circle through (px, py) whose centre lies on the normal-stress axis
// and which touches the straight line y = m·x + c. The tangent abscissa is
// scanned from `start` to 2·halfEnd in 1000 steps and a sign change is refined
// by a secant; both are the shared yield-locus search over a line fitted to
// (c, m). A step of 0, a slope of 0 or any non-finite value means "not
// found", and then centre and radius are left as they were.
bool SolveMohrCircleTangent(float start, float halfEnd, float px, float py, float c, float m, float& centre,
                            float& radius);

// Refines a sign change of the circle difference between x0 (d0) and x1 (d1)
// on the same line; the circle of the last secant step counts as found.
bool RefineMohrCircleTangent(float x0, float x1, float d0, float d1, float px, float py, float c, float m,
                             float& centre, float& radius);

} // namespace sorvala
