#pragma once
#include "drawing/DrawingContext.h"

#include <QBrush>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

namespace sorvala {

// Text on a millimetre page is laid out at device scale: the font gets the pixel
// size that its point size has on the device (a point is 25.4/72 world
// millimetres, times the device pixels per millimetre of the painter), unhinted,
// and the layout's pixel results are mapped back to world units. A point-size font
// is never scaled through the millimetre transform. Measuring and drawing both go
// through this one layout, so a box measured for a text fits it.
//
// Device-independent texts are laid out at one reference pixel size instead and
// the layout is scaled onto the device: their sizes in world units are then
// the same on every device, to the layout's own precision.
//
// One object measured at several widths and then drawn lays the text out
// unwrapped once and draws those lines, each placed by the alignment; only a
// width that makes the text wrap lays it out again.
class DeviceTextLayout {
public:
    // millimetresPerUnit: what one world unit of the painter stands for (1 on a
    // millimetre page, 25.4 / dpi on a picture drawn in pixels).
    DeviceTextLayout(QPainter& painter, const TextStyle& style, const QString& text, double millimetresPerUnit = 1.0,
                     bool deviceIndependent = false);
    ~DeviceTextLayout();
    DeviceTextLayout(const DeviceTextLayout&) = delete;
    DeviceTextLayout& operator=(const DeviceTextLayout&) = delete;

    // False when the painter's transform collapses or the text is empty: nothing to draw.
    bool IsValid() const { return m_Valid; }
    // Width of the longest line and height of all lines, in world units; a wrap
    // width above 0 breaks lines at that width.
    QSizeF Size(float wrapWidth) const;
    // Draws the text into the rectangle (world units): lines break at its width when
    // that is above 0, and align inside it as the style says. The brush fills the glyphs.
    void Draw(const QRectF& rect, const QBrush& brush) const;
    // The same with another horizontal alignment than the style's (a kept layout
    // drawn for a cell whose alignment was set after it was measured).
    void Draw(const QRectF& rect, const QBrush& brush, qint32 hAlign) const;

    // The font as the layout uses it (at the reference size for a device-independent text).
    const QFont& DeviceFont() const { return m_Font; }

    // Line breaks as the text holds them ("\r\n", "\n" or "\r") become layout line breaks.
    static QString LayoutText(const QString& text);
    // The point size that reaches the device: clamped to 4..128.
    static float DrawingPointSize(float pointSize);
    // Where a line of the given advance starts in a box of the given width
    // (layout pixels) for the alignment (0 near, 1 centre, 2 far).
    static double AlignedLineLeft(double boxWidthPx, double lineAdvancePx, qint32 hAlign);

private:
    // Lays the lines out in lines of the given width in layout pixels (0 =
    // unbounded), breaking them there when wrap is set; returns the text's size
    // in layout pixels.
    QSizeF layoutLines(QTextLayout& layout, double lineWidthPx, bool wrap, qint32 hAlign) const;
    // The text's layout object, made on first use.
    QTextLayout& shaped() const;
    // The text's size unwrapped, in layout pixels: laid out once.
    QSizeF naturalPx() const;

    QPainter* m_Painter;
    TextStyle m_Style;
    QString m_Text;
    QFont m_Font;
    // Pixels of the layout per world unit: the device's, or the reference size's.
    double m_PixelsPerUnit = 0.0;
    bool m_Valid = false;
    // The font's em in layout pixels.
    double m_EmPx = 0.0;
    mutable std::unique_ptr<QTextLayout> m_Shaped;
    mutable QSizeF m_NaturalPx;
    mutable bool m_HasNatural = false;
    // The layout object holds the unwrapped lines.
    mutable bool m_NaturalLaidOut = false;
};

} // namespace sorvala
