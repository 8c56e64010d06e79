/*
 * Gives the drawing context its measurer and device-scale queries. It also gives the default text
 * measuring and drawing. Both build a DeviceTextLayout from the context's painter, millimetres per
 * unit and device-independent flag, so a measured size matches what is drawn.
 */
#include "drawing/DrawingContext.h"

#include "drawing/modTextLayout.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace sorvala {

void ITextMeasurer::DrawText(const DrawingContext& dc, const TextStyle& style, const QString& text, const QRectF& rect,
                             const QBrush& brush) const
{
    const DeviceTextLayout layout(dc.Painter(), style, text, dc.MillimetresPerUnit(), dc.DeviceIndependentText());
    layout.Draw(rect, brush);
}

QSizeF LayoutTextMeasurer::MeasureText(const DrawingContext& dc, const TextStyle& style, const QString& text,
                                       float maxWidth) const
{
    const DeviceTextLayout layout(dc.Painter(), style, text, dc.MillimetresPerUnit(), dc.DeviceIndependentText());
    return layout.Size(maxWidth);
}

DrawingContext::DrawingContext(QPainter& painter, float scaleFactor, const ITextMeasurer* measurer)
    : m_Painter(&painter), m_ScaleFactor(scaleFactor), m_Measurer(measurer)
{
}

const ITextMeasurer& DrawingContext::Measurer() const
{
    // One shared default measurer, built on first use, stands in when none is set or it was set to
    // null.
    static const LayoutTextMeasurer layoutMeasurer;
    return m_Measurer ? *m_Measurer : layoutMeasurer;
}

double DrawingContext::DevicePixelsPerUnit() const
{
    const QTransform t = m_Painter->combinedTransform();
    // The determinant of the linear part gives the area scale. Its square root is the mean of the
    // x and y scales; for example, scales 2 and 3 give about 2.45. Rotation leaves the determinant
    // unchanged, and fabs drops the sign of a mirror.
    const double determinant = t.m11() * t.m22() - t.m12() * t.m21();
    const double s = std::sqrt(std::fabs(determinant));
    return std::isfinite(s) ? s : 0.0;
}

qint32 DrawingContext::HatchPixelScale() const
{
    const QPaintDevice* device = m_Painter->device();
    // Without a device 96 dpi is assumed. For example, 144 dpi gives lround(1.5) = 2, and 30 dpi
    // gives 0, which is raised to 1.
    const int dpi = device ? device->logicalDpiX() : 96;
    const qint32 scale = static_cast<qint32>(std::lround(dpi / 96.0));
    return scale < 1 ? 1 : scale;
}

} // namespace sorvala
