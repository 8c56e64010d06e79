/*
 * A paint engine that draws nothing records every call a QPainter makes on a RecordingPaintDevice
 * into the device's three lists: a RecordedShape per shape, a RecordedText per text item, and
 * RecordedEvents (fill then stroke, text, clip change) in call order. Every position goes through
 * the painter's combined transform to device pixels and is then divided by the device's
 * PixelsPerUnit to give world units. RecordingCanvas sets that ratio, scales its painter by the
 * same amount so drawing is done in millimetres, and ends painting before handing out any
 * recording.
 */
#include "support/RecordingPaintDevice.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

#include <cmath>
#include <numbers>

namespace sorvala::test {

// Owned by the device, it writes straight into the device's private lists, which friendship
// allows.
class RecordingPaintEngine final : public QPaintEngine {
public:
    explicit RecordingPaintEngine(RecordingPaintDevice& device)
        : QPaintEngine(QPaintEngine::AllFeatures), m_Device(device)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only clip changes are recorded; other state such as pen and brush is read from the painter
    // when a shape or text is drawn.
    void updateState(const QPaintEngineState& state) override
    {
        const QPaintEngine::DirtyFlags flags = state.state();
        if (flags & (QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipRegion)) {
            RecordedEvent event;
            event.EventKind = RecordedEvent::Clip;
            event.ClipOperation = state.clipOperation();
            // When both a path and a region are dirty, the path wins; only the clip's bounding
            // rectangle is kept, not its exact outline.
            const QRectF logical = (flags & QPaintEngine::DirtyClipPath) ? state.clipPath().boundingRect()
                                                                         : QRectF(state.clipRegion().boundingRect());
            // Example: with 10 pixels per unit and the canvas's scale of 10, a logical clip (1, 1,
            // 2, 2) maps to (10, 10, 20, 20) pixels and back to (1, 1, 2, 2) world units.
            event.ClipRect = toWorld(transform().mapRect(logical));
            event.Bounds = event.ClipRect;
            m_Device.m_Events.append(event);
        } else if ((flags & QPaintEngine::DirtyClipEnabled) && !state.isClipEnabled()) {
            RecordedEvent event;
            event.EventKind = RecordedEvent::Clip;
            event.ClipOperation = Qt::NoClip;
            m_Device.m_Events.append(event);
        }
    }

    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        const QTransform t = transform();
        const double s = m_Device.PixelsPerUnit();
        // Lengths along the text's direction: the transform's scale along x.
        const double along = std::hypot(t.m11(), t.m12()) / s;
        RecordedText text;
        text.Text = textItem.text();
        text.Origin = t.map(p) / s;
        text.Ascent = textItem.ascent() * along;
        text.Descent = textItem.descent() * along;
        text.Width = textItem.width() * along;
        // A painter rotated by -90 degrees has m11 0 and m12 -1, giving an Angle of -90.
        text.Angle = std::atan2(t.m12(), t.m11()) * 180.0 / std::numbers::pi;
        text.Colour = painter()->pen().brush().color();
        m_Device.m_Texts.append(text);
        RecordedEvent event;
        event.EventKind = RecordedEvent::Text;
        event.TextString = text.Text;
        event.TextOrigin = text.Origin;
        event.Colour = text.Colour;
        m_Device.m_Events.append(event);
    }

    void drawPath(const QPainterPath& path) override
    {
        // record and events both receive untransformed bounds and map them through the transform
        // themselves.
        record(QStringLiteral("path"), path.boundingRect());
        QList<QPointF> points;
        // A path's elements include the control points of its curves, so Points lists those too.
        for (int i = 0; i < path.elementCount(); ++i)
            points.append(QPointF(path.elementAt(i)));
        events(QStringLiteral("path"), points, path.boundingRect(), true, true);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        const QList<QPointF> list(points, points + count);
        record(QStringLiteral("polygon"), QPolygonF(list).boundingRect());
        // A polyline is open, so it only ever gives a stroke event.
        const bool polyline = mode == QPaintEngine::PolylineMode;
        events(polyline ? QStringLiteral("polyline") : QStringLiteral("polygon"), list, QPolygonF(list).boundingRect(),
               !polyline, true);
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            record(QStringLiteral("rect"), rects[i]);
            const QRectF& r = rects[i];
            events(QStringLiteral("rect"), {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, r, true, true);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            record(QStringLiteral("line"), QRectF(lines[i].p1(), lines[i].p2()).normalized());
            // A line cannot be filled, so it yields at most a stroke event.
            events(QStringLiteral("line"), {lines[i].p1(), lines[i].p2()},
                   QRectF(lines[i].p1(), lines[i].p2()).normalized(), false, true);
        }
    }
    void drawEllipse(const QRectF& rect) override
    {
        record(QStringLiteral("ellipse"), rect);
        // An ellipse keeps only its bounds; Points stays empty.
        events(QStringLiteral("ellipse"), {}, rect, true, true);
    }
    // Pixmaps and images add a shape record but no event.
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { record(QStringLiteral("pixmap"), r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        record(QStringLiteral("image"), r);
    }

private:
    // The combined transform holds both the world and the view transform, so mapping through it
    // gives device pixels.
    QTransform transform() const { return painter()->combinedTransform(); }

    QRectF toWorld(const QRectF& device) const
    {
        const double s = m_Device.PixelsPerUnit();
        // Dividing the corner and the size alike converts pixels to world units with no offset.
        return QRectF(device.topLeft() / s, device.size() / s);
    }

    // A fill (when a brush is set and the shape can be filled), then a stroke
    // (when a pen is set), both in world units.
    void events(const QString& shape, const QList<QPointF>& points, const QRectF& bounds, bool fillable,
                bool strokable)
    {
        const double s = m_Device.PixelsPerUnit();
        const QTransform t = transform();
        RecordedEvent base;
        base.Shape = shape;
        for (const QPointF& p : points)
            base.Points.append(t.map(p) / s);
        // mapRect returns the axis-aligned box around the transformed rectangle, so a rotated
        // shape's Bounds is larger than the shape.
        base.Bounds = toWorld(t.mapRect(bounds));
        const QBrush brush = painter()->brush();
        if (fillable && brush.style() != Qt::NoBrush) {
            RecordedEvent fill = base;
            fill.EventKind = RecordedEvent::Fill;
            fill.Colour = brush.color();
            m_Device.m_Events.append(fill);
        }
        const QPen pen = painter()->pen();
        if (strokable && pen.style() != Qt::NoPen) {
            RecordedEvent stroke = base;
            stroke.EventKind = RecordedEvent::Stroke;
            stroke.Colour = pen.brush().color();
            const double along = std::hypot(t.m11(), t.m12()) / s;
            stroke.Cosmetic = pen.isCosmetic();
            if (stroke.Cosmetic)
                stroke.PixelWidth = pen.widthF() == 0.0 ? 1.0 : pen.widthF();
            else
                stroke.Width = pen.widthF() * along;
            if (pen.style() != Qt::SolidLine) {
                // Dash patterns are given in multiples of the pen width; a non-cosmetic pen 0.5
                // wide with along 1 turns a dash of 4 into 2 world units, and a zero-width pen
                // counts as one device pixel, 1/s.
                const double unit = stroke.Cosmetic ? stroke.PixelWidth / s
                                                    : (pen.widthF() == 0.0 ? 1.0 / s : stroke.Width);
                for (qreal d : pen.dashPattern())
                    stroke.Dashes.append(d * unit);
            }
            m_Device.m_Events.append(stroke);
        }
    }

    void record(const QString& kind, const QRectF& bounds)
    {
        const double s = m_Device.PixelsPerUnit();
        const QRectF mapped = transform().mapRect(bounds);
        RecordedShape shape;
        shape.Kind = kind;
        shape.Bounds = QRectF(mapped.topLeft() / s, mapped.size() / s);
        const QPen pen = painter()->pen();
        if (pen.style() != Qt::NoPen)
            shape.PenColour = pen.brush().color();
        const QBrush brush = painter()->brush();
        if (brush.style() != Qt::NoBrush)
            shape.BrushColour = brush.color();
        m_Device.m_Shapes.append(shape);
    }

    RecordingPaintDevice& m_Device;
};

// The engine keeps a reference to this device; the device owns the engine through m_Engine.
RecordingPaintDevice::RecordingPaintDevice(QSize sizePx, int dpi)
    : m_Size(sizePx), m_Dpi(dpi), m_Engine(std::make_unique<RecordingPaintEngine>(*this))
{
}

RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const
{
    return m_Engine.get();
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_Size.width();
    case PdmHeight: return m_Size.height();
    // Millimetres follow from pixels and dots per inch: 4000 pixels at 96 dpi gives 4000 × 25.4 /
    // 96 = 1058.3, truncated to 1058.
    case PdmWidthMM: return static_cast<int>(m_Size.width() * 25.4 / m_Dpi);
    case PdmHeightMM: return static_cast<int>(m_Size.height() * 25.4 / m_Dpi);
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_Dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

RecordingCanvas::RecordingCanvas(double pixelsPerMm, const ITextMeasurer* measurer)
{
    // Set before the painter begins, so every recording from the first call is converted with this
    // ratio.
    m_Device.PixelsPerUnit(pixelsPerMm);
    m_Painter = std::make_unique<QPainter>(&m_Device);
    // After this scale one logical unit is one millimetre, which PixelsPerUnit turns back from
    // pixels.
    m_Painter->scale(pixelsPerMm, pixelsPerMm);
    m_Context = std::make_unique<DrawingContext>(*m_Painter, 1.0f, measurer);
}

RecordingCanvas::~RecordingCanvas()
{
    // Painting may already have been ended by reading a recording, hence the check.
    if (m_Painter->isActive())
        m_Painter->end();
}

const QList<RecordedText>& RecordingCanvas::Texts()
{
    // Ending the painter flushes it to the engine; after this the painter is inactive, so later
    // drawing through painter() is not recorded unless painting begins again.
    if (m_Painter->isActive())
        m_Painter->end();
    return m_Device.Texts();
}

const QList<RecordedShape>& RecordingCanvas::Shapes()
{
    if (m_Painter->isActive())
        m_Painter->end();
    return m_Device.Shapes();
}

const QList<RecordedEvent>& RecordingCanvas::Events()
{
    if (m_Painter->isActive())
        m_Painter->end();
    return m_Device.Events();
}

QList<RecordedEvent> RecordingCanvas::EventsOf(RecordedEvent::Kind kind)
{
    QList<RecordedEvent> result;
    // Goes through Events(), so it ends painting too before filtering.
    for (const RecordedEvent& event : Events()) {
        if (event.EventKind == kind)
            result.append(event);
    }
    return result;
}

} // namespace sorvala::test
