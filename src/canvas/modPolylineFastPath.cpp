#include "canvas/modPolylineFastPath.h"

#include "canvas/DrawingContext.h"
#include "canvas/clsGDIPen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvala::PolylineFastPath {

namespace {
// Which edge of the clip a point lies beyond by more than the margin: a bit
// per edge (left 1, right 2, top 4, bottom 8), 0 when near or inside.
inline quint8 Outcode(const PointF& p, const QRectF& clip, float margin)
{
    quint8 code = 0;
    if (p.X < clip.left() - margin)
        code |= 1;
    else if (p.X > clip.right() + margin)
        code |= 2;
    if (p.Y < clip.top() - margin)
        code |= 4;
    else if (p.Y > clip.bottom() + margin)
        code |= 8;
    return code;
}

} // namespace

float CullMargin(const DrawingContext& dc, float penWidth)
{
    const double perUnit = dc.DevicePixelsPerUnit();
    const float twoPixels = perUnit > 0.0 ? static_cast<float>(2.0 / perUnit) : 0.0f;
    return std::max(2.0f * std::fabs(penWidth), twoPixels);
}

bool RunAllowed(const DrawingContext& dc, const clsGDIPen& pen, bool smooth)
{
    if (smooth || pen.PenDashStyle() != 0 || pen.StartArrow() != 0 || pen.EndArrow() != 0)
        return false;
    return UprightDevice(dc);
}

bool UprightDevice(const DrawingContext& dc)
{
    // Columns are device x: only an upright, unrotated drawing has them.
    const QTransform t = dc.Painter().combinedTransform();
    if (t.m12() != 0.0 || t.m21() != 0.0 || !(t.m11() > 0.0) || !(t.m22() > 0.0))
        return false;
    return dc.DevicePixelsPerUnit() > 0.0;
}

void ThinRun(const QList<PointF>& points, qint32 start, qint32 count, const Options& options, QList<PointF>& out)
{
    out.clear();
    const qint32 first = std::max<qint32>(start, 0);
    const qint32 end = std::min<qint32>(start + count, static_cast<qint32>(points.size()));
    if (end - first <= 0)
        return;
    const QRectF& clip = options.Clip;
    const float margin = options.Margin;
    // The edge bits shared by the last kept vertex and every vertex culled
    // since: a vertex is culled only when it and the next one share one of
    // them, so each kept segment that replaces culled ones lies beyond the
    // same edge as all it replaces.
    quint8 chain = 0;
    quint8 here = Outcode(points[first], clip, margin);
    for (qint32 i = first; i < end; ++i) {
        const bool endpoint = i == first || i + 1 == end;
        const quint8 after = i + 1 < end ? Outcode(points[i + 1], clip, margin) : 0;
        if (options.Cull && !endpoint && (chain & here & after) != 0) {
            chain &= here;
        } else {
            out.append(points[i]);
            chain = here;
        }
        here = after;
    }
}

bool OutsideClip(const QRectF& clip, float margin, float left, float top, float right, float bottom)
{
    return right < clip.left() - margin || left > clip.right() + margin || bottom < clip.top() - margin
        || top > clip.bottom() + margin;
}

} // namespace sorvala::PolylineFastPath
