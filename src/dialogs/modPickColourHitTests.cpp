/*
 * Turns a mouse position in a picture into the palette cell, style swatch or dash sample under it.
 * Each test turns the position into a column and row by floored division. The palette test clamps
 * to the nearest cell. The style and dash tests report a miss through Valid instead.
 */
#include "dialogs/modPickColourHitTests.h"

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {
// Int() of a coordinate: rounds down, also below zero.
qint32 FloorDiv(double value, double divisor)
{
    // Floor rather than truncation, so x = -5 over 18 gives -1, not 0. A non-finite quotient gives
    // 0, and the clamp keeps the cast within qint32 range.
    const double q = std::floor(value / divisor);
    if (!std::isfinite(q))
        return 0;
    return static_cast<qint32>(std::clamp(q, -1.0e9, 1.0e9));
}
} // namespace

qint32 PaletteRows(qint32 palette) { return palette == 0 ? 6 : 3; }

qint32 PaletteFirstIndex(qint32 palette)
{
    switch (palette) {
    case 1: return 48;
    case 2: return 72;
    default: return 0;
    }
}

qint32 PaletteIndexAt(qint32 palette, double x, double y)
{
    // For example, palette 1 at x = 40, y = 20 gives column 2 and row 1, so the index is 1 * 8 + 2
    // + 48 = 58. At x = 200 the column of 11 is clamped to 7.
    const qint32 column = std::clamp(FloorDiv(x, kPaletteCellWidth), 0, kPaletteColumns - 1);
    const qint32 row = std::clamp(FloorDiv(y, kPaletteCellHeight), 0, PaletteRows(palette) - 1);
    return row * kPaletteColumns + column + PaletteFirstIndex(palette);
}

qint32 StyleCount(qint32 brushMode)
{
    switch (brushMode) {
    case 1: return 4;
    case 2: return 53;
    default: return 0;
    }
}

StyleCellHit StyleCellAt(double x, double y, qint32 brushMode)
{
    StyleCellHit hit;
    // The 2-pixel offset starts each cell at its reacting edge. At x = 32 the column is 1 and x -
    // 30 = 2, which hits. At x = 31 the column is 0 and 31 - 0 >= 30, which misses.
    const qint32 column = FloorDiv(x - 2.0, kStylePitch);
    const qint32 row = FloorDiv(y - 2.0, kStylePitch);
    if (x - kStylePitch * static_cast<double>(column) >= kStylePitch
        || y - kStylePitch * static_cast<double>(row) >= kStylePitch)
        return hit;
    // Left of the first or right of the last column there is no swatch (the
    // index would otherwise wrap into a neighbouring row).
    if (column < 0 || column >= kStyleColumns || row < 0)
        return hit;
    hit.Index = kStyleColumns * row + column;
    hit.CellX = kStylePitch * column;
    hit.CellY = kStylePitch * row;
    // Index and cell place are filled even for a miss. In brush mode 1, column 4 of row 0 gives
    // index 4, which is not below 4, so it is not Valid.
    hit.Valid = hit.Index < StyleCount(brushMode);
    return hit;
}

DashStyleHit DashStyleAt(double x, double y, qint32 pictureWidth)
{
    DashStyleHit hit;
    const qint32 row = FloorDiv(y, kDashRowHeight);
    hit.Index = row;
    hit.BoxTop = kDashRowHeight * row + 1;
    // For example, y = 30 gives row 1 with 6 pixels into the row, which hits. y = 45 gives 21
    // pixels into the row, which misses.
    hit.Valid = x > 4.0 && x < pictureWidth - 9.0 && y - kDashRowHeight * static_cast<double>(row) < 19.0
                && row >= 0 && row < kDashStyleCount;
    return hit;
}

} // namespace sorvala
