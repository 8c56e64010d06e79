#include "drawing/modPolylineFastPath.h"

#include "drawing/DrawingContext.h"
#include "drawing/clsGDIPen.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <limits>
#include <vector>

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

// Width of a band in device pixels: narrow enough to keep the rasteriser's rows
// short, wide enough that few segments are stroked twice.
constexpr int kBandPixels = 64;
// Shorter polylines gain nothing from bands.
constexpr qsizetype kMinBandedVertices = 64;

// The painter state a second painter on the same image needs to give the very
// pixels: transform, hints, composition, opacity and a rectangle clip. False
// when the state holds more than that (a clip of another shape).
struct WorkerState {
    // World and view transforms apart: the combined one also holds the
    // device's pixel ratio, which the second painter's own device adds again.
    QTransform World;
    bool ViewEnabled = false;
    QRect Window;
    QRect Viewport;
    QPainter::RenderHints Hints;
    QPainter::CompositionMode Composition = QPainter::CompositionMode_SourceOver;
    qreal Opacity = 1.0;
    bool Clipped = false;
    QRectF Clip;
};

bool CopyableState(const QPainter& painter, const QRectF* clip, WorkerState& state)
{
    state.World = painter.worldTransform();
    state.ViewEnabled = painter.viewTransformEnabled();
    state.Window = painter.window();
    state.Viewport = painter.viewport();
    state.Hints = painter.renderHints();
    state.Composition = painter.compositionMode();
    state.Opacity = painter.opacity();
    state.Clipped = painter.hasClipping();
    if (state.Clipped) {
        // Only the rectangle as it was set gives the very device columns and
        // rows again (the painter answers its clip converted back and forth).
        if (clip == nullptr)
            return false;
        state.Clip = *clip;
    }
    return true;
}

// Strokes band after band of `paths`, each clipped to its columns, taking the
// next band not yet taken from `next` (bands differ in how much they hold, so
// whoever is free takes the next).
void StrokeBands(QPainter& painter, const QPen& pen, const std::vector<QPainterPath>& paths,
                 const std::vector<QRectF>& bands, std::atomic<size_t>& next)
{
    for (size_t k = next++; k < paths.size(); k = next++) {
        if (paths[k].isEmpty())
            continue;
        painter.save();
        painter.setClipRect(bands[k], Qt::IntersectClip);
        painter.strokePath(paths[k], pen);
        painter.restore();
    }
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

bool RasterDevice(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device != nullptr && (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap);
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

bool StrokeInBands(QPainter& painter, const QPen& pen, const QList<QPointF>& points, const QRectF* clip)
{
    if (points.size() < kMinBandedVertices || pen.style() != Qt::SolidLine || pen.isCosmetic())
        return false;
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0.0) || !(t.m22() > 0.0))
        return false;
    if (!(pen.widthF() * std::min(t.m11(), t.m22()) > 1.0))
        return false;
    // Only a rasterised picture gains, and only there are the clipped bands
    // invisible: a printer or a recording would keep every band as a piece.
    QPaintDevice* device = painter.device();
    if (device == nullptr || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap))
        return false;
    const double m11 = t.m11();
    const double dx = t.dx();
    // Device columns that can show anything: the clip's, or the device's.
    double left = 0.0;
    double right = static_cast<double>(device->width());
    if (painter.hasClipping()) {
        const QRectF clip = t.mapRect(painter.clipBoundingRect());
        left = std::max(left, clip.left() - 1.0);
        right = std::min(right, clip.right() + 1.0);
    }
    if (!(right > left))
        return false;
    const int first = static_cast<int>(std::floor(left));
    const int bands = static_cast<int>(std::ceil((right - first) / kBandPixels));
    if (bands < 2)
        return false;
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    }
    // The joins reach at most a pen width (miter limit one or round), the
    // antialiasing one pixel: this margin keeps every piece of outline that
    // touches a band's pixels in that band's path.
    const double margin = 2.0 * pen.widthF() * m11 + 3.0;
    // Each segment goes to the bands it comes near; counted first, so each
    // band's path is made at its size once.
    auto forBands = [&](auto&& visit) {
        double xa = m11 * points[0].x() + dx;
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const double xb = m11 * points[i + 1].x() + dx;
            const double lo = (std::min(xa, xb) - margin - first) / kBandPixels;
            const double hi = (std::max(xa, xb) + margin - first) / kBandPixels;
            xa = xb;
            if (hi < 0.0 || lo >= bands)
                continue;
            const int k0 = std::max(0, static_cast<int>(std::floor(lo)));
            const int k1 = std::min(bands - 1, static_cast<int>(std::floor(hi)));
            for (int k = k0; k <= k1; ++k)
                visit(static_cast<size_t>(k), i);
        }
    };
    std::vector<qsizetype> lastSegment(static_cast<size_t>(bands), -2);
    std::vector<qsizetype> elements(static_cast<size_t>(bands), 0);
    forBands([&](size_t k, qsizetype i) {
        elements[k] += lastSegment[k] != i - 1 ? 2 : 1;
        lastSegment[k] = i;
    });
    std::vector<QPainterPath> paths(static_cast<size_t>(bands));
    for (size_t k = 0; k < paths.size(); ++k) {
        paths[k].reserve(static_cast<int>(std::min<qsizetype>(elements[k], std::numeric_limits<int>::max())));
        lastSegment[k] = -2;
    }
    forBands([&](size_t k, qsizetype i) {
        QPainterPath& path = paths[k];
        if (lastSegment[k] != i - 1)
            path.moveTo(points[i]);
        path.lineTo(points[i + 1]);
        lastSegment[k] = i;
    });
    // The band's columns in world units; the engine rounds a rectangle clip
    // back to the very device columns.
    const QTransform inverse = t.inverted();
    const double height = static_cast<double>(device->height());
    std::vector<QRectF> bandRects(static_cast<size_t>(bands));
    for (int k = 0; k < bands; ++k)
        bandRects[static_cast<size_t>(k)] = inverse.mapRect(QRectF(first + k * kBandPixels, 0.0, kBandPixels, height));

    // Bands write disjoint pixels: on an image they can be stroked side by
    // side, each group by a painter of its own on the same pixels.
    QImage* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    WorkerState state;
    const int workers = std::min(bands, std::min(QThread::idealThreadCount(), 8));
    std::atomic<size_t> next{0};
    if (image == nullptr || workers < 2 || pen.brush().style() != Qt::SolidPattern || !CopyableState(painter, clip, state)) {
        StrokeBands(painter, pen, paths, bandRects, next);
        return true;
    }
    // What the helpers share, kept alive by each of them: a helper the pool
    // starts only after every band is taken leaves at once, touching nothing
    // else. Only bands a helper has taken are waited for, never a helper
    // still queued (on a busy machine it may get a processor much later).
    struct Shared {
        std::vector<QPainterPath> Paths;
        std::vector<QRectF> Bands;
        std::atomic<size_t> Next{0};
        std::mutex Lock;
        std::condition_variable Finished;
        size_t Done = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->Paths = std::move(paths);
    shared->Bands = std::move(bandRects);
    const size_t total = shared->Paths.size();
    uchar* bits = const_cast<uchar*>(image->constBits());
    const int imageWidth = image->width();
    const int imageHeight = image->height();
    const qsizetype bytesPerLine = image->bytesPerLine();
    const QImage::Format format = image->format();
    const qreal ratio = image->devicePixelRatio();
    const auto strokeBand = [](QPainter& on, const QPen& bandPen, const Shared& job, size_t k) {
        if (job.Paths[k].isEmpty())
            return;
        on.save();
        on.setClipRect(job.Bands[k], Qt::IntersectClip);
        on.strokePath(job.Paths[k], bandPen);
        on.restore();
    };
    const auto finish = [](Shared& job, size_t count) {
        if (count == 0)
            return;
        {
            const std::lock_guard<std::mutex> hold(job.Lock);
            job.Done += count;
        }
        job.Finished.notify_all();
    };
    auto helper = [shared, pen, state, bits, imageWidth, imageHeight, bytesPerLine, format, ratio, strokeBand, finish]() {
        size_t k = shared->Next++;
        if (k >= shared->Paths.size())
            return;
        size_t taken = 0;
        {
            QImage view(bits, imageWidth, imageHeight, bytesPerLine, format);
            view.setDevicePixelRatio(ratio);
            QPainter worker(&view);
            worker.setRenderHints(state.Hints);
            worker.setCompositionMode(state.Composition);
            worker.setOpacity(state.Opacity);
            worker.setWindow(state.Window);
            worker.setViewport(state.Viewport);
            worker.setViewTransformEnabled(state.ViewEnabled);
            worker.setWorldTransform(state.World);
            if (state.Clipped)
                worker.setClipRect(state.Clip);
            for (; k < shared->Paths.size(); k = shared->Next++) {
                strokeBand(worker, pen, *shared, k);
                ++taken;
            }
        }
        // Counted once its painter has let go of the pixels.
        finish(*shared, taken);
    };
    for (int w = 1; w < workers; ++w)
        QThreadPool::globalInstance()->tryStart(helper);
    size_t taken = 0;
    for (size_t k = shared->Next++; k < total; k = shared->Next++) {
        strokeBand(painter, pen, *shared, k);
        ++taken;
    }
    finish(*shared, taken);
    std::unique_lock<std::mutex> wait(shared->Lock);
    shared->Finished.wait(wait, [&]() { return shared->Done == total; });
    return true;
}

namespace {

// One run's bar in device pixels: centred on X, from Y0 to Y1 (Y0 <= Y1).
// Top and Bottom are how far up and down its coverage reaches: half a pen
// beyond Y0 and Y1, or further where a join at one of its vertices does.
struct ColumnBar {
    double X = 0.0;
    double Y0 = 0.0;
    double Y1 = 0.0;
    double Top = std::numeric_limits<double>::infinity();
    double Bottom = -std::numeric_limits<double>::infinity();
};

// How far up and down (device y) the outer side of the stroke's join at
// vertex v reaches, the line coming in along unit vector d1 and leaving along
// unit vector d2 (world units, where the pen's width is), the device y being
// m22 * y + dy: a miter's tip, or where the
// miter limit cuts it (the stroker then extends both edges by the limit, or,
// for the SVG kind, bevels). Bevelled and round joins stay within half a pen
// of the vertex, as the bar does.
void JoinReach(const QPen& pen, double m22, double dy, const QPointF& v, const QPointF& d1, const QPointF& d2,
               double& top, double& bottom)
{
    const double half = 0.5 * pen.widthF();
    const Qt::PenJoinStyle join = pen.joinStyle();
    if (join != Qt::MiterJoin && join != Qt::SvgMiterJoin)
        return;
    const double cross = d1.x() * d2.y() - d1.y() * d2.x();
    const double dot = d1.x() * d2.x() + d1.y() * d2.y();
    const double limit = pen.miterLimit() * 2.0 * half;
    const auto reach = [&](const QPointF& p) {
        const double y = m22 * p.y() + dy;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    if (std::fabs(cross) < 1e-12) {
        // Straight on: no join. Straight back: the edges are extended by the
        // limit on both sides (a bevel adds nothing).
        if (dot < 0.0 && join == Qt::MiterJoin) {
            reach(v + limit * d1);
        }
        return;
    }
    // The outer side is the one the line turns away from.
    const double side = cross > 0.0 ? -1.0 : 1.0;
    const QPointF n1(-d1.y() * side * half, d1.x() * side * half);
    const QPointF n2(-d2.y() * side * half, d2.x() * side * half);
    const QPointF p1 = v + n1;
    const QPointF q1 = v + n2;
    const QPointF tip = v + (n1 + n2) / (1.0 + dot);
    const QPointF miter = tip - p1;
    if (std::sqrt(miter.x() * miter.x() + miter.y() * miter.y()) <= limit) {
        reach(tip);
    } else if (join == Qt::MiterJoin) {
        reach(p1 + limit * d1);
        reach(q1 - limit * d2);
    }
}

// Runs shorter than this gain nothing from bars.
constexpr qsizetype kMinColumnRunVertices = 64;
// Half the widest pen (device pixels) drawn as bars.
constexpr double kMaxColumnRunHalfPen = 1.25;

} // namespace

bool StrokeColumnRuns(QPainter& painter, const QPen& pen, const QList<QPointF>& points)
{
    if (points.size() < kMinColumnRunVertices || pen.style() != Qt::SolidLine || pen.isCosmetic()
        || pen.brush().style() != Qt::SolidPattern || !pen.brush().transform().isIdentity())
        return false;
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0.0) || !(t.m22() > 0.0))
        return false;
    const double halfX = 0.5 * pen.widthF() * t.m11();
    const double halfY = 0.5 * pen.widthF() * t.m22();
    // A pen of one device pixel or less is drawn by the thin-line stroker,
    // whose pixels bars would not give. From two pixels on, the stroke's
    // mitred joins at the runs' turns reach a pixel or more past a bar's end:
    // the bars then reach as far as the joins at their vertices. That holds
    // antialiased up to two and a half pixels; beyond, and aliased, the
    // slanted edges of steep steps leave the bars' columns by a pixel or more.
    if (!(halfX > 0.5 && halfY > 0.5))
        return false;
    const bool joins = !(halfX < 1.0 && halfY < 1.0);
    if (joins
        && (!painter.testRenderHint(QPainter::Antialiasing) || halfX > kMaxColumnRunHalfPen
            || halfY > kMaxColumnRunHalfPen))
        return false;
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return false;
    const QImage& target = *static_cast<QImage*>(device);
    if (target.format() != QImage::Format_ARGB32_Premultiplied && target.format() != QImage::Format_RGB32
        && target.format() != QImage::Format_ARGB32)
        return false;
    // Device pixels that can show anything: the clip's, or the device's.
    QRect area(0, 0, target.width(), target.height());
    if (painter.hasClipping())
        area &= t.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (area.isEmpty())
        return true;

    // Steps to the next device column are drawn by the bars, half by each:
    // the corners a bar adds beside a steep step lie within the step's joins.
    // Wider steps are stroked.
    constexpr double step = 1.0 + 1e-9;
    std::vector<ColumnBar> bars;
    bars.reserve(static_cast<size_t>(points.size() / 2));
    QPainterPath wide;
    qsizetype wideSteps = 0;
    const auto toDevice = [&](const QPointF& p) { return QPointF(t.m11() * p.x() + t.dx(), t.m22() * p.y() + t.dy()); };
    QPointF a = toDevice(points[0]);
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()))
        return false;
    // The bar of the run being walked; `open` once a vertical move or a
    // narrow step has given it something to draw.
    ColumnBar bar{a.x(), a.y(), a.y()};
    bool open = false;
    bool wideOpen = false;
    const auto extend = [](ColumnBar& b, double y) {
        b.Y0 = std::min(b.Y0, y);
        b.Y1 = std::max(b.Y1, y);
    };
    // The direction (world units) of the last segment of some length, for the
    // join at the next vertex.
    QPointF inward;
    bool turning = false;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF b = toDevice(points[i]);
        if (!std::isfinite(b.x()) || !std::isfinite(b.y()))
            return false;
        if (joins) {
            const QPointF along = points[i] - points[i - 1];
            const double length = std::sqrt(along.x() * along.x() + along.y() * along.y());
            if (length > 0.0) {
                const QPointF outward = along / length;
                if (turning)
                    JoinReach(pen, t.m22(), t.dy(), points[i - 1], inward, outward, bar.Top, bar.Bottom);
                inward = outward;
                turning = true;
            }
        }
        const double dx = b.x() - a.x();
        if (dx == 0.0) {
            extend(bar, b.y());
            open = true;
            wideOpen = false;
        } else if (std::fabs(dx) <= step) {
            const double middle = 0.5 * (a.y() + b.y());
            extend(bar, middle);
            bars.push_back(bar);
            bar = ColumnBar{b.x(), std::min(middle, b.y()), std::max(middle, b.y())};
            open = true;
            wideOpen = false;
        } else {
            if (open)
                bars.push_back(bar);
            bar = ColumnBar{b.x(), b.y(), b.y()};
            open = false;
            if (!wideOpen)
                wide.moveTo(points[i - 1]);
            wide.lineTo(points[i]);
            wideOpen = true;
            ++wideSteps;
        }
        a = b;
    }
    if (open)
        bars.push_back(bar);
    // A sparse line is mostly wide steps: the plain stroke is as quick.
    if (wideSteps * 8 > points.size())
        return false;

    // The bars' coverage of each pixel, the largest of any bar's (the union of
    // bars that overlap, to within the antialiasing), as one image.
    // Half a pen beyond each end, or as far as a join there reaches.
    for (ColumnBar& c : bars) {
        c.Top = std::min(c.Top, c.Y0 - halfY);
        c.Bottom = std::max(c.Bottom, c.Y1 + halfY);
    }
    QRect bounds;
    for (const ColumnBar& c : bars)
        bounds |= QRectF(c.X - halfX, c.Top, 2.0 * halfX, c.Bottom - c.Top).toAlignedRect();
    bounds &= area;
    if (!bounds.isEmpty()) {
        const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
        const QColor colour = pen.color();
        std::array<QRgb, 256> shade{};
        for (int level = 0; level < 256; ++level)
            shade[static_cast<size_t>(level)] =
                qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), (colour.alpha() * level + 127) / 255));
        QImage cover(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        cover.fill(Qt::transparent);
        std::vector<quint8> level(static_cast<size_t>(bounds.width()) * static_cast<size_t>(bounds.height()), 0);
        const int left = bounds.left();
        const int top = bounds.top();
        const int width = bounds.width();
        // The share of pixel [k, k + 1) that [lo, hi) covers: by area when
        // smooth, else whole when the pixel's centre lies inside.
        const auto share = [smooth](double lo, double hi, int k) {
            if (!smooth)
                return (lo <= k + 0.5 && k + 0.5 < hi) ? 1.0 : 0.0;
            return std::clamp(std::min(hi, k + 1.0) - std::max(lo, static_cast<double>(k)), 0.0, 1.0);
        };
        for (const ColumnBar& c : bars) {
            const double x0 = c.X - halfX;
            const double x1 = c.X + halfX;
            const double y0 = c.Top;
            const double y1 = c.Bottom;
            const int i0 = std::max(static_cast<int>(std::floor(x0)), bounds.left());
            const int i1 = std::min(static_cast<int>(std::ceil(x1)) - 1, bounds.right());
            const int j0 = std::max(static_cast<int>(std::floor(y0)), bounds.top());
            const int j1 = std::min(static_cast<int>(std::ceil(y1)) - 1, bounds.bottom());
            if (i0 > i1 || j0 > j1)
                continue;
            // Rows wholly inside the bar share one coverage per column.
            const int full0 = std::max(j0, static_cast<int>(std::ceil(y0)));
            const int full1 = std::min(j1, static_cast<int>(std::floor(y1)) - 1);
            for (int i = i0; i <= i1; ++i) {
                const double across = share(x0, x1, i);
                if (across <= 0.0)
                    continue;
                quint8* column = level.data() + (i - left);
                const auto put = [&](int j, double coverage) {
                    const int value = static_cast<int>(coverage * 255.0 + 0.5);
                    quint8& at = column[static_cast<size_t>(j - top) * static_cast<size_t>(width)];
                    if (value > at)
                        at = static_cast<quint8>(value);
                };
                const int inner = static_cast<int>(across * 255.0 + 0.5);
                for (int j = j0; j <= j1; ++j) {
                    if (j >= full0 && j <= full1) {
                        quint8& at = column[static_cast<size_t>(j - top) * static_cast<size_t>(width)];
                        if (inner > at)
                            at = static_cast<quint8>(inner);
                    } else {
                        put(j, across * share(y0, y1, j));
                    }
                }
            }
        }
        for (int r = 0; r < bounds.height(); ++r) {
            QRgb* row = reinterpret_cast<QRgb*>(cover.scanLine(r));
            const quint8* from = level.data() + static_cast<size_t>(r) * static_cast<size_t>(width);
            for (int k = 0; k < width; ++k)
                if (from[k] != 0)
                    row[k] = shade[from[k]];
        }
        const qreal ratio = target.devicePixelRatio();
        cover.setDevicePixelRatio(ratio);
        painter.save();
        painter.setViewTransformEnabled(false);
        painter.setWorldTransform(QTransform());
        painter.drawImage(QPointF(left / ratio, top / ratio), cover);
        painter.restore();
    }
    if (!wide.isEmpty())
        painter.strokePath(wide, pen);
    return true;
}

bool ReduceByColumns(const QList<PointF>& points, qint32 start, qint32 count, double m11, double dx,
                     QList<PointF>& out)
{
    out.clear();
    const qint32 first = std::max<qint32>(start, 0);
    const qint32 end = std::min<qint32>(start + count, static_cast<qint32>(points.size()));
    if (end - first <= 0)
        return true;
    bool rises = false;
    bool falls = false;
    // The column being gathered: its first vertex, the lowest and highest
    // (smallest and largest y, the first of equals) and the last so far.
    qint64 column = 0;
    qint32 from = first;
    qint32 lowAt = first;
    qint32 highAt = first;
    const auto flush = [&](qint32 to) {
        std::array<qint32, 4> picks{from, lowAt, highAt, to - 1};
        std::sort(picks.begin(), picks.end());
        qint32 previous = -1;
        for (const qint32 at : picks) {
            if (at != previous)
                out.append(points[at]);
            previous = at;
        }
    };
    const auto columnOf = [&](float x) { return static_cast<qint64>(std::floor(m11 * static_cast<double>(x) + dx)); };
    const PointF& p0 = points[first];
    if (!std::isfinite(p0.X) || !std::isfinite(p0.Y) || !std::isfinite(m11 * p0.X + dx))
        return false;
    column = columnOf(p0.X);
    float lastX = p0.X;
    for (qint32 i = first + 1; i < end; ++i) {
        const PointF& p = points[i];
        const double device = m11 * static_cast<double>(p.X) + dx;
        if (!std::isfinite(p.Y) || !std::isfinite(device)) {
            out.clear();
            return false;
        }
        rises |= p.X > lastX;
        falls |= p.X < lastX;
        lastX = p.X;
        if (rises && falls) {
            out.clear();
            return false;
        }
        const qint64 here = static_cast<qint64>(std::floor(device));
        if (here != column) {
            flush(i);
            column = here;
            from = lowAt = highAt = i;
            continue;
        }
        if (p.Y < points[lowAt].Y)
            lowAt = i;
        if (p.Y > points[highAt].Y)
            highAt = i;
    }
    flush(end);
    return true;
}

bool OutsideClip(const QRectF& clip, float margin, float left, float top, float right, float bottom)
{
    return right < clip.left() - margin || left > clip.right() + margin || bottom < clip.top() - margin
        || top > clip.bottom() + margin;
}

} // namespace sorvala::PolylineFastPath
