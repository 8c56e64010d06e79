#pragma once
#include <QImage>
#include <QtGlobal>

namespace sorvala {

// The colour selector's spectrum: hue runs 0..360 from left to right, level
// 128..0 from top to bottom. At level 128 a hue gives its pure colour, at
// level 0 every hue gives mid-grey; hue 360 is black at the top.
inline constexpr qint32 kColourSpectrumWidth = 248;
inline constexpr qint32 kColourSpectrumHeight = 49;
inline constexpr qint32 kColourSpectrumHueMax = 360;
inline constexpr qint32 kColourSpectrumLevelMax = 128;

// The RGB colour (red in the low byte) of a whole hue 0..360 and level 0..128.
// Every product is rounded to the nearest whole number, halves to even.
qint32 HueToColour(qint32 hue, qint32 level);

// The spectrum scale's hue and level at a pixel position of the image (pixel
// 0 is the scale's start, the last pixel its end), clamped to the scale and
// rounded to whole numbers.
void ColourSpectrumScale(double x, double y, qint32& hue, qint32& level);

// The spectrum as the control shows it, each pixel the colour of the scale
// point it stands for. Built once and kept.
const QImage& ColourSpectrumImage();

} // namespace sorvala
