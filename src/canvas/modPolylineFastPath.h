#pragma once
#include "canvas/GdiTypes.h"

#include <QList>
#include <QRectF>
#include <QtGlobal>

namespace sorvala {

class DrawingContext;
class clsGDIPen;

// Drawing dense polylines and many markers fast without changing a pixel of
// the result, by culling: a vertex leaves a run when it and both its
// neighbours lie beyond the same edge of the clip rectangle by more than the
// margin; the run's first and last vertices always stay, so a line towards a
// point off the plot still reaches the edge. Markers are left out only when
// they lie wholly outside the clip. Thinning the vertices of one device pixel
// column (first, lowest, highest, last) is not done: the stroker's joins and
// antialiasing make its pixels differ from the full run's for every pen and
// render hint.
namespace PolylineFastPath {

// What the caller allows for one run.
struct Options {
    // The clip rectangle in world units (page millimetres).
    QRectF Clip;
    // Distance beyond an edge a vertex must lie to be culled, world units.
    float Margin = 0.0f;
    bool Cull = false;
};

// The culling margin for a pen of `penWidth` world units on this drawing:
// twice the width, and never less than two device pixels.
float CullMargin(const DrawingContext& dc, float penWidth);

// True when a run drawn with this pen may be culled on this drawing and give
// the very pixels of the full run: a straight (not smooth) line of a solid
// pen without arrowheads on an upright device transform.
bool RunAllowed(const DrawingContext& dc, const clsGDIPen& pen, bool smooth);

// True when world x and y map to device x and y without rotation or mirror.
bool UprightDevice(const DrawingContext& dc);

// The vertices of points[start .. start + count) that are drawn, appended to
// `out` (which is cleared first).
void ThinRun(const QList<PointF>& points, qint32 start, qint32 count, const Options& options, QList<PointF>& out);

// True when a rectangle (world units) lies wholly outside the clip rectangle
// grown by `margin`.
bool OutsideClip(const QRectF& clip, float margin, float left, float top, float right, float bottom);

} // namespace PolylineFastPath

} // namespace sorvala
