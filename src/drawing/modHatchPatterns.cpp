#include "drawing/modHatchPatterns.h"

#include <QImage>
#include <QTransform>

#include <cmath>

namespace sorvala {

namespace {

using Rows = std::array<quint8, 8>;

// 8 × 8 ordered-dither thresholds: a density of n/64 sets the cells below n, so
// every density is an even spread and each one contains the lighter ones.
constexpr int kDither[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

Rows density(int percent)
{
    const int cells = static_cast<int>(std::lround(percent * 64 / 100.0));
    Rows rows{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (kDither[r][c] < cells)
                rows[r] |= static_cast<quint8>(0x80u >> c);
    return rows;
}

// Diagonal lines: "\" (down) or "/" (up) every period cells, thickness cells wide.
Rows diagonal(bool downward, int period, int thickness)
{
    Rows rows{};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const int d = downward ? ((c - r) % period + period) % period : ((c + r) % period);
            const int offset = downward ? d : (period - 1 - d);
            if (offset < thickness)
                rows[r] |= static_cast<quint8>(0x80u >> c);
        }
    return rows;
}

Rows orRows(const Rows& a, const Rows& b)
{
    Rows rows{};
    for (int r = 0; r < 8; ++r)
        rows[r] = a[r] | b[r];
    return rows;
}

const std::array<Rows, kHatchStyleCount>& patterns()
{
    static const std::array<Rows, kHatchStyleCount> table = [] {
        std::array<Rows, kHatchStyleCount> t{};
        t[0] = {0xFF, 0, 0, 0, 0, 0, 0, 0};                                  // horizontal
        t[1] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};              // vertical
        t[2] = diagonal(true, 8, 1);                                          // forward diagonal
        t[3] = diagonal(false, 8, 1);                                         // backward diagonal
        t[4] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};              // cross
        t[5] = orRows(t[2], t[3]);                                            // diagonal cross
        const int percents[] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
        for (int i = 0; i < 12; ++i)
            t[6 + i] = density(percents[i]);                                  // 6..17
        t[18] = diagonal(true, 4, 1);                                         // light downward diagonal
        t[19] = diagonal(false, 4, 1);                                        // light upward diagonal
        t[20] = diagonal(true, 4, 2);                                         // dark downward diagonal
        t[21] = diagonal(false, 4, 2);                                        // dark upward diagonal
        t[22] = diagonal(true, 8, 3);                                         // wide downward diagonal
        t[23] = diagonal(false, 8, 3);                                        // wide upward diagonal
        t[24] = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};             // light vertical
        t[25] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0};                               // light horizontal
        t[26] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};             // narrow vertical
        t[27] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};                         // narrow horizontal
        t[28] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};             // dark vertical
        t[29] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};                         // dark horizontal
        t[30] = {0x88, 0x44, 0, 0, 0x22, 0x11, 0, 0};                         // dashed downward diagonal
        t[31] = {0x11, 0x22, 0, 0, 0x44, 0x88, 0, 0};                         // dashed upward diagonal
        t[32] = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};                               // dashed horizontal
        t[33] = {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08};             // dashed vertical
        t[34] = {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04};             // small confetti
        t[35] = {0xC0, 0xC0, 0x0C, 0x0C, 0x30, 0x30, 0x03, 0x03};             // large confetti
        t[36] = {0x81, 0x42, 0x24, 0x18, 0, 0, 0, 0};                         // zig-zag
        t[37] = {0x18, 0x24, 0xC3, 0, 0, 0, 0, 0};                            // wave
        t[38] = {0x01, 0x02, 0x04, 0x08, 0x14, 0x22, 0x41, 0x80};             // diagonal brick
        t[39] = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};             // horizontal brick
        t[40] = {0x88, 0x54, 0x22, 0x45, 0x88, 0x15, 0x22, 0x51};             // weave
        t[41] = {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0};             // plaid
        t[42] = {0, 0x20, 0x10, 0x20, 0, 0x02, 0x01, 0x02};                   // divot
        t[43] = {0xAA, 0, 0x80, 0, 0x80, 0, 0x80, 0};                         // dotted grid
        t[44] = {0x80, 0, 0x22, 0, 0x08, 0, 0x22, 0};                         // dotted diamond
        t[45] = {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01};             // shingle
        t[46] = {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99};             // trellis
        t[47] = {0x3C, 0x7E, 0xF3, 0xF3, 0xFF, 0xFF, 0x7E, 0x3C};             // sphere
        t[48] = {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};             // small grid
        t[49] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};             // small checker board
        t[50] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};             // large checker board
        t[51] = {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80};             // outlined diamond
        t[52] = {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0};                // solid diamond
        return t;
    }();
    return table;
}

} // namespace

bool HatchPattern(qint32 style, std::array<quint8, 8>& rows)
{
    if (style < 0 || style >= kHatchStyleCount)
        return false;
    rows = patterns()[static_cast<size_t>(style)];
    return true;
}

QBrush HatchBrush(qint32 style, const QColor& foreground, const QColor& background, qint32 cellPixels,
                  double devicePixelsPerUnit)
{
    Rows rows{};
    if (!HatchPattern(style, rows) || !(devicePixelsPerUnit > 0.0) || !std::isfinite(devicePixelsPerUnit))
        return QBrush();
    const int cell = cellPixels < 1 ? 1 : cellPixels;
    QImage texture(8 * cell, 8 * cell, QImage::Format_ARGB32);
    const QRgb fg = foreground.rgba();
    const QRgb bg = background.rgba();
    for (int y = 0; y < texture.height(); ++y) {
        const quint8 bits = rows[static_cast<size_t>(y / cell)];
        QRgb* line = reinterpret_cast<QRgb*>(texture.scanLine(y));
        for (int x = 0; x < texture.width(); ++x)
            line[x] = (bits & (0x80u >> (x / cell))) ? fg : bg;
    }
    QBrush brush(texture);
    // One texture pixel is one device pixel, whatever the world transform.
    brush.setTransform(QTransform::fromScale(1.0 / devicePixelsPerUnit, 1.0 / devicePixelsPerUnit));
    return brush;
}

} // namespace sorvala
