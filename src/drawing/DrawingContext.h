#pragma once
#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace sorvala {

class DrawingContext;

// What a text looks like to the layout: family, size in points, styles and the
// horizontal alignment inside its layout rectangle (0 near, 1 centre, 2 far).
struct TextStyle {
    QString Family = QStringLiteral("Arial");
    float PointSize = 8.0f;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    qint32 HAlign = 0;
};

// Measures texts in world units. The real measurer lays the text out exactly as
// drawing does; tests may put in fixed metrics to check layouts to the millimetre.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Bounding box of the text; maxWidth > 0 wraps the text at that width.
    virtual QSizeF MeasureText(const DrawingContext& dc, const TextStyle& style, const QString& text,
                               float maxWidth) const = 0;
    // Draws the text into the rectangle (world units) with the brush, aligned as
    // the style says. This lays the text out afresh; a measurer that keeps the
    // layouts it measured draws the kept one instead.
    virtual void DrawText(const DrawingContext& dc, const TextStyle& style, const QString& text, const QRectF& rect,
                          const QBrush& brush) const;
};

// The measurer that uses the font layout of the drawing device.
class LayoutTextMeasurer final : public ITextMeasurer {
public:
    QSizeF MeasureText(const DrawingContext& dc, const TextStyle& style, const QString& text,
                       float maxWidth) const override;
};

// One drawing pass: the painter on the target device, whose world transform maps
// page millimetres (or whatever world unit the caller chose) to the device, and
// the page's scale factor. Everything that draws takes one of these.
class DrawingContext {
public:
    explicit DrawingContext(QPainter& painter, float scaleFactor = 1.0f, const ITextMeasurer* measurer = nullptr);

    QPainter& Painter() const { return *m_Painter; }
    float ScaleFactor() const { return m_ScaleFactor; }
    void ScaleFactor(float value) { m_ScaleFactor = value; }

    // The measurer in use (the layout measurer unless another was given).
    const ITextMeasurer& Measurer() const;
    void Measurer(const ITextMeasurer* measurer) { m_Measurer = measurer; }

    // Millimetres that one world unit stands for: 1 on a millimetre page. A
    // picture drawn in pixels sets 25.4 / its dots per inch, so that text keeps
    // its point size there.
    double MillimetresPerUnit() const { return m_MillimetresPerUnit; }
    void MillimetresPerUnit(double value) { m_MillimetresPerUnit = value; }

    // On: texts are laid out once at a reference size and scaled onto the
    // device, so a text measures the same in world units on a screen, a picture
    // and paper (fonts take whole pixel sizes on a device, which at screen
    // resolutions makes a text some per cent wider or narrower than its point
    // size). Off: laid out at the font size the device itself gives.
    bool DeviceIndependentText() const { return m_DeviceIndependentText; }
    void DeviceIndependentText(bool value) { m_DeviceIndependentText = value; }

    // Device pixels per world unit of the painter's current transform (rotation
    // and shear ignored); 0 when the transform collapses.
    double DevicePixelsPerUnit() const;
    // Device pixels that stand for one pixel of a 96-dpi screen (at least 1): the
    // size unit of hatch patterns, so they look alike on screen, images and paper.
    qint32 HatchPixelScale() const;

private:
    QPainter* m_Painter;
    float m_ScaleFactor;
    const ITextMeasurer* m_Measurer;
    double m_MillimetresPerUnit = 1.0;
    bool m_DeviceIndependentText = false;
};

// Keeps the painter's pen and brush across one drawing operation, so the
// primitives never change the state of the caller's painter.
class PainterPenBrushKeeper {
public:
    explicit PainterPenBrushKeeper(QPainter& painter) : m_Painter(painter), m_Pen(painter.pen()), m_Brush(painter.brush()) {}
    ~PainterPenBrushKeeper()
    {
        m_Painter.setPen(m_Pen);
        m_Painter.setBrush(m_Brush);
    }
    PainterPenBrushKeeper(const PainterPenBrushKeeper&) = delete;
    PainterPenBrushKeeper& operator=(const PainterPenBrushKeeper&) = delete;

private:
    QPainter& m_Painter;
    QPen m_Pen;
    QBrush m_Brush;
};

} // namespace sorvala
