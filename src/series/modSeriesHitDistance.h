#pragma once
#include "foundation/modMaths.h"

#include <algorithm>
#include <cmath>

namespace sorvala::series_hit {

// A marker or a value is hit nearer than this, in screen units.
inline constexpr float kPointHitDistance = 1.5F;
// A segment is hit nearer than this, in screen units.
inline constexpr float kSegmentHitDistance = 1.0F;

// Whether the mouse (mx, my) is near a marker at (x, y), all on the screen.
inline bool PointNear(float mx, float my, float x, float y)
{
    // Two units away along either axis is never near: most points of a
    // graph are, and need no distance worked out.
    if (std::fabs(x - mx) >= 2.0F * kPointHitDistance || std::fabs(y - my) >= 2.0F * kPointHitDistance)
        return false;
    float nx = 0.0F;
    float ny = 0.0F;
    return PointToSegmentDistance(mx, my, x, y, x, y, nx, ny) < kPointHitDistance;
}

// Whether the mouse is near the segment from (ax, ay) to (bx, by), on the screen.
inline bool SegmentNear(float mx, float my, float ax, float ay, float bx, float by)
{
    // Well outside the segment's box it is never near; only segments close
    // to the mouse have their distance worked out.
    const float margin = 2.0F * kSegmentHitDistance;
    if (mx < std::min(ax, bx) - margin || mx > std::max(ax, bx) + margin || my < std::min(ay, by) - margin
        || my > std::max(ay, by) + margin)
        return false;
    float nx = 0.0F;
    float ny = 0.0F;
    return PointToSegmentDistance(mx, my, ax, ay, bx, by, nx, ny) < kSegmentHitDistance;
}

} // namespace sorvala::series_hit
