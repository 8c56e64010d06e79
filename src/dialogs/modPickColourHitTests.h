#pragma once
#include <QtGlobal>

namespace sorvala {

// Hit tests of the colour, brush and pen editor, in the logical pixels of the
// picture that was hit (its own mouse coordinates).

// Palette cells are 18 x 16 pixels, eight to a row. Palette 0 has six rows
// (indexes 0 to 47), palettes 1 and 2 three (48 to 71 and 72 to 95). A point
// outside the cells picks the nearest cell.
inline constexpr qint32 kPaletteCellWidth = 18;
inline constexpr qint32 kPaletteCellHeight = 16;
inline constexpr qint32 kPaletteColumns = 8;
qint32 PaletteRows(qint32 palette);
qint32 PaletteFirstIndex(qint32 palette);
qint32 PaletteIndexAt(qint32 palette, double x, double y);

// Style swatches sit on a 30-pixel pitch, seven to a row; a swatch reacts in
// 30c + 2 <= x < 30c + 30 (and likewise in y). Four gradient styles for brush
// mode 1, 53 hatch styles for mode 2, none for a solid brush.
inline constexpr qint32 kStylePitch = 30;
inline constexpr qint32 kStyleColumns = 7;
struct StyleCellHit {
    bool Valid = false;
    qint32 Index = -1;
    qint32 CellX = 0;
    qint32 CellY = 0;
};
qint32 StyleCount(qint32 brushMode);
StyleCellHit StyleCellAt(double x, double y, qint32 brushMode);

// The three dash samples lie in 24-pixel rows; a sample reacts 5 pixels in
// from the left, 9 pixels in from the right edge of the picture and in the top
// 19 pixels of its row.
inline constexpr qint32 kDashRowHeight = 24;
inline constexpr qint32 kDashStyleCount = 3;
struct DashStyleHit {
    bool Valid = false;
    qint32 Index = -1;
    qint32 BoxTop = 0;
};
DashStyleHit DashStyleAt(double x, double y, qint32 pictureWidth);

} // namespace sorvala
