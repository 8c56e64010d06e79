#pragma once
#include "drawing/GdiTypes.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

class QPainter;
class QPen;

namespace sorvala {

class DrawingContext;
class clsGDIPen;

// Drawing dense polylines and many markers fast without changing a pixel of
// the result. Culling: a vertex leaves a run when it and both its neighbours
// lie beyond the same edge of the clip rectangle by more than the margin; the
// run's first and last vertices always stay, so a line towards a point off
// the plot still reaches the edge. Markers are left out only when they lie
// wholly outside the clip. Bands: a long run is stroked in bands of device
// columns, side by side on an image. Reduction: where a run has more vertices
// than device columns and its x runs one way, each column's vertices give way
// to the column's first, lowest, highest and last, in their order; with
// antialiasing off and a pen of one device pixel that draws the very pixels of
// the full run, otherwise every pixel that differs lies next to a pixel of the
// line.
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

// True when the painter draws onto an image or a pixmap (a picture of
// pixels, not a printer, a file or a recording).
bool RasterDevice(const QPainter& painter);

// True when world x and y map to device x and y without rotation or mirror.
bool UprightDevice(const DrawingContext& dc);

// The vertices of points[start .. start + count) that are drawn, appended to
// `out` (which is cleared first).
void ThinRun(const QList<PointF>& points, qint32 start, qint32 count, const Options& options, QList<PointF>& out);

// Strokes an open straight polyline of a solid pen in bands of device columns:
// each band strokes, clipped to its columns, only the segments that come within
// a margin of it. The outline inside a band is the one the whole stroke has,
// and the pieces left out close on one side of the band, so they add no
// coverage to it: the pixels are those of one stroke of the whole polyline,
// aliased or antialiased. The rasteriser then keeps short rows, which makes
// dense lines several times faster. False, drawing nothing, when the pen or the
// drawing does not allow it (a pen of at most one device pixel goes through the
// thin-line stroker, which ends every piece on its own; a rotated or mirrored
// drawing has no columns) or the polyline is too short to gain. On an image
// the bands are stroked side by side by painters of their own when `clip` is
// the rectangle (world units) the painter's clip was set to, or the painter has
// no clip.
bool StrokeInBands(QPainter& painter, const QPen& pen, const QList<QPointF>& points, const QRectF* clip);

// Strokes an open straight polyline of a solid pen whose vertices come in runs
// on one device column, each run a column from the next (a line reduced by
// columns, which has about four vertices a column): each run is drawn as one
// bar a pen's width wide over its vertices, reaching half way along the steps
// to the neighbouring runs, and the bars' coverage is composed once, as one
// stroke's is. Where the steps are vertical or a column apart, this is the
// whole stroke's shape to within a pixel (joins and the corners of steep
// steps); from two device pixels on, a bar also reaches as far as the
// stroke's miter joins at its vertices do. It costs a few pixel writes per
// pixel covered instead of the rasterisation of an outline that overlaps
// itself at every vertex. Wider steps are stroked as usual. False, drawing
// nothing, when the polyline is short or mostly wide steps, or the pen or
// drawing does not allow it (not an image, a rotated or mirrored drawing, a
// pen of at most one device pixel, of two or more without antialiasing or of
// more than two and a half, or not of one solid colour).
bool StrokeColumnRuns(QPainter& painter, const QPen& pen, const QList<QPointF>& points);

// The vertices of points[start .. start + count) reduced by device pixel
// columns (device x = m11 * x + dx, column = its floor): per column the first,
// lowest, highest and last vertex, each once, in their order. False (out
// cleared) when the run's x turns back or a vertex is not finite, so the
// caller draws the run whole.
bool ReduceByColumns(const QList<PointF>& points, qint32 start, qint32 count, double m11, double dx,
                     QList<PointF>& out);

// True when a rectangle (world units) lies wholly outside the clip rectangle
// grown by `margin`.
bool OutsideClip(const QRectF& clip, float margin, float left, float top, float right, float bottom);

} // namespace PolylineFastPath

} // namespace sorvala
