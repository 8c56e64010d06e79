#pragma once
#include "drawing/DrawingContext.h"
#include "drawing/GdiTypes.h"
#include "foundation/modTitleWithUnits.h" // TitleWithUnits, used with the drawing helpers

#include <QColor>
#include <QString>

namespace sorvala {

class clsAreaSg;

// Colour values are 32-bit: red in the lowest byte, then green, then blue, and
// the alpha (0 transparent .. 255 opaque) in the highest byte. A palette or RGB
// value carries 0 there. The byte helpers work on byte positions only.

void ClearRectF(RectF& rectF);
// Packs four bytes, the first lowest.
qint32 ColourFromBytes(quint8 byte0, quint8 byte1, quint8 byte2, quint8 byte3);
// The colour with its highest byte replaced by alpha.
qint32 ColourSetAlpha(qint32 colour, quint8 alpha);
// r, g, b receive bytes 0, 1, 2; the result is the colour with its highest byte 0.
qint32 ColourSplitRGB(qint32 colour, quint8& r, quint8& g, quint8& b);
void ColourGetRGB(qint32 colour, quint8& r, quint8& g, quint8& b);

// The one conversion between colour values and Qt colours. A colour with alpha
// gives its alpha byte; an RGB value (highest byte not an alpha) is made opaque.
QColor QColorFromColour(qint32 colourWithAlpha);
QColor QColorFromColourRGB(qint32 colourRGB);
qint32 ColourFromQColor(const QColor& colour); // with its alpha

// Point in rectangle, edges included.
bool AreaContainsPoint(const clsAreaSg& area, float x, float y);

// "12.3 mJ<Tab>± 2.50 mJ<Tab> (20.3%)"; only the value when std is 0.
QString ValueStdRsdText(float value, float std, float rsd, const QString& units);

// Size of a text in world units plus padding on each side; maxWidth ≠ 0 wraps the
// text there; maxHeight is not used. An empty text measures 2·padX by 2·padY.
void MeasureTextGdip(const DrawingContext& dc, const QString& text, const TextStyle& style, float padX, float padY,
                     float& rWidth, float& rHeight, float maxWidth, float maxHeight);

} // namespace sorvala
