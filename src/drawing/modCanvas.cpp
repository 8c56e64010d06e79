/*
 * Converts packed 32-bit colour values (red in the lowest byte, alpha in the highest) to and from
 * Qt colours, and holds small drawing helpers. QColorFromColourRGB forces full opacity before the
 * shared conversion. The other helpers test a point against an area, format a value with its
 * spread, and measure padded text.
 */
#include "drawing/modCanvas.h"

#include "drawing/clsAreaSg.h"
#include "foundation/modGeneral.h"

namespace sorvala {

void ClearRectF(RectF& rectF)
{
    rectF = RectF{};
}

qint32 ColourFromBytes(quint8 byte0, quint8 byte1, quint8 byte2, quint8 byte3)
{
    // Unsigned arithmetic avoids shifting into the sign bit; for example, bytes 0x10, 0x20, 0x30,
    // 0xFF pack to 0xFF302010, a negative qint32.
    const quint32 value = quint32(byte0) | (quint32(byte1) << 8) | (quint32(byte2) << 16) | (quint32(byte3) << 24);
    return static_cast<qint32>(value);
}

qint32 ColourSetAlpha(qint32 colour, quint8 alpha)
{
    // The mask keeps bytes 0 to 2; colour 0x00302010 with alpha 128 gives 0x80302010.
    const quint32 value = (static_cast<quint32>(colour) & 0x00FFFFFFu) | (quint32(alpha) << 24);
    return static_cast<qint32>(value);
}

void ColourGetRGB(qint32 colour, quint8& r, quint8& g, quint8& b)
{
    const quint32 value = static_cast<quint32>(colour);
    r = static_cast<quint8>(value & 0xFFu);
    g = static_cast<quint8>((value >> 8) & 0xFFu);
    b = static_cast<quint8>((value >> 16) & 0xFFu);
}

qint32 ColourSplitRGB(qint32 colour, quint8& r, quint8& g, quint8& b)
{
    ColourGetRGB(colour, r, g, b);
    return static_cast<qint32>(static_cast<quint32>(colour) & 0x00FFFFFFu);
}

QColor QColorFromColour(qint32 colourWithAlpha)
{
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    ColourGetRGB(colourWithAlpha, r, g, b);
    // Alpha comes from the highest byte as stored, so an RGB value with 0 there becomes fully
    // transparent.
    return QColor(r, g, b, static_cast<int>((static_cast<quint32>(colourWithAlpha) >> 24) & 0xFFu));
}

QColor QColorFromColourRGB(qint32 colourRGB)
{
    return QColorFromColour(ColourSetAlpha(colourRGB, 255));
}

qint32 ColourFromQColor(const QColor& colour)
{
    // toRgb first converts any other colour spec, so the red, green and blue values are RGB
    // components.
    const QColor rgb = colour.toRgb();
    return ColourFromBytes(static_cast<quint8>(rgb.red()), static_cast<quint8>(rgb.green()),
                           static_cast<quint8>(rgb.blue()), static_cast<quint8>(rgb.alpha()));
}

bool AreaContainsPoint(const clsAreaSg& area, float x, float y)
{
    const float right = area.Left() + area.Width();
    const float bottom = area.Top() + area.Height();
    // Edges count as inside, so a zero-width area still contains points on its line.
    return area.Left() <= x && x <= right && area.Top() <= y && y <= bottom;
}

QString ValueStdRsdText(float value, float std, float rsd, const QString& units)
{
    QString text = FormatAutoDecimals(value, units);
    // A zero standard deviation drops both the ± part and the percentage.
    if (std != 0.0f) {
        text += QLatin1Char('\t') + QChar(0x00B1) + QLatin1Char(' ') + FormatAutoDecimals(std, units)
              + QLatin1Char('\t') + QStringLiteral(" (") + FormatAutoDecimals(rsd, QString()) + QStringLiteral("%)");
    }
    return text;
}

void MeasureTextGdip(const DrawingContext& dc, const QString& text, const TextStyle& style, float padX, float padY,
                     float& rWidth, float& rHeight, float maxWidth, float /*maxHeight*/)
{
    RectF box;
    // The box starts empty, so an empty text yields only the padding; padX 3 and padY 2 give 6 by
    // 4.
    ClearRectF(box);
    if (!text.isEmpty()) {
        const QSizeF size = dc.Measurer().MeasureText(dc, style, text, maxWidth);
        box.Width = static_cast<float>(size.width());
        box.Height = static_cast<float>(size.height());
    }
    rWidth = 2.0f * padX + box.Width;
    rHeight = 2.0f * padY + box.Height;
}

} // namespace sorvala
