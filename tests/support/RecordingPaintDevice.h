#pragma once
#include "drawing/DrawingContext.h"

#include <QColor>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>

namespace sorvala::test {

// One line of text as it reached the device. Positions and sizes are in the world
// unit of the recording canvas (millimetres), measured along the text's own
// direction: Origin is the start of the baseline, the box spans Ascent above and
// Descent below it and Width along it.
struct RecordedText {
    QString Text;
    QPointF Origin;
    double Ascent = 0.0;
    double Descent = 0.0;
    double Width = 0.0;
    // Rotation of the text's direction in degrees (0 level, -90 reading upwards).
    double Angle = 0.0;
    QColor Colour;

    // The line's box for level text: left, top (Origin.y - Ascent), width, height.
    QRectF Box() const { return QRectF(Origin.x(), Origin.y() - Ascent, Width, Ascent + Descent); }
};

// One shape (path, polygon, rectangle, line or ellipse) as it reached the device:
// its bounds in world units and the colours of its pen and brush (invalid when none).
struct RecordedShape {
    QString Kind;
    QRectF Bounds;
    QColor PenColour;
    QColor BrushColour;
};

// One drawing call in the order it reached the device, in world units (page
// millimetres on a recording canvas). A shape drawn with both a brush and a pen
// gives a Fill and then a Stroke; a text gives a Text (see Texts() for its box);
// a clip change gives a Clip with its rectangle and operation.
struct RecordedEvent {
    enum Kind { Stroke, Fill, Text, Clip };
    Kind EventKind = Stroke;
    // "line", "polyline", "polygon", "rect", "ellipse" or "path".
    QString Shape;
    // The points of a line, polyline, polygon or path; the four corners of a
    // rectangle (clockwise from the top left); empty for an ellipse.
    QList<QPointF> Points;
    QRectF Bounds;
    // The pen's colour for a stroke or text, the brush's colour for a fill.
    QColor Colour;
    // The stroke's width in world units, or 0 for a cosmetic pen (see PixelWidth).
    double Width = 0.0;
    bool Cosmetic = false;
    double PixelWidth = 0.0;
    // Dash and gap lengths in world units; empty for a solid line.
    QList<double> Dashes;
    QString TextString;
    QPointF TextOrigin;
    Qt::ClipOperation ClipOperation = Qt::NoClip;
    QRectF ClipRect;
};

class RecordingPaintEngine;

// A paint device that draws nothing and records what is drawn on it.
class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize sizePx = QSize(4000, 4000), int dpi = 96);
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override;

    // Device pixels per world unit, used to express recordings in world units.
    void PixelsPerUnit(double value) { m_PixelsPerUnit = value; }
    double PixelsPerUnit() const { return m_PixelsPerUnit; }

    QList<RecordedText>& Texts() { return m_Texts; }
    QList<RecordedShape>& Shapes() { return m_Shapes; }
    QList<RecordedEvent>& Events() { return m_Events; }
    void Clear()
    {
        m_Texts.clear();
        m_Shapes.clear();
        m_Events.clear();
    }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class RecordingPaintEngine;
    QSize m_Size;
    int m_Dpi;
    double m_PixelsPerUnit = 1.0;
    std::unique_ptr<RecordingPaintEngine> m_Engine;
    QList<RecordedText> m_Texts;
    QList<RecordedShape> m_Shapes;
    QList<RecordedEvent> m_Events;
};

// A recording page in millimetres at a fixed number of device pixels per
// millimetre, with a drawing context that may measure with fixed metrics.
class RecordingCanvas {
public:
    explicit RecordingCanvas(double pixelsPerMm = 10.0, const ITextMeasurer* measurer = nullptr);
    ~RecordingCanvas();

    DrawingContext& dc() { return *m_Context; }
    QPainter& painter() { return *m_Painter; }
    // Ends the painting on first use, so everything drawn is recorded.
    const QList<RecordedText>& Texts();
    const QList<RecordedShape>& Shapes();
    // Every stroke, fill, text and clip change in call order.
    const QList<RecordedEvent>& Events();
    // Events of one kind, in order.
    QList<RecordedEvent> EventsOf(RecordedEvent::Kind kind);

private:
    RecordingPaintDevice m_Device;
    std::unique_ptr<QPainter> m_Painter;
    std::unique_ptr<DrawingContext> m_Context;
};

} // namespace sorvala::test
