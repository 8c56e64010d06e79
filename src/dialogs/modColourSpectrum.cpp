#include "dialogs/modColourSpectrum.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Rounds to the nearest whole number, halves to even (the default rounding mode).
qint32 RoundHalfEven(double value)
{
    return static_cast<qint32>(std::nearbyint(value));
}

} // namespace

qint32 HueToColour(qint32 hue, qint32 level)
{
    constexpr double k = 255.0 / 60.0;
    qint32 channel[3] = {0, 0, 0};
    if (hue < 60) {
        channel[0] = 255;
        channel[1] = RoundHalfEven(k * hue);
    } else if (hue < 120) {
        channel[0] = RoundHalfEven(k * (120 - hue));
        channel[1] = 255;
    } else if (hue < 180) {
        channel[1] = 255;
        channel[2] = RoundHalfEven(k * (hue - 120));
    } else if (hue < 240) {
        channel[1] = RoundHalfEven(k * (240 - hue));
        channel[2] = 255;
    } else if (hue < 300) {
        channel[0] = RoundHalfEven(k * (hue - 240));
        channel[2] = 255;
    } else if (hue < 360) {
        channel[0] = 255;
        channel[2] = RoundHalfEven(k * (360 - hue));
    }
    // The level draws every channel towards mid-grey.
    const double scale = static_cast<double>(level) / 128.0;
    for (qint32& c : channel)
        c = RoundHalfEven(scale * (c - 128) + 128);
    return channel[0] | (channel[1] << 8) | (channel[2] << 16);
}

void ColourSpectrumScale(double x, double y, qint32& hue, qint32& level)
{
    // The first and the last pixel of each direction stand for the ends of the
    // scale, so the corners and edges give the colours the scale ends name.
    double h = x * kColourSpectrumHueMax / (kColourSpectrumWidth - 1);
    double l = kColourSpectrumLevelMax - y * kColourSpectrumLevelMax / (kColourSpectrumHeight - 1);
    h = std::clamp(h, 0.0, static_cast<double>(kColourSpectrumHueMax));
    l = std::clamp(l, 0.0, static_cast<double>(kColourSpectrumLevelMax));
    hue = RoundHalfEven(h);
    level = RoundHalfEven(l);
}

const QImage& ColourSpectrumImage()
{
    static const QImage image = [] {
        QImage built(kColourSpectrumWidth, kColourSpectrumHeight, QImage::Format_RGB32);
        for (qint32 y = 0; y < kColourSpectrumHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(built.scanLine(y));
            for (qint32 x = 0; x < kColourSpectrumWidth; ++x) {
                qint32 hue = 0;
                qint32 level = 0;
                ColourSpectrumScale(x, y, hue, level);
                const qint32 colour = HueToColour(hue, level);
                line[x] = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
            }
        }
        return built;
    }();
    return image;
}

} // namespace sorvala
